#include "kgui20/dataview/verwaltung.h"
#include "kgui20/dataview/zwindialog.h"
#include "qorservices512/interaction.h"
#include <QVBoxLayout>

DlgFrame::DlgFrame(WinModeType mode, QWidget* parent) : QDialog(parent), m_mode(mode)
{
    setLayout(new QVBoxLayout);
}

void DlgFrame::addDialog(zWinDialog* dlg)
{
    if (!dlg)
        return;
    dlg->setParentDlgFrame(this);
    dlg->setParent(this, Qt::Widget);
    layout()->addWidget(dlg);
    m_dialogs << dlg;
}

zWinDialog* DlgFrame::getTop() const
{
    for (int i = m_dialogs.size() - 1; i >= 0; --i)
        if (m_dialogs[i])
            return m_dialogs[i];
    return nullptr;
}

int DlgFrame::modal()
{
    return QorServices::execDialog(this, getTop() ? getTop()->getDlgPath() : QString());
}

void DlgFrame::closeFrame(bool ask)
{
    if (ask)
        GetFensterStack(1)->saveTop(false, false, true, false);
    close();
    deleteLater();
}

zWinDialog* Verwaltung::GetTop() const
{
    for (int i = m_stack.size() - 1; i >= 0; --i)
        if (m_stack[i])
            return m_stack[i];
    return nullptr;
}

void Verwaltung::push(zWinDialog* dlg)
{
    if (dlg && !m_stack.contains(dlg))
        m_stack << dlg;
}

void Verwaltung::remove(zWinDialog* dlg)
{
    for (int i = m_stack.size() - 1; i >= 0; --i)
        if (!m_stack[i] || m_stack[i] == dlg)
            m_stack.removeAt(i);
}

int Verwaltung::count() const
{
    int n = 0;
    for (const auto& d : m_stack)
        n += d ? 1 : 0;
    return n;
}

bool Verwaltung::saveTop(bool, bool showErrors, bool store, bool)
{
    zWinDialog* top = GetTop();
    if (!top)
        return true;
    if (top->doDialogPlausi(0, showErrors) == 0)
        return false;
    if (store)
        top->DatenBase_Set();
    return true;
}

void Verwaltung::KillAll()
{
    ++m_killAll;
    const auto stack = m_stack;
    m_stack.clear();
    for (const auto& d : stack)
        if (d) {
            d->close();
            d->deleteLater();
        }
    const auto frames = m_frames;
    m_frames.clear();
    for (const auto& f : frames)
        if (f) {
            f->close();
            f->deleteLater();
        }
}

void Verwaltung::KillAll(rsCommandEvt*) { KillAll(); }

void Verwaltung::addDlgInfoFrame(DlgInfoFrame* frame)
{
    if (frame && !m_frames.contains(frame))
        m_frames << frame;
}

DlgInfoFrame* Verwaltung::findDlgInfoFrame(WinModeType mode) const
{
    for (int i = m_frames.size() - 1; i >= 0; --i)
        if (m_frames[i] && m_frames[i]->winMode() == mode)
            return m_frames[i];
    return nullptr;
}

DlgInfoFrame* Verwaltung::getTopDlgInfoFrame() const
{
    for (int i = m_frames.size() - 1; i >= 0; --i)
        if (m_frames[i])
            return m_frames[i];
    return nullptr;
}

Verwaltung* GetFensterStack(int)
{
    static Verwaltung stack;
    return &stack;
}
