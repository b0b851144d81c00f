#pragma once
#include <QDateTime>
#include <QString>

// The lock of an open case file: the case path + ".lck", holding user, host, process id and
// time. This program holds at most one lock. Taking it is atomic (the file is created
// exclusively), so of two programs taking the same lock exactly one gets it. A lock left by a
// process of this host that no longer runs is stale and removed when met.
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
    enum Take { Taken, HeldByOther, NotWritten };
    // Takes the lock of the file; once taken, a lock this program held on another file is
    // released. On failure the lock held so far stays.
    static Take takeLock(const QString& casePath);
    static bool lockFile(const QString& casePath) { return takeLock(casePath) == Taken; }
    // Releases the lock this program holds.
    static void cleanUpLockFile();
    // A lock beside the case's: taken for a file the program writes but does not keep open
    // (what-if and test saves for the time of the write, the autosave copy while it is the
    // program's). It leaves the held lock alone; a file whose lock is the program's own already
    // counts as taken and keeps that lock on release.
    static Take takeSideLock(const QString& casePath);
    static void releaseSideLock(const QString& casePath);
    static bool holdsSideLock(const QString& casePath);
    static QString heldFile();
    // Reads a lock file; false when there is none or it cannot be read.
    static bool readOwner(const QString& casePath, Owner& owner);
};
