#include "kgui20/wizards/qoroverlaywizzarddialog.h"

qorOverlayWizzardDialog::qorOverlayWizzardDialog(QWidget* parent, const QString& title, Qt::WindowFlags flags,
                                                 int sizeValue, const QString& okCaption)
    : qorOverlayWizzardBase(parent, title, flags, sizeValue, okCaption)
{
}
