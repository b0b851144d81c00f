#include "applicationdirectories.h"
#include "folders.h"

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
