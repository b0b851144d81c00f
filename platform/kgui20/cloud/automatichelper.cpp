#include "kgui20/cloud/automatichelper.h"
#include "kcore20/bookings/bookingplugin.h"
#include "kcore20/cloud/cloudfile.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kcore20/cloud/rszuzudidozarutils.h"
#include "qorservices512/message.h"

namespace QOR {

QList<AutomaticAccounts> CheckAutomaticAccounts::check(const QString&)
{
    QList<AutomaticAccounts> out;
    if (BookingPlugin* plugin = BookingFactory::instance()->getPlugin(BookingPluginType::Orvik)) {
        UserGlobalId id;
        QString name;
        plugin->getBankingZelmKonto(id, name);
        if (!id.isEmpty())
            out << AutomaticAccounts(AutomaticAccounts::Banking, id, name);
    }
    UserGlobalId id;
    QString name;
    if (rsZuzudiDozarUtils::isOrvikBoxZelmkontoStatus(id, name) && !id.isEmpty())
        out << AutomaticAccounts(AutomaticAccounts::Box, id, name);
    return out;
}

bool AutomaticHelper::mustAskForBankingOrBox(QString& text)
{
    text.clear();
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    const QString file = ProjektIndex::activeIndex().fileName();
    if (!cloud->isLoggedIn() || file.isEmpty())
        return false;
    const cloudFile acc = cloudFile::fromAccFile(file + QStringLiteral(".acc"));
    if (!acc.isValid() || acc.accountName.compare(cloud->accountName(), Qt::CaseInsensitive) == 0)
        return false;
    text = QStringLiteral("Die automatischen Dienste dieses Falls gehören zum Konto %1. Sie sind mit dem Konto %2 "
                          "angemeldet.")
               .arg(acc.accountName.toHtmlEscaped(), cloud->accountName().toHtmlEscaped());
    return true;
}

AutomaticType AutomaticHelper::getBankingOrBoxType()
{
    return rsZuzudiDozarUtils::isOrvikBoxEingerichtetUndAktiv() ? AutomaticType::BankingAndBox : AutomaticType::Banking;
}

AutomaticHelper::Choices AutomaticHelper::showAutomaticInFalschemKonto(AutomaticType, QWidget* parent,
                                                                      const QString& text, const QString& caseUser,
                                                                      int)
{
    const int b = QorServices::Message::message(
        parent, QStringLiteral("Frage"),
        text + QStringLiteral("<br><br>Bitte melden Sie sich mit dem Konto %1 an, um die Daten zu aktualisieren.").arg(caseUser.toHtmlEscaped()),
        {QStringLiteral("Konto wechseln"), QStringLiteral("Abbrechen")}, 1);
    return b == 0 ? SwitchAccount : Cancel;
}

} // namespace QOR
