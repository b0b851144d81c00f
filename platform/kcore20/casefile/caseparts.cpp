#include "kcore20/casefile/caseparts.h"
#include "QorSdkCore/wholefilewriter.h"
#include "qorplatformapi512/folders.h"
#include "qorplatformapi512/rslog.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <cerrno>
#include <signal.h>
#include <sys/stat.h>

namespace {
QList<CasePart*>& casePartList()
{
    static QList<CasePart*> parts;
    return parts;
}

bool casePartProcessAlive(qint64 pid)
{
    if (pid <= 0)
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// Removes working files whose process has ended (a crash or a kill leaves them).
void casePartSweep(const QString& folder)
{
    const QString own = QString::number(QCoreApplication::applicationPid());
    for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
        const QString pid = fi.fileName().section(QLatin1Char('-'), 0, 0);
        bool ok = false;
        const qint64 n = pid.toLongLong(&ok);
        if (ok && pid != own && !casePartProcessAlive(n))
            QFile::remove(fi.absoluteFilePath());
    }
}
} // namespace

void CaseParts::add(CasePart* part)
{
    if (part && !casePartList().contains(part))
        casePartList().append(part);
}

void CaseParts::remove(CasePart* part) { casePartList().removeAll(part); }
const QList<CasePart*>& CaseParts::all() { return casePartList(); }

void CaseParts::caseReplaced(int slot, const QHash<QString, QByteArray>* stored)
{
    for (CasePart* p : casePartList()) {
        const auto it = stored ? stored->constFind(p->partName()) : QHash<QString, QByteArray>::const_iterator();
        p->caseReplaced(slot, stored && it != stored->constEnd() ? &it.value() : nullptr);
    }
}

void CaseParts::slotReleased(int slot)
{
    for (CasePart* p : casePartList())
        p->slotReleased(slot);
}

bool CaseParts::isModified(int slot)
{
    for (CasePart* p : casePartList())
        if (p->isModified(slot))
            return true;
    return false;
}

void CaseParts::setUnmodified(int slot)
{
    for (CasePart* p : casePartList())
        p->setUnmodified(slot);
}

QString CaseParts::workingFile(int slot, const QString& part)
{
    const QString folder = QorPlatformApi::Folders::writableHome() + QStringLiteral("/Arbeitsdateien");
    static QString swept;
    if (swept != folder) {
        QDir().mkpath(folder);
        ::chmod(QFile::encodeName(folder).constData(), 0700);
        casePartSweep(folder);
        swept = folder;
    }
    return folder + QStringLiteral("/%1-%2-%3.sqlite").arg(QCoreApplication::applicationPid()).arg(slot).arg(part);
}

bool CaseParts::looksLikeDatabase(const QByteArray& bytes)
{
    return bytes.size() >= 512 && bytes.startsWith(QByteArrayLiteral("SQLite format 3\0"));
}

bool CaseParts::prepareWorkingFile(const QString& path, const QByteArray* stored, QString* error)
{
    QFile::remove(path);
    for (const char* side : {"-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(side));
    if (!stored)
        return true;
    return QOR::WholeFileWriter::writeAll(path, *stored, error, QOR::WholeFileWriter::Access::Private);
}

void CaseParts::releaseAtApplicationEnd(void (*release)())
{
    static QMap<quintptr, QCoreApplication*> registered;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || registered.value(quintptr(release)) == app)
        return;
    registered.insert(quintptr(release), app);
    qAddPostRoutine(release);
}
