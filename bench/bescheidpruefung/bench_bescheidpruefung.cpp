// Builds the check document once over a definition of 600 lines (in 60 title groups), a notice
// data element of 1,000 variables with 150 deviations and a check-text table of 2,000 rows, and
// prints the time and the size of the document. Arguments: lines variables deviations rows.
#include "inc/repdef/repdefsp.h"
#include "kbae20/bds003_.h"
#include "kcore20/casefile/projektindex.h"
#include "qorplatformapi512/applicationdirectories.h"
#include "kcore20/data/vezave.h"
#include "services/bescheidpruefung/core/bescheidpruefungcore.h"
#include "services/bescheidpruefung/core/bescheidpruefungwizarddata.h"
#include "testkit/testkit.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

namespace {
// Generates a definition and a check-text table in a temporary resource folder, fills the notice
// element of the active case to match, and times a single build of the check document from them.
// Definition lines, text rows and notice items are joined only by the variable names they share,
// so all three have to take them from the same helper. The resource folder is set first and has to
// outlive the build. Counting the lines to check happens after the clock is read.
void write(const QString& path, const QString& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(text.toUtf8());
}

QString name(int i) { return QStringLiteral("bench_v%1").arg(i); }
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The arguments go by position: to set the number of rows, the three before it have to be
    // given too.
    const int lines = argc > 1 ? atoi(argv[1]) : 600;
    const int variables = argc > 2 ? atoi(argv[2]) : 1000;
    const int deviations = argc > 3 ? atoi(argv[3]) : 150;
    const int rows = argc > 4 ? atoi(argv[4]) : 2000;
    repdefLinkHook();
    testkit::TempHome home;
    // The folder is removed when this object is destroyed, so it stays in main's scope until the
    // document is built.
    QTemporaryDir rsc;
    QOR_ApplicationDirectories::setResourceDir(rsc.path());

    QString def = QStringLiteral("<vezavebescheidpruefung><maintitlegroup><line style=\"maintitle\"><text>Bescheid</text></line>"
                                 "</maintitlegroup>");
    // Whole groups only: 605 lines give 60 groups and so 600 lines.
    const int groups = lines / 10;
    for (int g = 0; g < groups; ++g) {
        // The group takes variable g, which is also used by a line: group 3 and the fourth line of
        // group 0 both show bench_v3. %2 stands twice and both places get the group number, which
        // the lines' group attribute has to repeat.
        def += QStringLiteral("<titlegroup var=\"%1\"><text>Gruppe %2</text><sumtext>Summe</sumtext><lines>"
                              "<conditiongroup name=\"g%2\"><condition>Mann0_Frau1 == 0</condition></conditiongroup>")
                   .arg(name(g))
                   .arg(g);
        for (int l = 0; l < 10; ++l) {
            const int v = (g * 10 + l) % variables;
            def += QStringLiteral("<line var=\"%1\" group=\"g%3\"><condition>1</condition><text>Zeile %2</text></line>")
                       .arg(name(v))
                       .arg(v)
                       .arg(g);
        }
        def += QStringLiteral("</lines></titlegroup>");
    }
    def += QStringLiteral("</vezavebescheidpruefung>");
    write(rsc.path() + "/def/vezavebescheidpruefung.xml", def);

