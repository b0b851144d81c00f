#include "bankingoverview.h"
#include "kgui20/rscommonmainwindow.h"

namespace QOR {

BankingOverview::BankingOverview(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("QORBankingOverviewDialog"));
}

void BankingOverview::closeIfOpen(QWidget* widget)
{
    if (auto* self = qobject_cast<BankingOverview*>(widget)) {
        self->close();
        return;
    }
    QWidget* main = rs_getCommonMainWindow();
    if (!main)
        return;
    if (auto* o = main->findChild<BankingOverview*>(QStringLiteral("QORBankingOverviewDialog")))
        o->close();
}

} // namespace QOR
