#include "kcore20/casefile/backuphandlers.h"
#include "kcore20/casefile/rslastprojectlist.h"
#include "qorplatformapi512/folders.h"
#include "qorplatformapi512/rslog.h"
#include "QorSdkCore/filesystemhelper.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace QOR {

namespace {
bool& active()
{
    static bool on = true;
    return on;
}

// Copy names: <mode hex>_<yyyyMMddhhmmsszzz>_<label>_<file name>; the label never holds "_".
QString copyName(unsigned mode, const QDateTime& time, const QString& label, const QString& fileName)
{
    QString l = label;
    l.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9äöüÄÖÜß-]")), QStringLiteral("-"));
    return QStringLiteral("%1_%2_%3_%4")
        .arg(mode, 2, 16, QLatin1Char('0'))
        .arg(time.toString(QStringLiteral("yyyyMMddhhmmsszzz")), l, fileName);
}
} // namespace

QString BackupHandlers::folderOf(const QString& path)
{
    return QorPlatformApi::Folders::writableHome() + QStringLiteral("/Sicherungen/") + rsLastProjectList::pathHash(path);
}

bool BackupHandlers::backup(const QString& path, unsigned mask)
{
    if (!(m_mode & mask) || !QFileInfo(path).isFile())
        return false;
    const QString folder = folderOf(path);
    if (!QDir().mkpath(folder))
        return false;
    const QString target = folder + QLatin1Char('/')
                           + copyName(m_mode, QDateTime::currentDateTime(), m_label, QFileInfo(path).fileName());
    // Written whole or not at all, so a broken copy (a full disk) never looks like a backup.
    QFile source(path);
    QString error;
    if (!source.open(QIODevice::ReadOnly) || !FileSystemHelper::writeFile(target, source.readAll(), &error)) {
        rs_logWarning(QStringLiteral("Sicherung nicht angelegt: ") + path + (error.isEmpty() ? QString() : QStringLiteral(" (") + error + QLatin1Char(')')));
        return false;
    }
    return true;
}

int BackupHandlers::deleteBackup(const QString& path, unsigned mode)
{
    int removed = 0;
    for (const Entry& e : backups(path, mode))
        removed += QFile::remove(e.file) ? 1 : 0;
    return removed;
}

QList<BackupHandlers::Entry> BackupHandlers::backups(const QString& path, unsigned mode)
{
    static const QRegularExpression re(QStringLiteral("^([0-9a-f]{2})_(\\d{17})_([^_]*)_(.+)$"));
    QList<Entry> out;
    const QDir dir(folderOf(path));
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        const auto m = re.match(name);
        if (!m.hasMatch())
            continue;
        Entry e;
        e.mode = m.captured(1).toUInt(nullptr, 16);
        if (mode != 0 && e.mode != mode)
            continue;
        e.file = dir.filePath(name);
        e.time = QDateTime::fromString(m.captured(2), QStringLiteral("yyyyMMddhhmmsszzz"));
        e.label = m.captured(3);
        out << e;
    }
    return out;
}

bool BackupHandlerFactory::isActive() { return active(); }
void BackupHandlerFactory::setActive(bool on) { active() = on; }

BackupHandlersGuard BackupHandlerFactory::createHandlers(unsigned mode)
{
    if (!active() || (mode != BackupModes::MODE_AFTER_FIRST_SAVE && mode != BackupModes::MODE_BEFORE_CHANGE))
        return BackupHandlersGuard();
    return BackupHandlersGuard(std::make_unique<BackupHandlers>(mode));
}

void BackupHandlerFactory::BaseConfig(BackupHandlersGuard& handlers, const QString& label)
{
    if (handlers.isValid())
        handlers->setLabel(label);
}

} // namespace QOR
