#include "vezave/ovlwebportal.h"
#include "qorservices512/dialoghelper.h"
#include "qorservices512/message.h"

bool OvlWebPortal::exportToOvlWebPortal()
{
    calls() << QStringLiteral("export");
    QorServices::Message::notAvailable(QorServices::DialogHelper::getDialogParent());
    return false;
}
