#include "kgui20/elster/qorelsterbelegabruf.h"
#include "kcore20/cloud/rscloudaccessmanager.h"

bool qorElsterBelegAbruf::loginToAst(const qorAstLoginData& login, int)
{
    m_error = Error();
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    if (login.getAstUser().trimmed().isEmpty() || login.getAstPassword().isEmpty()) {
        m_error.type = Error::LoginFailed;
        m_error.errorText = QStringLiteral("Benutzername oder Passwort fehlen.");
        return false;
    }
    const rsCloudAccessManager::Error e = cloud->login(login.getAstUser().trimmed(), login.getAstPassword());
    if (!e.isOk()) {
        const bool unreachable = e.type() == rsCloudAccessManager::Error::NetworkError || e.type() == rsCloudAccessManager::Error::Timeout
                                 || e.type() == rsCloudAccessManager::Error::ServiceUnavailable;
        m_error.type = unreachable ? Error::ServiceUnavailable : Error::LoginFailed;
        m_error.errorText = e.text();
        return false;
    }
    if (!cloud->hasAgreement(QStringLiteral("DATENSCHUTZ"))) {
        const bool expired = cloud->getCloudServers()->getMembershipTestMode() == rsCloudServers::MitgliedschaftAbgelaufen;
        m_error.type = expired ? Error::AgreementMissingExpired : Error::AgreementMissing;
        m_error.errorText = QStringLiteral("Der Datenschutzerklärung wurde noch nicht zugestimmt.");
    }
    return true;
}
