// The set-up wizards of the banking service, the bank access and the receipt box.
#include "mainapp/rsdromainwindow.h"
#include "services/finance/core/orvikbankingplugin.h"
#include "services/finance/boxEinrichtung/boxeinrichtungwizard.h"
#include "services/finance/financeEinrichtung/bankingeinrichtungwizard.h"
#include "qorservices512/dialoghelper.h"
#include "qorservices512/message.h"

void rsDroMainWindow::startBankingEinrichtung(bool p_checkimport)
{
    int type = int(BankingEinrichtungWizardType::Einrichtung);
    if (p_checkimport) {
        auto* p = dynamic_cast<QOR::OrvikBankingPlugin*>(
            QOR::BookingFactory::instance()->getPlugin(QOR::BookingPluginType::Orvik));
        if (p && p->hasOnlyCSVAccounts())
            type = int(BankingEinrichtungWizardType::Import);
    }
    ::startBankingEinrichtung(QorServices::DialogHelper::getDialogParent(), type);
}

void rsDroMainWindow::startBankingEinrichtung2()
{
    QorServices::Message::notAvailable(QorServices::DialogHelper::getDialogParent());
}

void rsDroMainWindow::startBoxEinrichtung() { ::startBoxEinrichtung(QorServices::DialogHelper::getDialogParent()); }
