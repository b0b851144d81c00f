#include "kgui20/casefile/lockfile.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/winapikernel.h"
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSysInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {
QString& held()
{
    static QString h;
    return h;
}
QString currentUser()
{
    QString u = QString::fromLocal8Bit(qgetenv("USER"));
    if (u.isEmpty())
        u = QString::fromLocal8Bit(qgetenv("LOGNAME"));
    return u;
}
qint64 ownPid() { return QCoreApplication::applicationPid(); }

bool readOwnerFile(const QString& lockPath, LockFile::Owner& owner)
{
    QFile f(lockPath);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QJsonObject o = QJsonDocument::fromJson(f.read(64 * 1024)).object();
    if (o.isEmpty())
        return false;
    owner.user = o.value(QStringLiteral("user")).toString();
    owner.host = o.value(QStringLiteral("host")).toString();
    const double pid = o.value(QStringLiteral("pid")).toDouble();
    owner.pid = pid > 0 && pid < 1e15 ? static_cast<qint64>(pid) : 0;
    owner.time = QDateTime::fromString(o.value(QStringLiteral("time")).toString(), Qt::ISODate);
    return true;
}

bool isOwn(const LockFile::Owner& o) { return o.pid == ownPid() && o.host == QSysInfo::machineHostName(); }

bool isStale(const LockFile::Owner& o)
{
    return o.host == QSysInfo::machineHostName() && o.pid != ownPid() && !QorPlatformApi::WinApi::Kernel::isProcessAlive(o.pid);
}

// Removes a stale lock without racing another program that replaces it meanwhile: the lock is
// first moved to a name of our own, and put back when it turns out not to be the stale one.
void removeStale(const QString& lockPath, const LockFile::Owner& stale)
{
    const QString aside = lockPath + QStringLiteral(".%1.alt").arg(ownPid());
    const QByteArray from = QFile::encodeName(lockPath);
    const QByteArray to = QFile::encodeName(aside);
    if (::rename(from.constData(), to.constData()) != 0)
        return;
    LockFile::Owner moved;
    if (readOwnerFile(aside, moved) && (moved.pid != stale.pid || moved.host != stale.host))
        (void)::link(to.constData(), from.constData());   // fails when a new lock exists: that one holds
    else
        rs_logInfo(QStringLiteral("Veraltete Sperrdatei entfernt: ") + lockPath);
    ::unlink(to.constData());
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return ::fsync(fd) == 0;
}
} // namespace

bool LockFile::readOwner(const QString& casePath, Owner& owner) { return readOwnerFile(lockPath(casePath), owner); }

bool LockFile::isLocked(const QString& casePath)
{
    if (casePath.isEmpty() || !QFile::exists(lockPath(casePath)))
        return false;
    Owner o;
    if (!readOwner(casePath, o))
        return true;   // unreadable: someone else's, the user may delete it
    if (isOwn(o))
        return false;
    if (isStale(o)) {
        removeStale(lockPath(casePath), o);
        return QFile::exists(lockPath(casePath));
    }
    return true;
}

namespace {
QSet<QString>& sideLocks()
{
    static QSet<QString> s;
    return s;
}

// Writes this program's lock file for the case when there is none (a stale one goes first);
// wasOwn tells that the lock found was this program's already.
LockFile::Take acquireLock(const QString& casePath, bool* wasOwn)
{
    *wasOwn = false;
    if (casePath.isEmpty())
        return LockFile::NotWritten;
    const QString path = LockFile::lockPath(casePath);
    const QByteArray native = QFile::encodeName(path);
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            QJsonObject o;
            o.insert(QStringLiteral("user"), currentUser());
            o.insert(QStringLiteral("host"), QSysInfo::machineHostName());
            o.insert(QStringLiteral("pid"), static_cast<double>(ownPid()));
            o.insert(QStringLiteral("time"), QDateTime::currentDateTime().toString(Qt::ISODate));
            const bool written = writeAll(fd, QJsonDocument(o).toJson(QJsonDocument::Compact));
            if (::close(fd) != 0 || !written) {
                ::unlink(native.constData());
                rs_logWarning(QStringLiteral("Sperrdatei nicht geschrieben: ") + path);
                return LockFile::NotWritten;
            }
            return LockFile::Taken;
        }
        if (errno != EEXIST) {
            rs_logWarning(QStringLiteral("Sperrdatei nicht geschrieben: ") + path);
            return LockFile::NotWritten;
        }
        LockFile::Owner o;
        if (!LockFile::readOwner(casePath, o))
            return LockFile::HeldByOther;
        if (isOwn(o)) {
            *wasOwn = true;
            return LockFile::Taken;
        }
        if (!isStale(o))
            return LockFile::HeldByOther;
        removeStale(path, o);
    }
    return LockFile::HeldByOther;
}
} // namespace

LockFile::Take LockFile::takeSideLock(const QString& casePath)
{
    bool wasOwn = false;
    const Take t = acquireLock(casePath, &wasOwn);
    if (t == Taken && !wasOwn)
        sideLocks().insert(casePath);
    return t;
}

void LockFile::releaseSideLock(const QString& casePath)
{
    if (!sideLocks().remove(casePath) || casePath == held())
        return;
    Owner o;
    if (readOwner(casePath, o) && isOwn(o))
        QFile::remove(lockPath(casePath));
}

bool LockFile::holdsSideLock(const QString& casePath) { return sideLocks().contains(casePath); }

LockFile::Take LockFile::takeLock(const QString& casePath)
{
    bool wasOwn = false;
    const Take t = acquireLock(casePath, &wasOwn);
    if (t != Taken)
        return t;
    if (!held().isEmpty() && held() != casePath)
        cleanUpLockFile();
    held() = casePath;
    // Held as the case's lock from now on, no longer for one write.
    sideLocks().remove(casePath);
    return Taken;
}

void LockFile::cleanUpLockFile()
{
    if (held().isEmpty())
        return;
    Owner o;
    // Only our own lock is removed; another program may have taken the file meanwhile.
    if (readOwner(held(), o) && isOwn(o))
        QFile::remove(lockPath(held()));
    held().clear();
}

QString LockFile::heldFile() { return held(); }
