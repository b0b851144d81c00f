#include "kcore20/cloud/rszuzudidozarutils.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "qorplatformapi512/rslog.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include "kcore20/cloud/cloudfile.h"
#include <QFileInfo>
#include "kcore20/options/rsoptionsglobal.h"
#include "qorplatformapi512/folders.h"
#include <QDir>
#include <QFileInfo>

namespace {
const char* const kSection = "FileProperties";
bool flag(const char* key)
{
    return rsOptionsGlobal::getInstance()->getOptionData(QString::fromLatin1(key), QString::fromLatin1(kSection), false).toBool();
}
void setFlag(const char* key, bool on)
{
    rsOptionsGlobal::getInstance()->updateOptionData(QString::fromLatin1(key), QString::fromLatin1(kSection), on);
}
} // namespace

bool rsZuzudiDozarUtils::isOrvikBoxEingerichtet() { return flag("OrvikBoxEingerichtet"); }
bool rsZuzudiDozarUtils::isOrvikBoxAktiv() { return flag("OrvikBoxAktiv"); }
bool rsZuzudiDozarUtils::isOrvikBoxEingerichtetUndAktiv() { return flag("OrvikBoxEingerichtet") && flag("OrvikBoxAktiv"); }
void rsZuzudiDozarUtils::setOrvikBoxEingerichtet(bool on) { setFlag("OrvikBoxEingerichtet", on); }
void rsZuzudiDozarUtils::setOrvikBoxAktiv(bool on) { setFlag("OrvikBoxAktiv", on); }
bool rsZuzudiDozarUtils::isScanAppAktiv() { return flag("ScanAppAktiv"); }
void rsZuzudiDozarUtils::setScanAppAktiv(bool on) { setFlag("ScanAppAktiv", on); }

void rsZuzudiDozarUtils::setOrvikBoxZelmkontoStatus(const QOR::UserGlobalId& id, const QString& name, bool on)
{
    rsOptionsGlobal* o = rsOptionsGlobal::getInstance();
    o->updateOptionData(QStringLiteral("OrvikBoxZelmkontoId"), QString::fromLatin1(kSection), id.toString());
    o->updateOptionData(QStringLiteral("OrvikBoxZelmkontoName"), QString::fromLatin1(kSection), name);
    setFlag("OrvikBoxZelmkontoStatus", on);
}

QOR::UserGlobalId rsZuzudiDozarUtils::getOrvikBoxZelmkontoId()
{
    return QOR::UserGlobalId(rsOptionsGlobal::getInstance()->getOptionString(QStringLiteral("OrvikBoxZelmkontoId"), QString::fromLatin1(kSection)));
}

QString rsZuzudiDozarUtils::getOrvikBoxZelmkontoName()
{
    return rsOptionsGlobal::getInstance()->getOptionString(QStringLiteral("OrvikBoxZelmkontoName"), QString::fromLatin1(kSection));
}

bool rsZuzudiDozarUtils::isOrvikBoxZelmkontoStatus() { return flag("OrvikBoxZelmkontoStatus"); }

QString rsZuzudiDozarUtils::cloudFinanceFileDirectory(bool create)
{
    const QString dir = QorPlatformApi::Folders::cloudRoot() + "/finance";
    if (create)
        QDir().mkpath(dir);
    return dir;
}

QString rsZuzudiDozarUtils::cloudFileDirectory(bool create)
{
    const QString dir = QorPlatformApi::Folders::writableHome() + "/cloudfaelle";
    if (create)
        QDir().mkpath(dir);
    return dir;
}

QString rsZuzudiDozarUtils::cloudBackupFileDirectory(bool create)
{
    const QString dir = cloudFileDirectory(false) + "/Sicherungen";
    if (create)
        QDir().mkpath(dir);
    return dir;
}

QString rsZuzudiDozarUtils::cloudDueFileDirectory(bool create)
{
    const QString dir = cloudFileDirectory(false) + "/Datenuebernahme";
    if (create)
        QDir().mkpath(dir);
    return dir;
}

bool rsZuzudiDozarUtils::isCloudActive()
{
    return rsOptionsGlobal::getInstance()->getBoolOption(QStringLiteral("UseCloudFiles"), QStringLiteral("Private"));
}

bool rsZuzudiDozarUtils::isZuzudiDozarFall(const QString& path)
{
    return !path.isEmpty() && QFileInfo::exists(path + QStringLiteral(".acc"));
}

bool rsZuzudiDozarUtils::isZuzudiDozarDueFall(const QString& path)
{
    return isZuzudiDozarFall(path) && cloudFile::fromAccFile(path + QStringLiteral(".acc")).forTakeover;
}

bool rsZuzudiDozarUtils::isOrvikBoxZelmkontoStatus(QOR::UserGlobalId& id, QString& name)
{
    id = getOrvikBoxZelmkontoId();
    name = getOrvikBoxZelmkontoName();
    return isOrvikBoxZelmkontoStatus();
}

