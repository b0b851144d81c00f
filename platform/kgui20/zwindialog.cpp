#include "zwindialog.h"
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
