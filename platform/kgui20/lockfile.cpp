#include "lockfile.h"
#include "qorplatformapi512/rslog.h"
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSysInfo>
#include <cerrno>
#include <signal.h>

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
} // namespace

bool LockFile::isProcessAlive(qint64 pid)
{
    if (pid <= 0)
        return false;
    if (::kill(static_cast<pid_t>(pid), 0) == 0)
        return true;
    return errno == EPERM;
}

bool LockFile::readOwner(const QString& casePath, Owner& owner)
{
    QFile f(lockPath(casePath));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    if (o.isEmpty())
        return false;
    owner.user = o.value(QStringLiteral("user")).toString();
    owner.host = o.value(QStringLiteral("host")).toString();
    owner.pid = static_cast<qint64>(o.value(QStringLiteral("pid")).toDouble());
    owner.time = QDateTime::fromString(o.value(QStringLiteral("time")).toString(), Qt::ISODate);
    return true;
}

bool LockFile::isLocked(const QString& casePath)
{
    if (casePath.isEmpty() || !QFile::exists(lockPath(casePath)))
        return false;
    Owner o;
    if (!readOwner(casePath, o))
        return true;   // unreadable: someone else's, the user may delete it
    const bool sameHost = o.host == QSysInfo::machineHostName();
    if (sameHost && o.pid == ownPid())
        return false;
    if (sameHost && !isProcessAlive(o.pid)) {
        rs_logInfo(QStringLiteral("Veraltete Sperrdatei entfernt: ") + lockPath(casePath));
        QFile::remove(lockPath(casePath));
        return false;
    }
    return true;
}

bool LockFile::lockFile(const QString& casePath)
{
    if (casePath.isEmpty())
        return false;
    if (!held().isEmpty() && held() != casePath)
        cleanUpLockFile();
    QJsonObject o;
    o.insert(QStringLiteral("user"), currentUser());
    o.insert(QStringLiteral("host"), QSysInfo::machineHostName());
    o.insert(QStringLiteral("pid"), static_cast<double>(ownPid()));
    o.insert(QStringLiteral("time"), QDateTime::currentDateTime().toString(Qt::ISODate));
    QSaveFile f(lockPath(casePath));
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(o).toJson(QJsonDocument::Compact)) < 0 || !f.commit()) {
        rs_logWarning(QStringLiteral("Sperrdatei nicht geschrieben: ") + lockPath(casePath));
        return false;
    }
    held() = casePath;
    return true;
}

void LockFile::cleanUpLockFile()
{
    if (held().isEmpty())
        return;
    Owner o;
    // Only our own lock is removed; another program may have taken the file meanwhile.
    if (readOwner(held(), o) && o.pid == ownPid() && o.host == QSysInfo::machineHostName())
        QFile::remove(lockPath(held()));
    held().clear();
}

QString LockFile::heldFile() { return held(); }