namespace {
QString abrufKey(const QString& id) { return QStringLiteral("AbrufStatus-") + (id.isEmpty() ? QStringLiteral("-") : id); }
QString abrufUser()
{
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    if (cloud->isLoggedIn())
        return cloud->accountId().toString();
    return rsOptionsGlobal::getInstance()->getOptionString(QStringLiteral("AbrufStatusLetzterNutzer"), QStringLiteral("Private"));
}
} // namespace

bool rsZuzudiDozarUtils::loadAbrufStatus(QOR::UserGlobalId& id, QString& text, AbrufStatus& status,
                                         PersonenStatusListe& persons, const QString&)
{
    const QString user = abrufUser();
    id = QOR::UserGlobalId(user);
    text.clear();
    status = AbrufKeiner;
    persons.clear();
    const QByteArray stored =
        rsOptionsGlobal::getInstance()->getOptionString(abrufKey(user), QStringLiteral("Private")).toUtf8();
    if (stored.isEmpty())
        return false;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(stored, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        rs_logWarning(QStringLiteral("Abrufstatus nicht lesbar: %1").arg(error.errorString()));
        return false;
    }
    const QJsonObject o = doc.object();
    text = o.value(QStringLiteral("text")).toString();
    const int s = o.value(QStringLiteral("status")).toInt();
    status = s == 1 || s == 2 ? AbrufStatus(s) : AbrufKeiner;
    for (const QJsonValue& v : o.value(QStringLiteral("personen")).toArray()) {
        const QJsonObject p = v.toObject();
        persons.append(qMakePair(p.value(QStringLiteral("nr")).toInt(),
                                 PersonenStatus{p.value(QStringLiteral("status")).toString(),
                                                QDate::fromString(p.value(QStringLiteral("datum")).toString(), Qt::ISODate)}));
    }
    return true;
}

void rsZuzudiDozarUtils::saveAbrufStatus(const QOR::UserGlobalId& id, const QString& text, AbrufStatus status,
                                         const PersonenStatusListe& persons)
{
    QJsonArray list;
    for (const auto& p : persons)
        list.append(QJsonObject{{QStringLiteral("nr"), p.first},
                                {QStringLiteral("status"), p.second.status},
                                {QStringLiteral("datum"), p.second.datum.isValid() ? p.second.datum.toString(Qt::ISODate) : QString()}});
    const QJsonObject o{{QStringLiteral("text"), text}, {QStringLiteral("status"), int(status)}, {QStringLiteral("personen"), list}};
    rsOptionsGlobal* opts = rsOptionsGlobal::getInstance();
    opts->updateOptionData(abrufKey(id.toString()), QStringLiteral("Private"),
                           QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
    opts->updateOptionData(QStringLiteral("AbrufStatusLetzterNutzer"), QStringLiteral("Private"), id.toString());
}

namespace {
QString kxaKey(const QString& user) { return QStringLiteral("KXAStatus_") + user; }
} // namespace

bool rsZuzudiDozarUtils::loadKXAStatus(QOR::UserGlobalId& id, QString& text, QString& blocked, QString* status)
{
    const QString user = abrufUser();
    id = QOR::UserGlobalId(user);
    text.clear();
    blocked.clear();
    if (status)
        status->clear();
    const QByteArray stored = rsOptionsGlobal::getInstance()->getOptionString(kxaKey(user), QStringLiteral("Private")).toUtf8();
    if (stored.isEmpty())
        return false;
    const QJsonDocument doc = QJsonDocument::fromJson(stored);
    if (!doc.isObject()) {
        rs_logWarning(QStringLiteral("Versandstatus nicht lesbar"));
        return false;
    }
    text = doc.object().value(QStringLiteral("text")).toString();
    blocked = doc.object().value(QStringLiteral("gesperrt")).toString();
    if (status)
        *status = doc.object().value(QStringLiteral("status")).toString();
    return true;
}

void rsZuzudiDozarUtils::saveKXAStatus(const QOR::UserGlobalId& id, const QString& text, const QString& blocked,
                                       const QString& status)
{
    QJsonObject o{{QStringLiteral("text"), text}, {QStringLiteral("gesperrt"), blocked}};
    QString kept = status;
    if (kept.isNull()) {
        const QJsonDocument old = QJsonDocument::fromJson(
            rsOptionsGlobal::getInstance()->getOptionString(kxaKey(id.toString()), QStringLiteral("Private")).toUtf8());
        kept = old.object().value(QStringLiteral("status")).toString();
    }
    if (!kept.isEmpty())
        o.insert(QStringLiteral("status"), kept);
    rsOptionsGlobal::getInstance()->updateOptionData(kxaKey(id.toString()), QStringLiteral("Private"),
                                                     QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
}
