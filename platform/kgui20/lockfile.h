#pragma once
#include <QDateTime>
#include <QString>

// The lock of an open case file: the case path + ".lck", holding user, host, process id and
// time. This program holds at most one lock. A lock left by a process of this host that no
// longer runs is stale and removed when met.
class LockFile
{
public:
    struct Owner
    {
        QString user;
        QString host;
        qint64 pid = 0;
        QDateTime time;
    };

    static QString lockPath(const QString& casePath) { return casePath + QStringLiteral(".lck"); }
    // True while another program holds the file.
    static bool isLocked(const QString& casePath);
    // This program now holds the file (releases a lock it held on another file first).
    static bool lockFile(const QString& casePath);
    // Releases the lock this program holds.
    static void cleanUpLockFile();
    static QString heldFile();
    // Reads a lock file; false when there is none or it cannot be read.
    static bool readOwner(const QString& casePath, Owner& owner);
    static bool isProcessAlive(qint64 pid);
};
