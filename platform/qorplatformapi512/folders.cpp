#include "folders.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>

namespace QorPlatformApi {

namespace {
QString& rootOverride()
{
    static QString r;
    return r;
}

QString ensured(const QString& path)
{
    QDir().mkpath(path);
    return path;
}

QString baseRoot()
{
    if (!rootOverride().isEmpty())
        return rootOverride();
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + "/.local/share";
    return base + "/Tellumar";
}
} // namespace

void Folders::setRoot(const QString& root) { rootOverride() = root; }
QString Folders::root() { return baseRoot(); }
QString Folders::writableHome() { return ensured(baseRoot() + "/home"); }
QString Folders::dataFolder() { return ensured(baseRoot() + "/data"); }
QString Folders::cloudRoot() { return ensured(baseRoot() + "/cloud"); }
QString Folders::elsterOutbox() { return ensured(baseRoot() + "/elster/outbox"); }
QString Folders::elsterInbox() { return ensured(baseRoot() + "/elster/inbox"); }

QString Folders::privateDocuments()
{
    const QString path = baseRoot() + "/dokumente";
    const QFileInfo info(path);
    if (info.isSymLink() || (info.exists() && !info.isDir()))
        return QString();
    QDir().mkpath(path);
    if (!QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                         | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser))
        return QString();
    return path;
}

QString Folders::desktop()
{
    if (!rootOverride().isEmpty())
        return ensured(rootOverride() + "/Desktop");
    const QString d = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return d.isEmpty() ? QDir::homePath() : d;
}

QString Folders::userHome()
{
    if (!rootOverride().isEmpty())
        return ensured(rootOverride() + "/Benutzer");
    return QDir::homePath();
}

QString Folders::executableDir()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString Folders::confined(const QString& folder, const QString& name)
{
    if (name.isEmpty() || QDir::isAbsolutePath(name))
        return QString();
    const QString base = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString joined = QDir::cleanPath(base + "/" + name);
    if (joined == base || !joined.startsWith(base + "/"))
        return QString();
    return joined;
}

} // namespace QorPlatformApi

void rs_makeHomeDirCurrentDir() { QDir::setCurrent(QorPlatformApi::Folders::writableHome()); }

void rs_makeFileDirCurrentDir(const QString& filePath)
{
    const QString dir = QFileInfo(filePath).absolutePath();
    if (QFileInfo(dir).isDir())
        QDir::setCurrent(dir);
}

namespace QOR {
namespace global {
bool rs_isWritable(const QString& path) { return QFileInfo(path).isWritable(); }
QString rs_toNativeSeparators(const QString& path) { return QDir::toNativeSeparators(path); }
QString rs_getLastErrorWith(const QString& prefix) { return prefix + qt_error_string(errno); }
} // namespace global
} // namespace QOR
