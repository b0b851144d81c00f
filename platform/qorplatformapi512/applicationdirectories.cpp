#include "applicationdirectories.h"
#include "folders.h"
#include <QSettings>

QString QOR_ApplicationDirectories::getFilenameInWriteableHomeDir(const QString& name)
{
    return QorPlatformApi::Folders::confined(QorPlatformApi::Folders::writableHome(), name);
}

namespace {
QString& wdirOverride()
{
    static QString dir;
    return dir;
}
} // namespace

QString QOR_DevDirectories::getWDir() { return wdirOverride().isEmpty() ? QorPlatformApi::Folders::executableDir() : wdirOverride(); }
void QOR_DevDirectories::setWDir(const QString& dir) { wdirOverride() = dir; }
QString QOR_DevDirectories::getFilenameInWDir(const QString& name) { return QorPlatformApi::Folders::confined(getWDir(), name); }

namespace {
QString& executableOverride()
{
    static QString dir;
    return dir;
}
} // namespace

QString QOR_ApplicationDirectories::getExecutableDir()
{
    return executableOverride().isEmpty() ? QorPlatformApi::Folders::executableDir() : executableOverride();
}
void QOR_ApplicationDirectories::setExecutableDir(const QString& dir) { executableOverride() = dir; }

QString QOR_ApplicationDirectories::getFilenameInExecutableDir(const QString& name)
{
    return QorPlatformApi::Folders::confined(getExecutableDir(), name);
}

QString QOR_ApplicationDirectories::getWriteableHomeDir()
{
    QString home = QorPlatformApi::Folders::writableHome();
    if (!home.endsWith(QLatin1Char('/')))
        home += QLatin1Char('/');
    return home;
}

namespace {
QString devLayout()
{
    const QSettings ini(QorPlatformApi::Folders::executableDir() + QStringLiteral("/devlayout.ini"), QSettings::IniFormat);
    return ini.value(QStringLiteral("layout")).toString().toLower();
}
} // namespace

bool QOR_DevDirectories::runFromArchive() { return devLayout() == QLatin1String("archive"); }
bool QOR_DevDirectories::runFromODir() { return devLayout() == QLatin1String("odir"); }

namespace {
QString& resourceOverride()
{
    static QString dir;
    return dir;
}
} // namespace

QString QOR_ApplicationDirectories::getResourceDir()
{
    if (!resourceOverride().isEmpty())
        return resourceOverride();
    return QorPlatformApi::Folders::executableDir() + QStringLiteral("/resources");
}

void QOR_ApplicationDirectories::setResourceDir(const QString& dir) { resourceOverride() = dir; }

QString QOR_ApplicationDirectories::getFilenameInResourceDir(const QString& name)
{
    return QorPlatformApi::Folders::confined(getResourceDir(), name);
}
