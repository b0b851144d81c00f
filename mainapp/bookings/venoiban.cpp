// The IBAN calculator of the main window.
#include "mainapp/rsdromainwindow.h"
#include "kgui20/dialogs/rsibandialog.h"
#include "qorservices512/darkenwidgetraii.h"
#include "qorservices512/dialoghelper.h"
#include "qorservices512/interaction.h"

void rsDroMainWindow::openIbanRechner()
{
    // The dialog belongs to its parent; the window is darkened while it runs.
    auto* dialog = new rsIbanDialog(QorServices::DialogHelper::getDialogParent(), false);
    QorServices::DarkenWidgetRAII darken;
    QorServices::execDialog(dialog);
}
