// The help search-index test of the regression run: a private index below the application
// folder, every test search word through the four engines, the rendered blocks compared line by
// line with the reference that the developer command wrote beside the case.
#include "mainapp/testmode/venotest.h"
#include "mainapp/rsdromainwindow.h"
#include "kcore20/options/tellumarparameter.h"
#include "kcore20/program/project.h"
#include "kgui20/help/helpsearch.h"
#include "qorplatformapi512/applicationdirectories.h"
#include "qorplatformapi512/rslog.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace {
// Builds a fresh help index, renders one text block per search word and compares the blocks by
// position with those of a reference file. runHelpSearchIndexTest first points the static index
// path at its own folder, waits for a generation in progress, builds, searches, and deletes the
// index files before it reads the reference. Block layout and comparison depend on each other:
// word, hit count and hits are compared in that order, while the extra part is only logged. This
// marker ends each block and is what the reference is split at.
const QString HelpSearchWordEnd = QStringLiteral("[SEARCHWORDEND]");

struct HelpSearchWaitBound
{
    int intervalMs = 10000;
    int maxPolls = 30;   // five minutes
};
// One shared instance, so that setHelpSearchIndexWait changes the bound for the later runs in this
// process.
HelpSearchWaitBound& helpSearchWait()
{
    static HelpSearchWaitBound w;
    return w;
}

// The next line of a block, simplified, taken out of it; empty (block unchanged) when no line
// feed is left.
QString helpSearchNextLine(QString& block)
{
    const int nl = block.indexOf(QLatin1Char('\n'));
    if (nl < 0)
        return QString();
    // simplified drops the line end, a CR before it and leading tabs, and joins inner white space,
    // so such differences do not count. A last line without a line feed, such as the end marker,
    // is never returned.
    const QString line = block.left(nl + 1).simplified();
    block.remove(0, nl + 1);
    return line;
}

QString helpSearchExtraPart(const QString& block)
{
    // "[EXTRAEND]" does not contain "[EXTRA]" and stays in the part. A block without the marker
    // gives an empty text.
    QString part = block.split(QStringLiteral("[EXTRA]")).value(1);
    part.remove(HelpSearchWordEnd);
    return part;
}
} // namespace

// The values are used unchecked. With maxPolls at 0 the test gives up at once if a generation is
// running.
void setHelpSearchIndexWait(int intervalMs, int maxPolls)
{
    helpSearchWait().intervalMs = intervalMs;
    helpSearchWait().maxPolls = maxPolls;
}

// results must be empty on entry, since counting starts at 0. It still holds the hits afterwards,
// and the caller clears it before the next word.
QString renderHelpSearchBlock(const QString& word, rsSearchResults& results, bool withIndex)
{
    QString block = QStringLiteral("Searchword::%1\n").arg(word);
    QString extra;
    // Each engine's count is what it added to the shared hits: the total after it less the
    // total before it.
    int before = 0;
    // If the first engine leaves 4 hits and the second brings the total to 7, the second is
    // counted with 3. It must be called once after each engine, or the next count would include
    // two of them.
    auto added = [&results, &before]() {
        const int n = results.size() - before;
        before = results.size();
        return n;
    };
    if (withIndex) {
        rsIndexSearch().search(word, results, QString(), false, false);
        extra += QStringLiteral("\tDBINDEXCOUNT::%1\n").arg(added());
    }
    rsXmlSearch(false).search(word, results, QString(), false, false);
    extra += QStringLiteral("\tXMLINDEXCOUNT::%1\n").arg(added());
    rsDataSearch(false).search(word, results, QString(), false, false);
    extra += QStringLiteral("\tDATACOUNT::%1\n").arg(added());
    QOR::HelpSearch(true).search(word, results, QString(), false, false);
    extra += QStringLiteral("\tHELPINDEXCOUNT::%1\n").arg(added());
    block += QStringLiteral("Hits::%1\n").arg(results.size());
    // At most five hits are listed, the same limit the comparison uses. The ranking is part of the
    // line, so a changed ranking shows up as a changed hit.
    for (int i = 0; i < qMin(5, results.size()); ++i)
        block += QStringLiteral("Hit %1::%2 (%3) [HITEND]\n").arg(i + 1).arg(results.at(i).getTitle()).arg(results.at(i).getRanking());
    const QOR::SearchIndex::UnfavorableCombinations query(word);
    extra += QStringLiteral("\tQUERY::%1\n").arg(rsSearchQueryParser(query.query(), 1).getQuery(-1));
    block += QStringLiteral("[EXTRA]\n%1[EXTRAEND]\n").arg(extra) + HelpSearchWordEnd;
    return block;
}

// For a case /d/F.abc the file is named F.abc_searchRef.testref and lies in the test generation
// subfolder beside the case.
QString helpSearchReferencePath(const QString& caseFile)
{
    const QFileInfo fi(caseFile);
    return fi.path() + QDir::separator() + QOR_DevDirectories::getTestGenerationSubDir() + QDir::separator() + fi.fileName()
           + QStringLiteral("_searchRef.testref");
}

