#include "applicationdirectories.h"
#include "folders.h"
#include <QSettings>

QString QOR_ApplicationDirectories::getFilenameInWriteableHomeDir(const QString& name)
{
    return QorPlatformApi::Folders::confined(QorPlatformApi::Folders::writableHome(), name);
}

QString QOR_DevDirectories::getWDir() { return QorPlatformApi::Folders::executableDir(); }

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
