// The help search-index test over 200 search words: building the private index (help pages and
// dialogs) timed apart from the searches and their rendering, then the writer of the reference
// and the whole test step (build, 200 searches, reading and comparing the reference).
#include "mainapp/rsdromainwindow.h"
#include "mainapp/testmode/venotest.h"
#include "kcore20/options/tellumarparameter.h"
#include "kcore20/program/project.h"
#include "kgui20/help/helpsearch.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/testflags.h"
#include "bench/benchkit.h"
#include <QDir>
#include <QElapsedTimer>
#include <QSet>
#include <cstdio>

namespace {
// 200 words: single terms of the help pages, pairs of them, and words without any hit.
QStringList benchWords()
{
    QStringList terms;
    QSet<QString> seen;
    for (const QOR::SearchIndexEntry& e : QOR::HelpIndexer::pageEntries())
        for (auto it = e.terms.cbegin(); it != e.terms.cend(); ++it)
            if (it.key().size() >= 5 && !seen.contains(it.key())) {
                seen.insert(it.key());
                terms << it.key();
            }
    terms.sort();
    QStringList words;
    for (int i = 0; words.size() < 150 && i < terms.size(); i += qMax(1, terms.size() / 150))
        words << terms.at(i);
    for (int i = 0; words.size() < 190 && i + 1 < words.size(); i += 3)
        words << words.at(i) + QLatin1Char(' ') + words.at(i + 1);
    for (int i = 0; words.size() < 200; ++i)
        words << QStringLiteral("unbekanntwort%1").arg(i);
    return words;
}
} // namespace

int main(int argc, char** argv)
{
    const benchkit::Start start(argc, argv);
    QOR::Project::setCurrentModi(0x1);
    rsDroMainWindow w;
    w.setFName(start.home() + QStringLiteral("/fall.tl20"));
    const QStringList words = benchWords();
    QOR::HelpSearch::setTestSearchWords(words);
    std::printf("Hilfeindex-Test über %d Suchwörter\n", int(words.size()));

    const QString folder = start.home() + QStringLiteral("/index/");
    QOR::HelpIndexer::setPathToIndex(folder);
    QElapsedTimer t;
    t.start();
    const bool helpBuilt = QOR::HelpIndexer().callIndexGeneration(true);
    const double helpMs = benchkit::msSince(t);
    t.restart();
    const bool xmlBuilt = QOR::SearchXmlIndexer(folder).startGeneration();
    const double xmlMs = benchkit::msSince(t);
    std::printf("  Indexaufbau: Hilfeseiten %.1f ms, Dialoge %.1f ms (%s)\n", helpMs, xmlMs,
                helpBuilt && xmlBuilt ? "erstellt" : "FEHLER");

    for (int round = 1; round <= 3; ++round) {
        t.restart();
        rsSearchResults results;
        int hits = 0;
        for (const QString& word : words) {
            renderHelpSearchBlock(word, results, true);
            hits += results.size();
            results.clear();
        }
        const double ms = benchkit::msSince(t);
        std::printf("  Suchen und Blöcke, Durchgang %d: %.1f ms gesamt, %.3f ms je Wort, %d Treffer\n", round, ms,
                    ms / words.size(), hits);
    }

    testkit::InteractionScript script;
    script.answerButton(0);
    t.restart();
    w.exportReferenzSearchResult();
    std::printf("  Referenz schreiben (Entwicklerbefehl): %.1f ms\n", benchkit::msSince(t));

    TellumarParameter params({QStringLiteral("tellumar"), QStringLiteral("-TEST=Regression"), QStringLiteral("-IOTEST"),
                              QStringLiteral("-SUBMODE=HelpSearchIndexTest")});
    QorPlatformApi::LogSink::clear();
    t.restart();
    const int fatal = runHelpSearchIndexTest(&w, &params);
    const double testMs = benchkit::msSince(t);
    std::printf("  ganzer Testschritt (Aufbau, Suchen, Vergleich): %.1f ms, %s, %d Warnungen\n", testMs,
                fatal ? "abgebrochen" : "beendet", int(QorPlatformApi::LogSink::texts(QorPlatformApi::LogSink::Warning).size()));
    QOR::HelpIndexer::setPathToIndex(QString());
    return fatal;
}
