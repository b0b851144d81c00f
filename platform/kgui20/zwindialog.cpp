#include "zwindialog.h"

zWinDialog::zWinDialog(QWidget* parent, const zResId& resId, QObject* editData)
    : QDialog(parent), m_editData(editData), m_resId(resId)
{
}

zWinDialog::zWinDialog(QWidget* parent, int owner) : QDialog(parent), m_owner(owner) {}

zWinDialog::~zWinDialog() = default;

long zWinDialog::command(rsCommandEvt*) { return 0; }

void zWinDialog::setOrgCaption(const QString& caption)
{
    m_orgCaption = caption;
    setWindowTitle(caption);
}

int zWinDialog::doDialogPlausi(int, bool) { return 1; }
