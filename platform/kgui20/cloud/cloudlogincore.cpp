#include "kgui20/cloud/cloudlogincore.h"
#include "kcore20/options/rsoptionsglobal.h"

namespace QOR {
namespace {
const QString Section = QStringLiteral("CloudLogin");
}

rsCloudAccessManager::Error CloudLoginCore::login(const QString& user, const QString& secret, int& waitSeconds, const QString&,
                                                  bool, bool)
{
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    const rsCloudAccessManager::Error e = cloud->loginWithToken(user, secret);
    waitSeconds = e.type() == rsCloudAccessManager::TwoFactorRequired ? cloud->twoFactorWait() : 0;
    return e;
}

rsCloudAccessManager::Error CloudLoginCore::afterTwoFactor()
{
    return rsCloudAccessManager::getInstance()->isLoggedIn() ? rsCloudAccessManager::Error()
                                                             : rsCloudAccessManager::Error::fromType(rsCloudAccessManager::Error::NotLoggedIn);
}

bool CloudLoginCore::getLogin(QString& user, QString& secret)
{
    const rsOptionsGlobal* o = rsOptionsGlobal::getInstance();
    user = o->getOptionString(QStringLiteral("User"), Section);
    secret = o->getOptionString(QStringLiteral("Token"), Section);
    return !user.isEmpty() && !secret.isEmpty();
}

bool CloudLoginCore::storeLogin()
{
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    QString token;
    if (!cloud->createLoginToken(token).isOk())
        return false;
    rsOptionsGlobal* o = rsOptionsGlobal::getInstance();
    o->updateOptionData(QStringLiteral("User"), Section, cloud->accountName());
    o->updateOptionData(QStringLiteral("Token"), Section, token);
    return true;
}

void CloudLoginCore::deleteLogin()
{
    rsOptionsGlobal* o = rsOptionsGlobal::getInstance();
    o->removeOption(QStringLiteral("User"), Section);
    o->removeOption(QStringLiteral("Token"), Section);
}

} // namespace QOR
