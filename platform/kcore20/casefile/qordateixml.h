#pragma once
#include "kcore20/cloud/cloudfile.h"
#include "kcore20/program/project.h"
#include <QDateTime>
#include <QList>
#include <QString>

// One recently used case file: a local file or a case of the cloud storage.
class qorDateiXmlEntry
{
public:
    qorDateiXmlEntry() = default;
    // The cloud case a recent entry stands for (a case of the previous tax year), without its
    // modification text.
    cloudFile toCloudFile() const;
    // A local file.
    qorDateiXmlEntry(const QString& filePath, PROGRAM_MODE mode, const QDateTime& lastModified, bool pinned = false);
    // A case of the cloud storage.
    static qorDateiXmlEntry cloudEntry(int cloudFileId, const QString& accountName, const QString& displayText,
                                       PROGRAM_MODE mode, const QDateTime& lastModified);

    bool isValid() const { return !m_path.isEmpty(); }
    bool isPinned() const { return m_pinned; }
    void setPinned(bool pinned) { m_pinned = pinned; }
    QString getFilePath() const { return m_path; }
    // File name without folder and extension (the cloud display text for a cloud case).
    QString displayName() const;
    PROGRAM_MODE getProgrammMode() const { return m_mode; }
    QDateTime getLastModified() const { return m_lastModified; }
    // Greater than 0 for a case of the cloud storage.
    int getCloudFileId() const { return m_cloudFileId; }
    QString cloudAccountName() const { return m_cloudAccount; }
    QString cloudFileDisplayText() const { return m_cloudDisplay; }
    // Identifies the entry in the registry and in the links that name it.
    QString getFilePathHash() const;

    bool operator==(const qorDateiXmlEntry& o) const;

private:
    friend class qorDateiXml;
    QString m_path;
    PROGRAM_MODE m_mode = 0;
    QDateTime m_lastModified;
    bool m_pinned = false;
    int m_cloudFileId = 0;
    QString m_cloudAccount;
    QString m_cloudDisplay;
};

// The registry of recently used case files of this program year. It is the recent-files list of
// the main window (rsLastProjectList) seen as entries; both read and write the same store.
class qorDateiXml
{
public:
    enum SortOrder { RegistryOrder = 0, ByLastModified = 1, ByName = 2 };

    static qorDateiXml* instance();
    // The registry of the previous year's program.
    static qorDateiXml* instanceLastYear();
    // The one hash of a file path, used wherever links carry a recent file.
    static QString pathHash(const QString& filePath);

    // 0 when the store could be read (a damaged store is read as far as it can be).
    int lastError() const;
    // What the user is told when the store was damaged; empty for a sound store.
    QString damageNote() const;
    // Entries of the modes in mode (0: all); with onlyExisting, local files that are gone are left out.
    QList<qorDateiXmlEntry> getEntries(PROGRAM_MODE mode, bool onlyExisting, int sortOrder) const;
    qorDateiXmlEntry entryByHash(const QString& hash) const;
    // Stores a new entry in front, or updates the entry with the same hash where it stands.
    bool addEntry(const qorDateiXmlEntry& entry);
    bool removeEntry(const QString& hash);

private:
    class rsLastProjectList* list() const;
    bool m_lastYear = false;
};
