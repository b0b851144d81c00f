#include "zwindialog.h"
#include <QBoxLayout>
#include "verwaltung.h"

zWinDialog::zWinDialog(QWidget* parent, const zResId& resId, QObject* editData)
    : QDialog(parent), m_editData(editData), m_resId(resId)
{
}

zWinDialog::zWinDialog(QWidget* parent, int owner) : QDialog(parent), m_owner(owner) {}

zWinDialog::~zWinDialog()
{
    GetFensterStack(1)->remove(this);
}

long zWinDialog::command(rsCommandEvt*) { return 0; }

bool zWinDialog::replaceControlInLayout(QWidget* widget, const QString& name, bool expand, int stretch,
                                        Qt::Alignment alignment)
{
    if (!widget)
        return false;
    widget->setObjectName(name);
    if (expand)
        widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    for (QWidget* control : findChildren<QWidget*>(name)) {
        if (control == widget || !control->parentWidget() || !control->parentWidget()->layout())
            continue;
        QLayout* layout = control->parentWidget()->layout();
        if (!layout->replaceWidget(control, widget, Qt::FindChildrenRecursively))
            continue;
        delete control;
        return true;
    }
    auto* box = qobject_cast<QBoxLayout*>(layout());
    if (!layout())
        box = new QVBoxLayout(this);
    if (box)
        box->addWidget(widget, stretch, alignment);
    else
        layout()->addWidget(widget);
    return false;
}

void zWinDialog::setFirstFocusWidget(QWidget* w)
{
    m_firstFocus = w;
    if (w)
        w->setFocus();
}

void zWinDialog::setOrgCaption(const QString& caption)
{
    m_orgCaption = caption;
    setWindowTitle(caption);
}

int zWinDialog::doDialogPlausi(int, bool) { return 1; }

bool zWinDialog::event(QEvent* e)
{
    if (e->type() == rsCommandEvt::EventType) {
        e->setAccepted(command(static_cast<rsCommandEvt*>(e)) != 0);
        return true;
    }
    return QDialog::event(e);
}

DlgFrame* zWinDialog::parentDlgFrame() const { return m_frame; }
void zWinDialog::setParentDlgFrame(DlgFrame* frame) { m_frame = frame; }

QString zWinDialog::doActionInControlsMap(bool)
{
    ++m_controlsMapActions;
    return QString();
}
