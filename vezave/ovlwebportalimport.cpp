#include "vezave/ovlwebportal.h"
#include "qorservices512/dialoghelper.h"
#include "qorservices512/message.h"

QStringList& OvlWebPortal::calls()
{
    static QStringList c;
    return c;
}

void OvlWebPortal::importFromOvlWebPortal()
{
    calls() << QStringLiteral("import");
    QorServices::Message::notAvailable(QorServices::DialogHelper::getDialogParent());
}