// Returns 1 when the test cannot be carried out: no case, an index that stays busy, or a missing
// or empty reference. Differences from the reference still return 0 and are found in the log only.
int runHelpSearchIndexTest(rsDroMainWindow* window, const TellumarParameter* params)
{
    const QString subcode = params ? params->get_subcode() : QString();
    const QString subMode = params ? params->getTestSubMode() : QString();
    const QStringList words = QOR::HelpSearch::getTestSearchWords();

    QOR::VenoHelp::getInstance()->setSearchStopped(false);
    const QString appDir = QCoreApplication::applicationDirPath();
    QOR::Help::setHelpDir(appDir);
    const QString name = subcode == QLatin1String("VELMO") ? QStringLiteral("HelpSearchIndexTestVelmoProgramData")
                                                          : QStringLiteral("HelpSearchIndexTestVenoProgramData");
    // The first arg replaces both %1 with the separator and the second fills in the name, which
    // gives "/name/" with a separator at each end.
    const QString folder = appDir + QStringLiteral("%1%2%1").arg(QDir::separator()).arg(name);
    // Has to come before indexfile() is asked for below, because that static call takes no folder.
    QOR::HelpIndexer::setPathToIndex(folder);
    rs_logInfo(subMode);

    const QString caseFile = window ? window->getFName(0) : QString();
    if (caseFile.isEmpty()) {
        rs_logFatalError(QStringLiteral("Es wurde kein Fall geladen!"));
        return 1;
    }

    {
        // The enclosing block destroys both indexers before the searches start.
        QOR::SearchXmlIndexer xml(folder);
        QOR::HelpIndexer help;
        const QString helpIndex = QOR::HelpIndexer::indexfile();
        const QString xmlIndex = xml.getIndexPath();
        rs_logInfo(QStringLiteral("Test-Index wird erstellt in\n%1\n%2").arg(helpIndex, xmlIndex));
        // A generation that does not end must not hold the run for ever.
        int polls = 0;
        while (QOR::HelpIndexer::isGenerating() || xml.isGenerating()) {
            // With the default bound there are 30 sleeps of 10 seconds, and the check after the
            // last one gives up.
            if (polls++ >= helpSearchWait().maxPolls) {
                rs_logFatalError(QStringLiteral("Der Test-Index wird seit %1 Sekunden von einer anderen Erstellung geschrieben; "
                                                "der Test wird abgebrochen.")
                                     .arg(qlonglong(helpSearchWait().intervalMs) * helpSearchWait().maxPolls / 1000));
                return 1;
            }
            QThread::msleep(ulong(helpSearchWait().intervalMs));
        }
        // Old files are removed only after the wait, so that they are not deleted under a
        // generation still writing them.
        QOR::HelpIndexer::deleteAllFilesFrom(helpIndex);
        QOR::IndexerBase::removeContainingFiles(xmlIndex);
        help.callIndexGeneration(true);
        xml.startGeneration();
    }

    QStringList testTexts;
    {
        const bool withIndex = QOR::Project::isModiActive(0x10035);
        rsSearchResults results;
        for (const QString& word : words) {
            testTexts << renderHelpSearchBlock(word, results, withIndex);
            results.clear();
        }
    }
    // The indexes are needed only for the searches; they go before any early end below.
    QOR::HelpIndexer::deleteAllFilesFrom(QOR::HelpIndexer::indexfile());
    // The earlier indexer is gone with its block, so a new one is made just to learn the path.
    QOR::HelpIndexer::deleteAllFilesFrom(QOR::SearchXmlIndexer(folder).getIndexPath());

    const QString refPath = helpSearchReferencePath(caseFile);
    QFile ref(refPath);
    if (!ref.open(QIODevice::ReadOnly)) {
        rs_logFatalError(QStringLiteral("%1\n=>%2").arg(QStringLiteral("Referenzdatei konnte nicht geöffnet werden!"), refPath));
        return 1;
    }
    QString remaining = QString::fromUtf8(ref.readAll());
    if (remaining.isEmpty()) {
        rs_logFatalError(QStringLiteral("Referenzdatei ist leer!"));
        return 1;
    }
    QStringList refBlocks;
    for (int i = 0; i < words.size(); ++i) {
        const int end = remaining.indexOf(HelpSearchWordEnd);
        // A reference with fewer blocks: the rest, then empty blocks, which compare as different.
        const int cut = end < 0 ? remaining.size() : end + HelpSearchWordEnd.size() + 1;
        refBlocks << remaining.left(cut);
        remaining.remove(0, cut);
    }

    for (int i = 0; i < words.size(); ++i) {
        QString t = testTexts.at(i);
        QString r = refBlocks.at(i);
        // Takes a line from both blocks even when they differ, which keeps the two in step.
        // Returns the test's line and whether the two are equal.
        auto comparePair = [&t, &r]() {
            const QString a = helpSearchNextLine(t);
            const QString b = helpSearchNextLine(r);
            rs_logInfo(QStringLiteral("%1 == %2").arg(a, b));
            return std::make_pair(a, a == b);
        };
        // Being a lambda, its returns end the comparison of this word only, and the extra parts
        // below are still logged.
        [&]() {
            if (!comparePair().second) {
                // A reference of other words or other hits is stale: the run fails until it is renewed.
                rs_logError(QStringLiteral("Suchwort stimmt nicht mit dem Suchwort im Referenzdokument überein!"));
                return;
            }
            const auto count = comparePair();
            if (!count.second) {
                rs_logError(QStringLiteral("Trefferanzahl hat sich geändert.\nGgfs. muss die Referenzdatei erneuert werden."));
                return;
            }
            // "Hits::12" gives 12 and so five hit lines to compare; "Hits::0" gives none. The
            // counts are equal at this point, so one number serves both blocks.
            const int n = count.first.section(QStringLiteral("::"), 1).toInt();
            for (int k = 0; k < qMin(n, 5); ++k)
                if (!comparePair().second)
                    rs_logWarning(QStringLiteral("Suchergebnis(-reihenfolge) hat sich geändert!"));
        }();
        rs_logInfo(QStringLiteral("\n[EXTRA SRC=TEST]\n%1\n[EXTRA SRC=REF]\n%2\n%3")
                       .arg(helpSearchExtraPart(t), helpSearchExtraPart(r), HelpSearchWordEnd));
    }
    return 0;
}
