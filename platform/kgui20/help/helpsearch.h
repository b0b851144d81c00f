#pragma once
#include "kgui20/help/venohelp.h"
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>

class QThread;

// The search engines of the program help and their indexes. An index is a JSON file in its
// folder, written whole under the folder's lock file ("index.lck"); while a generation holds
// the lock, here or in another process, the index reports that it is generating.
namespace QOR {

// The folder of the help files (the test run makes it the application folder).
class Help
{
public:
    static void setHelpDir(const QString& dir);
    static QString helpDir();
};

// One entry of an index: what a hit shows, where it leads and the words it holds (in lower
// case, with how often each occurs).
struct SearchIndexEntry
{
    QString title;
    QString target;
    QHash<QString, int> terms;
};

// The words of a text as the indexes keep them: lower case, letters and digits, two or more.
QStringList searchIndexTerms(const QString& text);
// Adds the hits for a search word among entries to a list: every word of the search begins
// some word of the entry; ranking is how often (words of the title count ten times, unless
// titleCounts is false); best first, equal rankings by title.
void searchIndexEntries(const QList<SearchIndexEntry>& entries, const QString& word, QList<rsSearchResult>& hits,
                        bool titleCounts = true);

class IndexerBase
{
public:
    // indexPath: the index's folder (a separator is added when missing).
    explicit IndexerBase(const QString& indexPath);
    virtual ~IndexerBase() = default;
    QString getIndexPath() const { return m_path; }
    // A generation of this index holds the folder's lock.
    bool isGenerating() const;
    // Removes every file in a folder (or the file a path names); the folder stays.
    static void removeContainingFiles(const QString& path);

    // Whether a generation holds the lock of a folder.
    static bool folderIsLocked(const QString& folder);
    // The tables of an index file; empty when it is missing or damaged (version 0 then).
    static QList<SearchIndexEntry> readTable(const QString& file, const QString& table, int* version = nullptr);
    // Writes the tables as the index file of folder, whole, under the folder's lock; false
    // when another generation holds it or the file could not be written.
    static bool writeIndex(const QString& folder, const QString& file, const QMap<QString, QList<SearchIndexEntry>>& tables);

private:
    QString m_path;
};

// The index of the dialogs: the navigation's input pages by title and the dialog resources
// by their texts, in "xml/" below the folder it is made with.
class SearchXmlIndexer : public IndexerBase
{
public:
    explicit SearchXmlIndexer(const QString& folder);
    // Builds the index whole; true when it was written. Returns when it is done.
    bool startGeneration();
    // The entries of the navigation and the dialog resources (navigation: GUI thread only).
    static QList<SearchIndexEntry> naviEntries();
    static QList<SearchIndexEntry> resourceEntries();
    static QString indexFileIn(const QString& xmlIndexPath);
    // The XML index below the help index's folder, read by the XML search.
    static QString currentIndexFile();
};

// The index of the help pages ("seiten") and their headings ("stichworte").
class HelpIndexer
{
public:
    // The folder of the help index (default: "Hilfeindex" in the writable home).
    static void setPathToIndex(const QString& folder);
    static QString pathToIndex();
    static QString indexfile();
    static bool isGenerating();
    // The version of the built index; 0 when none was built yet.
    static int readIndexVersion();
    // Deletes a file, or every file in a folder (the folder stays).
    static void deleteAllFilesFrom(const QString& path);
    // Builds the help index whole and returns when it is written (true) or refused because
    // another generation holds the folder (false). The argument is the framework's.
    bool callIndexGeneration(bool wait);
    // The same into another folder (the background indexer's thread).
    static bool writeHelpIndexIn(const QString& folder);
    static QList<SearchIndexEntry> pageEntries(QList<SearchIndexEntry>* headings = nullptr);
};

// The main window's background indexer: builds both indexes on a thread of its own.
class IndexerProcess : public QObject
{
    Q_OBJECT
public:
    explicit IndexerProcess(QObject* parent = nullptr);
    ~IndexerProcess() override;
    // 1: the help index and the dialog index anew; 0: the help index alone.
    void setOptions(int options) { m_options = options; }
    int options() const { return m_options; }
    // Starts a generation unless one runs; false when one was running.
    bool genIndex();
    bool isRunning() const { return m_running; }
    // Waits for a running generation (tests and the program's end).
    void waitForFinished();

signals:
    void finished(bool ok);

private:
    int m_options = 0;
    std::atomic<bool> m_running{false};
    QThread* m_thread = nullptr;
};

class HelpSearch
{
public:
    explicit HelpSearch(bool withHelpIndex = true) : m_withHelpIndex(withHelpIndex) {}
    // Adds the help pages of the help index that hold the word.
    void search(const QString& word, rsSearchResults& results, const QString& extra, bool, bool);
    // The words the regression run searches for, in their order (":/help/testsuchwoerter.txt"
    // unless set).
    static QStringList getTestSearchWords();
    static void setTestSearchWords(const QStringList& words);

private:
    bool m_withHelpIndex;
};

namespace SearchIndex {
// The query of a search word: its terms, each once, in lower case, joined by a blank.
class UnfavorableCombinations
{
public:
    explicit UnfavorableCombinations(const QString& word);
    QString query() const { return m_query; }

private:
    QString m_query;
};
} // namespace SearchIndex
} // namespace QOR

// The database index: the headings of the help pages in the help index.
class rsIndexSearch
{
public:
    explicit rsIndexSearch(bool = false) {}
    void search(const QString& word, rsSearchResults& results, const QString&, bool, bool);
};

// The dialog index: input pages and dialog resources.
class rsXmlSearch
{
public:
    explicit rsXmlSearch(bool = false) {}
    void search(const QString& word, rsSearchResults& results, const QString&, bool, bool);
};

// The data fields of the navigation's input pages by their labels (no index: the tree itself).
class rsDataSearch
{
public:
    explicit rsDataSearch(bool = false) {}
    void search(const QString& word, rsSearchResults& results, const QString&, bool, bool);
};

// The parsed form of a query: its terms joined by " AND " (kind 1), or the text as given.
class rsSearchQueryParser
{
public:
    rsSearchQueryParser(const QString& query, int kind);
    QString getQuery(int) const { return m_query; }

private:
    QString m_query;
};
