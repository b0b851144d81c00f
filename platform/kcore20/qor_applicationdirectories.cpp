/*
 * Finds the program's resource folder, either the one set by the caller or the default beside the
 * executable.
 */
#include "qor_applicationdirectories.h"
#include "qorplatformapi512/folders.h"

namespace {
// A function-local static is created on first use, so it is ready even during static
// initialization.
QString& overrideDir()
{
    static QString dir;
    return dir;
}
} // namespace

QString QOR_ApplicationDirectories::getResourceDir()
{
    if (!overrideDir().isEmpty())
        return overrideDir();
    return QorPlatformApi::Folders::executableDir() + QStringLiteral("/resources");
}

void QOR_ApplicationDirectories::setResourceDir(const QString& dir) { overrideDir() = dir; }

QString QOR_ApplicationDirectories::getFilenameInResourceDir(const QString& name)
{
    return QorPlatformApi::Folders::confined(getResourceDir(), name);
}
