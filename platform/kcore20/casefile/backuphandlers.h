#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>

namespace QOR {

struct BackupModes
{
    // Why a backup was made; a backup belongs to exactly one mode.
    enum MODE : unsigned {
        MODE_NONE = 0,
        MODE_AFTER_FIRST_SAVE = 0x10,   // labelled copy right after a file was first saved
        MODE_BEFORE_CHANGE = 0x20,      // copy before a risky change; a later save makes it obsolete
        MODE_ALL = 0x3f
    };
};

// The backups of case files for one mode: whole copies of a case file in the backup folder
// of the writable home, one subfolder per case file.
class BackupHandlers
{
public:
    struct Entry
    {
        QString file;     // the copy
        unsigned mode = 0;
        QString label;
        QDateTime time;
    };

    explicit BackupHandlers(unsigned mode) : m_mode(mode) {}
    virtual ~BackupHandlers() = default;
    // Copies path when the handlers' mode lies in mask; false when nothing was copied.
    virtual bool backup(const QString& path, unsigned mask);
    // Removes the backups of path made for mode; answers how many went.
    virtual int deleteBackup(const QString& path, unsigned mode);

    unsigned mode() const { return m_mode; }
    QString label() const { return m_label; }
    void setLabel(const QString& label) { m_label = label; }

    // The backups of path, oldest first (all modes for mode 0).
    static QList<Entry> backups(const QString& path, unsigned mode = 0);
    // Folder that holds the backups of path.
    static QString folderOf(const QString& path);

private:
    unsigned m_mode;
    QString m_label;
};

// Owns the handlers created for one job.
class BackupHandlersGuard
{
public:
    BackupHandlersGuard() = default;
    explicit BackupHandlersGuard(std::unique_ptr<BackupHandlers> h) : m_handlers(std::move(h)) {}
    bool isValid() const { return m_handlers != nullptr; }
    BackupHandlers* instance() const { return m_handlers.get(); }
    BackupHandlers* operator->() const { return m_handlers.get(); }

private:
    std::unique_ptr<BackupHandlers> m_handlers;
};

class BackupHandlerFactory
{
public:
    // Backups are made unless switched off for the run.
    static bool isActive();
    static void setActive(bool on);
    // Handlers for one mode; invalid for an unknown mode or while backups are off.
    static BackupHandlersGuard createHandlers(unsigned mode);
    // Gives the handlers the label their next backups carry.
    static void BaseConfig(BackupHandlersGuard& handlers, const QString& label);
};

} // namespace QOR
