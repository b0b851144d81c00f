#include "kgui20/mainwindow/rsribbontoolbarview.h"
#include "kgui20/mainwindow/rscommands.h"
#include "kgui20/mainwindow/rscommonmainwindow.h"
#include "kgui20/mainwindow/rstoolbar.h"
#include <QHBoxLayout>
#include <QToolBar>

namespace {
QPointer<rsRibbonToolbarView>& current()
{
    static QPointer<rsRibbonToolbarView> view;
    return view;
}
} // namespace

rsRibbonToolbarView::rsRibbonToolbarView(QWidget* parent) : QWidget(parent)
{
    current() = this;
    setObjectName(QStringLiteral("rsRibbonToolbarView"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_bar = new QToolBar(this);
    m_bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_bar->setIconSize(QSize(20, 20));
    layout->addWidget(m_bar);
}

rsRibbonToolbarView::~rsRibbonToolbarView()
{
    if (current() == this)
        current() = nullptr;
}

rsRibbonToolbarView* rsRibbonToolbarView::getInstance() { return current(); }

rsRibbonToolbarView* rsRibbonToolbarView::getInstanceVelmo()
{
    if (!current()) {
        rsCommonMainWindow* window = rs_getCommonMainWindow();
        rsToolBar* toolbar = window ? window->getToolbar(1, 0) : nullptr;
        if (!toolbar)
            return nullptr;
        toolbar->addWidget(new rsRibbonToolbarView(toolbar));
    }
    current()->updateView();
    return current();
}

void rsRibbonToolbarView::updateView()
{
    ++m_updates;
    rsCommands* commands = rsCommands::getInstance();
    // The commands' own actions: they show and hide with the program mode.
    if (m_bar->actions().size() >= commands->rows().size() && !m_bar->actions().isEmpty())
        return;
    m_bar->clear();
    for (const QString& tab : commands->tabs())
        for (const QString& group : commands->groups(tab)) {
            if (!m_bar->actions().isEmpty())
                m_bar->addSeparator();
            for (int id : commands->idsOf(tab, group))
                m_bar->addAction(commands->action(id));
        }
}
