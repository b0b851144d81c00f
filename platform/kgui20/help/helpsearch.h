#pragma once
#include "kgui20/help/venohelp.h"
#include <QHash>
#include <QString>
#include <QStringList>

// The search engines of the program help and their index. The help index and its content come
// with the framework's help, which this build does not carry: each engine answers the hits set
// for a word (tests and developer runs fill them), nothing otherwise.
namespace QOR {
class HelpIndexer
{
public:
    static bool isGenerating();
    // The version of the built index; 0 when none was built yet.
    static int readIndexVersion();
    static void setGenerating(bool on);
    static void setIndexVersion(int version);
};

class HelpSearch
{
public:
    explicit HelpSearch(bool withHelpIndex = true) : m_withHelpIndex(withHelpIndex) {}
    void search(const QString& word, rsSearchResults& results, const QString& extra, bool, bool);
    // The words the regression run searches for, in their order.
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

// The engines, by their kind: 0 the database index, 1 the XML help, 2 the data, 3 the help index.
class rsHelpSearchEngines
{
public:
    enum Engine { Index = 0, Xml = 1, Data = 2, Help = 3 };
    static void setHits(Engine engine, const QString& word, const QList<rsSearchResult>& hits);
    static void reset();
    static void addHits(Engine engine, const QString& word, rsSearchResults& results);
};

class rsIndexSearch
{
public:
    explicit rsIndexSearch(bool = false) {}
    void search(const QString& word, rsSearchResults& results, const QString&, bool, bool)
    {
        rsHelpSearchEngines::addHits(rsHelpSearchEngines::Index, word, results);
    }
};

class rsXmlSearch
{
public:
    explicit rsXmlSearch(bool = false) {}
    void search(const QString& word, rsSearchResults& results, const QString&, bool, bool)
    {
        rsHelpSearchEngines::addHits(rsHelpSearchEngines::Xml, word, results);
    }
};

class rsDataSearch
{
public:
    explicit rsDataSearch(bool = false) {}
    void search(const QString& word, rsSearchResults& results, const QString&, bool, bool)
    {
        rsHelpSearchEngines::addHits(rsHelpSearchEngines::Data, word, results);
    }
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
