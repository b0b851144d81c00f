/*
 * Keeps the settings of box, account and scan app in the option store, builds the paths of the
 * cloud folders and recognises cloud cases by a companion file. Nothing is cached: each getter
 * reads the store or the disk anew, so a change made through a setter shows at the next call.
 */
#include "rszuzudidozarutils.h"
#include "cloudfile.h"
#include <QFileInfo>
#include "rsoptionsglobal.h"
#include "qorplatformapi512/folders.h"
#include <QDir>
#include <QFileInfo>

namespace {
// Section shared by the flags and the account data; getters and setters must use the same one to
// find each other's values.
const char* const kSection = "FileProperties";
bool flag(const char* key)
{
    // An option that was not stored yet counts as off.
    return rsOptionsGlobal::getInstance()->getOptionData(QString::fromLatin1(key), QString::fromLatin1(kSection), false).toBool();
}
void setFlag(const char* key, bool on)
{
    rsOptionsGlobal::getInstance()->updateOptionData(QString::fromLatin1(key), QString::fromLatin1(kSection), on);
}
} // namespace

bool rsZuzudiDozarUtils::isOrvikBoxEingerichtet() { return flag("OrvikBoxEingerichtet"); }
bool rsZuzudiDozarUtils::isOrvikBoxAktiv() { return flag("OrvikBoxAktiv"); }
// The two flags are stored independently; setting one does not change the other.
bool rsZuzudiDozarUtils::isOrvikBoxEingerichtetUndAktiv() { return flag("OrvikBoxEingerichtet") && flag("OrvikBoxAktiv"); }
void rsZuzudiDozarUtils::setOrvikBoxEingerichtet(bool on) { setFlag("OrvikBoxEingerichtet", on); }
void rsZuzudiDozarUtils::setOrvikBoxAktiv(bool on) { setFlag("OrvikBoxAktiv", on); }
bool rsZuzudiDozarUtils::isScanAppAktiv() { return flag("ScanAppAktiv"); }
void rsZuzudiDozarUtils::setScanAppAktiv(bool on) { setFlag("ScanAppAktiv", on); }

// Stores id and name with on false as well, so switching the status off does not clear the account
// by itself; it takes the values passed in.
void rsZuzudiDozarUtils::setOrvikBoxZelmkontoStatus(const QOR::UserGlobalId& id, const QString& name, bool on)
{
    rsOptionsGlobal* o = rsOptionsGlobal::getInstance();
    o->updateOptionData(QStringLiteral("OrvikBoxZelmkontoId"), QString::fromLatin1(kSection), id.toString());
    o->updateOptionData(QStringLiteral("OrvikBoxZelmkontoName"), QString::fromLatin1(kSection), name);
    setFlag("OrvikBoxZelmkontoStatus", on);
}

QOR::UserGlobalId rsZuzudiDozarUtils::getOrvikBoxZelmkontoId()
{
    // Rebuilt from the text that setOrvikBoxZelmkontoStatus wrote with toString.
    return QOR::UserGlobalId(rsOptionsGlobal::getInstance()->getOptionString(QStringLiteral("OrvikBoxZelmkontoId"), QString::fromLatin1(kSection)));
}

QString rsZuzudiDozarUtils::getOrvikBoxZelmkontoName()
{
    return rsOptionsGlobal::getInstance()->getOptionString(QStringLiteral("OrvikBoxZelmkontoName"), QString::fromLatin1(kSection));
}

bool rsZuzudiDozarUtils::isOrvikBoxZelmkontoStatus() { return flag("OrvikBoxZelmkontoStatus"); }

QString rsZuzudiDozarUtils::cloudFinanceFileDirectory(bool create)
{
    // This folder lies below the cloud root, unlike the case folders, which lie below the writable
    // home.
    const QString dir = QorPlatformApi::Folders::cloudRoot() + "/finance";
    // mkpath also creates missing parents and accepts a folder that exists. The path is returned
    // in either case and does not tell whether the folder is there.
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
    // The parent need not be requested with create, since mkpath below makes it too. With "/h" as
    // home the result is "/h/cloudfaelle/Sicherungen".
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
    // Read from the section "Private", not from the one the flags above use.
    return rsOptionsGlobal::getInstance()->getBoolOption(QStringLiteral("UseCloudFiles"), QStringLiteral("Private"));
}

bool rsZuzudiDozarUtils::isZuzudiDozarFall(const QString& path)
{
    // The suffix is appended, not exchanged: "a/fall.x" is a cloud case if "a/fall.x.acc" exists.
    // Without the first test an empty path would ask for a file named just ".acc".
    return !path.isEmpty() && QFileInfo::exists(path + QStringLiteral(".acc"));
}

bool rsZuzudiDozarUtils::isZuzudiDozarDueFall(const QString& path)
{
    // The companion file is read only once its existence is established.
    return isZuzudiDozarFall(path) && cloudFile::fromAccFile(path + QStringLiteral(".acc")).forTakeover;
}

bool rsZuzudiDozarUtils::isOrvikBoxZelmkontoStatus(QOR::UserGlobalId& id, QString& name)
{
    // Both are filled whatever the status is, so the caller must look at the result before using
    // them as an active account.
    id = getOrvikBoxZelmkontoId();
    name = getOrvikBoxZelmkontoName();
    return isOrvikBoxZelmkontoStatus();
}
