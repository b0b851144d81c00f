#include "qorplatformapi512/winapisi.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QStringList>

namespace {
struct SiModules
{
    QMutex mutex;
    QStringList names;     // handle = index + 1
    QStringList folders;
};
SiModules& siModules()
{
    static SiModules m;
    return m;
}

bool siPlainName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    return plain.match(name).hasMatch();
}
} // namespace

namespace QorPlatformApi {
namespace WinApi {
namespace SI {

HMODULE getModuleHandle(const QString& name)
{
    SiModules& m = siModules();
    QMutexLocker lock(&m.mutex);
    const int i = m.names.indexOf(name.toLower());
    return i < 0 ? 0 : HMODULE(i + 1);
}

HMODULE loadLibrary(const QString& name)
{
    // A module name never leads out of the two places modules live.
    if (!siPlainName(name))
        return 0;
    if (const HMODULE loaded = getModuleHandle(name))
        return loaded;
    QString folder = QStringLiteral(":/%1/").arg(name);
    if (!QFileInfo(folder).isDir()) {
        folder = QDir(QCoreApplication::applicationDirPath()).filePath(name) + QLatin1Char('/');
        if (QCoreApplication::applicationDirPath().isEmpty() || !QFileInfo(folder).isDir())
            return 0;
    }
    SiModules& m = siModules();
    QMutexLocker lock(&m.mutex);
    m.names << name.toLower();
    m.folders << folder;
    return HMODULE(m.names.size());
}

QString moduleFolder(HMODULE module)
{
    SiModules& m = siModules();
    QMutexLocker lock(&m.mutex);
    return module >= 1 && int(module) <= m.folders.size() ? m.folders.at(int(module) - 1) : QString();
}

quintptr findResource(HMODULE module, const QString& name, const QString& type)
{
    if (type != RT_DIALOG())
        return 0;
    QString number = name;
    if (number.startsWith(QLatin1Char('#')))
        number.remove(0, 1);
    bool ok = false;
    const uint id = number.toUInt(&ok);
    const QString folder = moduleFolder(module);
    if (!ok || id == 0 || folder.isEmpty())
        return 0;
    return QFileInfo(folder + QString::number(id) + QStringLiteral(".xml")).isFile() ? quintptr(id) : 0;
}

} // namespace SI
} // namespace WinApi
} // namespace QorPlatformApi
