#include "kgui20/help/helpsearch.h"
#include <QRegularExpression>

namespace {
struct State
{
    bool generating = false;
    int version = 0;
    QStringList words;
    QHash<QString, QList<rsSearchResult>> hits[4];
};
State& state()
{
    static State s;
    return s;
}
} // namespace

bool QOR::HelpIndexer::isGenerating() { return state().generating; }
int QOR::HelpIndexer::readIndexVersion() { return state().version; }
void QOR::HelpIndexer::setGenerating(bool on) { state().generating = on; }
void QOR::HelpIndexer::setIndexVersion(int version) { state().version = version; }

void QOR::HelpSearch::search(const QString& word, rsSearchResults& results, const QString&, bool, bool)
{
    if (m_withHelpIndex)
        rsHelpSearchEngines::addHits(rsHelpSearchEngines::Help, word, results);
}

QStringList QOR::HelpSearch::getTestSearchWords() { return state().words; }
void QOR::HelpSearch::setTestSearchWords(const QStringList& words) { state().words = words; }

QOR::SearchIndex::UnfavorableCombinations::UnfavorableCombinations(const QString& word)
{
    QStringList terms;
    for (const QString& t : word.toLower().split(QRegularExpression(QStringLiteral("\\s+")), QString::SkipEmptyParts))
        if (!terms.contains(t))
            terms << t;
    m_query = terms.join(QLatin1Char(' '));
}

rsSearchQueryParser::rsSearchQueryParser(const QString& query, int kind)
    : m_query(kind == 1 ? query.split(QLatin1Char(' '), QString::SkipEmptyParts).join(QStringLiteral(" AND ")) : query)
{
}

void rsHelpSearchEngines::setHits(Engine engine, const QString& word, const QList<rsSearchResult>& hits)
{
    state().hits[engine].insert(word, hits);
}

void rsHelpSearchEngines::reset() { state() = State(); }

void rsHelpSearchEngines::addHits(Engine engine, const QString& word, rsSearchResults& results)
{
    results.hits += state().hits[engine].value(word);
}
