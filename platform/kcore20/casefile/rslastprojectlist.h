#pragma once
#include <QDateTime>
#include <QList>
#include <QString>

// The list of recently used case files: one XML file in the writable home, newest first.
// Entries are addressed by a stable hash of their path.
class rsLastProjectList
{
public:
    struct Entry
    {
        QString path;
        unsigned long mode = 0;
        QDateTime lastUsed;
        bool pinned = false;
        // A case of the cloud storage (id > 0); its path is "cloud://<account>/<id>".
        int cloudFileId = 0;
        QString cloudAccount;
        QString cloudDisplayText;
        QString hash() const { return pathHash(path); }
    };

    static constexpr int MaxEntries = 20;
    static rsLastProjectList* instance();
    // The list of the previous year's program (read and written like this year's).
    static rsLastProjectList* instanceLastYear();
    static QString storePathLastYear();
    static QString storePath();
    // The one hash of a path used wherever links carry a recent file.
    static QString pathHash(const QString& path);

    // Adds or moves the file to the front; false when the list could not be stored.
    bool add(const QString& path, unsigned long mode);
    bool remove(const QString& path);
    bool removeHash(const QString& hash);
    // Replaces the entry with the same hash where it stands, or adds it in front.
    bool update(const Entry& entry);
    QList<Entry> entries() const;
    // 1-based, as the recent-file menu counts ("" when there is none).
    QString path(int index) const;
    int lastError() const { return m_error; }
    // When the store was damaged: what the user is told about it (the entries taken over from
    // it, where the damaged store is kept); empty for a sound store.
    QString damageNote() const { return m_damageNote; }
    // While blocked, add() records nothing (a batch takeover writes many files).
    static void blockEntryCreation(bool on);
    // Tests: drop the cached list (reread from the store).
    static void reload();

private:
    void load();
    bool store();
    bool keepDamagedAside();
    void salvage(const QByteArray& bytes);
    void trim();
    QList<Entry> m_entries;
    int m_error = 0;
    QString m_store;
    QString m_damageNote;
    bool m_damagedInPlace = false;   // a damaged store not yet kept aside
};
