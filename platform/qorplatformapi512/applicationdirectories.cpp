#include "applicationdirectories.h"
#include "folders.h"

QString QOR_ApplicationDirectories::getFilenameInWriteableHomeDir(const QString& name)
{
    return QorPlatformApi::Folders::confined(QorPlatformApi::Folders::writableHome(), name);
}

QString QOR_DevDirectories::getWDir() { return QorPlatformApi::Folders::executableDir(); }