    QString table = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><resources><table name=\"Bescheidpruefungstexte\">");
    // The first four rows hold the default texts, the others go round the variables: with 1,000
    // variables, row 4 and row 1004 both belong to bench_v4. Every third row has the condition 1,
    // the rest an empty one.
    for (int r = 0; r < rows; ++r)
        table += QStringLiteral("<row><field name=\"var\">%1</field><field name=\"condition\">%2</field><field name=\"text\">Grund %3 "
                                "der Abweichung</field><field name=\"schlagwort\">S%3</field><field name=\"mbid\"></field></row>")
                     .arg(r < 4 ? QStringList{"Default_ZuGunsten", "Default_ZuUnGunsten", "Default_ZuGunstenGering",
                                              "Default_ZuUnGunstenGering"}[r]
                                : name(r % variables))
                     .arg(r % 3 == 0 ? QStringLiteral("1") : QString())
                     .arg(r);
    table += QStringLiteral("</table><table name=\"DialogEinsprung_Vezavebescheid\"></table></resources>");
    write(rsc.path() + "/kanl20.rsc", table);

    Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    // The cast gives null if the element is missing or of another type; the bench then ends with
    // 1, as there is nothing to fill.
    auto* e = dynamic_cast<Bds003_*>(v->GetDB(QStringLiteral("Losst_[M]\\Bds003_[0]")));
    if (!e) {
        std::printf("kein Bescheidelement\n");
        return 1;
    }
    // Spreads the deviations over the variables: 1000 / 150 gives a step of 6. The inner qMax
    // avoids a division by zero when no deviations are wanted, the outer one keeps the step at 1
    // when more are wanted than there are variables.
    const int step = qMax(1, variables / qMax(1, deviations));
    for (int i = 0; i < variables; ++i) {
        const QString n = name(i);
        {
            // The number of existing children serves as the next index, so each item is added
            // behind the last.
            BescheidPosten p(e->createChild(QStringLiteral("Bdsp001_"), e->childrenNamed(QStringLiteral("Bdsp001_")).size(), 0, QString(), false));
            // With step 6 there are 167 multiples below 1,000; the second test stops after 150,
            // the last at i = 894.
            const bool dev = i % step == 0 && i / step < deviations;
            p.set("name", DatenTyp(n));
            p.set("titel", DatenTyp(n));
            p.set("vorhanden", DatenTyp::fromBool(true));
            // Amounts are in cents: a deviating item has 105000 against the program's 100000, and
            // differenz and relevanz below have to carry the same 5000.
            p.set("bescheid", DatenTyp(EuroType::fromCent(100000 + (dev ? 5000 : 0))));
            p.set("programm", DatenTyp(EuroType::fromCent(100000)));
            // Every seventh item has a different orgwert, whether it deviates or not; i = 42 is
            // both.
            p.set("orgwert", DatenTyp(EuroType::fromCent(i % 7 == 0 ? 90000 : 100000)));
            p.set("differenz", DatenTyp(EuroType::fromCent(dev ? 5000 : 0)));
            p.set("relevanz", DatenTyp(EuroType::fromCent(dev ? 5000 : 0)));
            p.set("klasse", DatenTyp(dev ? 2 : 0));
            p.set("status", DatenTyp(1));
            p.set("gelesen", DatenTyp::fromBool(i % 2 == 0));
        }
    }

    QOR::BescheidpruefungWizardData data;
    data.setBesitzer(QorServices::BesitzerStpfl);
    // The core gets the same owner as the wizard data above.
    QOR::BescheidpruefungCore core(&data, QorServices::BesitzerStpfl);
    QString json;
    QMap<int, QVector<QOR::BescheidpruefungLine>> views;
    QVector<QOR::BescheidpruefungLine> changed;
    QElapsedTimer t;
    // Started after the core is constructed, so the figure covers the document build alone.
    t.start();
    core.createBescheidpruefungDocument(json, false, views, changed);
    const qint64 ms = t.elapsed();
    int checks = 0;
    // If the map has no entry for Alles, value() gives an empty list and the count stays 0.
    for (const QOR::BescheidpruefungLine& l : views.value(QOR::BescheidpruefungCore::Alles))
        checks += l.isCheckLine() ? 1 : 0;
    std::printf("definition lines %d, variables %d, deviations %d, text rows %d\n", lines, variables, deviations, rows);
    std::printf("document build: %lld ms, %d lines in Alles (%d to check), %d changed, %lld KB JSON\n", ms,
                views.value(QOR::BescheidpruefungCore::Alles).size(), checks, changed.size(), qint64(json.size() / 1024));
    return 0;
}
