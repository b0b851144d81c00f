/*
 * Qt Test cases that follow the web statistics from single JSON case files to the finished HTML
 * report. Cases come from fixtures or from JSON written into a CaseFolder, are read by
 * readCaseStatisticJson or addCase, and are totalled by evaluateDialogStatistics before the
 * results or the page are compared. FixtureNavigation and RecordingProgress implement the
 * navigation and progress interfaces and log their calls, so the order of calls is tested as well.
 * Both must be set on the WebStatisticData before evaluateDialogStatistics, because the titles and
 * the progress calls checked here arise in that step.
 */
#include "casefilegenerator.h"

#include "webstatistic/webstatisticdata.h"
#include "webstatistic/webstatisticutil.h"

#include <QtTest>

using wstest::CaseFolder;
using webstat::EuroType;

namespace {
// The root of the test data comes from the environment. With TELLUMAR_TESTDATA unset the variable
// reads as empty and the path starts at "/webstatistic/".
QString fixture(const QString &name)
{
    return qEnvironmentVariable("TELLUMAR_TESTDATA") + QStringLiteral("/webstatistic/") + name;
}

// A file that cannot be opened gives the same empty array as an empty file. A missing fixture
// therefore shows up later, as an empty node list or as a page that differs from its golden file.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray json(const QJsonObject &o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// Navigation nodes from a fixture array; "$NAME" in a title expands to "Max", and every
// expansion is recorded.
struct FixtureNavigation : WebStatisticNavigation
{
    QJsonArray nodes;
    // Holds the paths handed to expandTitle, not the titles, in call order.
    QStringList expanded;
    // One text per interface call in order, except for expandTitle, which writes to expanded.
    QStringList calls;
    // When set, the list-box list ends with a truncated JSON object that no parser accepts.
    bool brokenNode = false;

    explicit FixtureNavigation(const QString &file)
    {
        nodes = QJsonDocument::fromJson(readBytes(file)).array();
    }
    QStringList getDBPathList(const QString &start, bool listBox, bool recursive) override
    {
        // The flags are logged as 1 or 0, and an empty start leaves two spaces, hence "list  0 1"
        // in the expected calls.
        calls << QStringLiteral("list %1 %2 %3").arg(start).arg(listBox).arg(recursive);
        QStringList out;
        for (const QJsonValue &v : nodes) {
            // A plain string in the array counts as "not a list box": toObject() gives an empty
            // object for it, so its nodetype is empty.
            const bool isListBox = v.toObject().value("nodetype").toString() == QLatin1String("NNT_LISTBOXELEMENT");
            if (isListBox != listBox)
                continue;
            // Each entry has to be JSON text of its own, so objects are serialised again and
            // strings get their quotes back.
            out << (v.isObject() ? QString::fromUtf8(json(v.toObject()))
                                 : QStringLiteral("\"") + v.toString() + QStringLiteral("\""));
        }
        if (brokenNode && listBox)
            out << QStringLiteral("{\"nodetype\": ");
        return out;
    }
    void beginTitles() override { calls << QStringLiteral("begin"); }
    void endTitles() override { calls << QStringLiteral("end"); }
    QString expandTitle(const QString &pfad, const QString &title) override
    {
        expanded << pfad;
        return QString(title).replace(QStringLiteral("$NAME"), QStringLiteral("Max"));
    }
};

struct RecordingProgress : WebStatisticProgress
{
    QStringList calls;
    void start(const QString &text, int from, int to, bool a, bool b) override
    {
        calls << QStringLiteral("start %1 %2 %3 %4 %5").arg(text).arg(from).arg(to).arg(a).arg(b);
    }
    // Consecutive steps merge into one entry with their sum, so step(1) called eleven times reads
    // "step 11". The tests thus fix the total and not the step size. mid(5) skips the "step "
    // prefix; a start or close in between begins a new entry.
    void step(int n) override
    {
        if (!calls.isEmpty() && calls.last().startsWith(QLatin1String("step ")))
            calls.last() = QStringLiteral("step %1").arg(calls.last().mid(5).toInt() + n);
        else
            calls << QStringLiteral("step %1").arg(n);
    }
    void close() override { calls << QStringLiteral("close"); }
};

const QStringList kFlatFiles = {QStringLiteral("fall1.json"), QStringLiteral("fall2.json"),
                                QStringLiteral("fall3.json"), QStringLiteral("fall4.json"),
                                QStringLiteral("fall5_kaputt.json")};

// Returns the first match, or nullptr if the path is not listed. The pointer refers into the
// vector, so it is good only until the list changes.
const WebStatisticEntry *byPfad(const std::vector<WebStatisticEntry> &list, const QString &pfad)
{
    for (const WebStatisticEntry &e : list)
        if (e.pfad == pfad)
            return &e;
    return nullptr;
}
} // namespace

class TstWebStatisticAnalysis : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs a slot once for each row of the slot with the same name plus "_data". QFETCH
    // finds a column by its name and needs the exact type given to addColumn.
    void moneyTexts_data();
    void moneyTexts();
    void bescheidSaldo_data();
    void bescheidSaldo();
    void readDefaultsAndPaths();
    void unreadableFilesChangeNothing();
    void amountBlock();
    void aggregateCounts();
    void openCountsDoNotWrap();
    void dialogStatistics();
    void verlaufChain();
    void brokenNavigationSkipsTitles();
    void fillArgsOnePass_data();
    void fillArgsOnePass();
    void goldenPage_data();
    void goldenPage();
};

void TstWebStatisticAnalysis::moneyTexts_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<qint64>("cents");
    // German notation: the dot groups thousands and the comma starts the cents, so "1.234,56 €"
    // becomes 123456 cents.
    QTest::newRow("grouped with euro sign") << QJsonValue("1.234,56 €") << qint64(123456);
    QTest::newRow("negative") << QJsonValue("-89,10") << qint64(-8910);
    QTest::newRow("empty") << QJsonValue("") << qint64(0);
    QTest::newRow("letters") << QJsonValue("abc") << qint64(0);
    QTest::newRow("number instead of text") << QJsonValue(12.5) << qint64(0);
}

void TstWebStatisticAnalysis::moneyTexts()
{
    QFETCH(QJsonValue, value);
    QFETCH(qint64, cents);
    CaseFolder folder;
    const QString path = folder.addRaw("a.json", json({{"NachzahlungErstattung", value}}));
    const WebStatisticFlatCase c = readCaseStatisticJson(path);
    QCOMPARE(c.dateipfad, path);
    QCOMPARE(c.NachzahlungErstattung.cents(), cents);
    // In this flat reader even unusable input yields a set amount of zero. WebStatisticCase
    // differs: there a JSON number leaves the amount empty.
    QVERIFY(!c.NachzahlungErstattung.isEmpty());
}

void TstWebStatisticAnalysis::bescheidSaldo_data()
{
    QTest::addColumn<QString>("veranlagung");
    QTest::addColumn<int>("land");
    QTest::addColumn<qint64>("cents");
    // The sign is turned round and church tax reduces the amount: -(100 + 50 - 12) = -138.00. In
    // state 2 the 12 is left out, giving -150.00. The separate row also takes off the spouse's 5,
    // giving -133.00, and the basic row is -(100 - 12) = -88.00.
    QTest::newRow("joint, state 1 adds church tax") << "ZUSAMMENVERANLAGUNG" << 1 << qint64(-13800);
    QTest::newRow("joint, state 2") << "ZUSAMMENVERANLAGUNG" << 2 << qint64(-15000);
    QTest::newRow("separate, state 1") << "EINZELVERANLAGUNG" << 1 << qint64(-13800 + 500);
    QTest::newRow("basic ignores the spouse") << "" << 1 << qint64(-10000 + 1200);
}

void TstWebStatisticAnalysis::bescheidSaldo()
{
    QFETCH(QString, veranlagung);
    QFETCH(int, land);
    QFETCH(qint64, cents);
    CaseFolder folder;
    // The spouse's church tax flag is true for the separate and the basic row and false for the
    // joint ones. The basic row thus proves that the spouse's amounts are ignored even with the
    // flag set.
    const QJsonObject o{{"Veranlagung", veranlagung},
                        {"BundeslandVezavepflichtiger", land},
                        {"BundeslandEhepartner", 1},
                        {"BescheidWertVezavepflichtiger", "100"},
                        {"BescheidWertEhepartner", "50"},
                        {"KirchenvezavepflichtVezavepflichtiger", true},
                        {"KirchenvezaveVezavepflichtiger", "12"},
                        {"KirchenvezavepflichtEhepartner", veranlagung == QLatin1String("EINZELVERANLAGUNG") || veranlagung.isEmpty()},
                        {"KirchenvezaveEhepartner", "5"}};
    QCOMPARE(readCaseStatisticJson(folder.addRaw("a.json", json(o))).bescheidSaldo.cents(), cents);
}

void TstWebStatisticAnalysis::readDefaultsAndPaths()
{
    // This fixture still counts as read, since its path is set, but its fields keep their
    // defaults, such as 17 for the state.
    const WebStatisticFlatCase array = readCaseStatisticJson(fixture("flat/fall4.json"));
    QVERIFY(!array.dateipfad.isEmpty());
    QCOMPARE(array.BundeslandVezavepflichtiger, 17);
    QCOMPARE(array.Veranlagung, QString());
    QCOMPARE(array.NachzahlungErstattung.cents(), qint64(0));

    CaseFolder folder;
    // 2.5 is no whole number and must read as 0. The 7 among the paths checks an entry that is not
    // text.
    const QJsonObject o{{"AnzahlFallGeoeffnet", 2.5},
                        {"GefuellteDatenpfade",
                         QJsonArray{"Ki_[M]\\Kind0001_{3@2}", "Ki_[M]\\Kind0001_{4}", "Vv_[F]\\Vv0001_", 7,
                                    "Vv_[M]\\Vv0001_"}}};
    const WebStatisticFlatCase c = readCaseStatisticJson(folder.addRaw("b.json", json(o)));
    QCOMPARE(c.AnzahlFallGeoeffnet, 0);
    // Any index in braces becomes {1@1}, so {3@2} and {4} fall together into one path. The 7 turns
    // into an empty path instead of being dropped, and the first occurrence decides the order.
    QCOMPARE(c.normiertePfade, QStringList({"Ki_[M]\\Kind0001_{1@1}", "Vv_[F]\\Vv0001_", "", "Vv_[M]\\Vv0001_"}));
    // Elements are counted before duplicates are removed, by the last path part without its index:
    // two child entries give 2 although one normalised path is left.
    QCOMPARE(c.elementAnzahl.value("Kind0001_"), 2);
    QCOMPARE(c.elementAnzahl.value("Vv0001_"), 2);
    QVERIFY(c.hatImmobilien);
    QVERIFY(!c.hatNichtselbstaendig);

    WebStatisticData d;
    d.addCase(c);
    // The case lists the path once with [F] and once with [M]. addCase books both under [M], which
    // makes 2.
    QCOMPARE(d.datenpfade.value("Vv_[M]\\Vv0001_"), 2);
    QCOMPARE(d.datenpfade.value(QString()), 1);
}

void TstWebStatisticAnalysis::unreadableFilesChangeNothing()
{
    WebStatisticData d;
    QVERIFY(!d.addCase(fixture("flat/fall5_kaputt.json")));
    QVERIFY(!d.addCase(fixture("flat/gibtesnicht.json")));
    QCOMPARE(d.anzahlFaelle, 0);
    d.evaluateDialogStatistics();
    // With no case added the average has to stay 0.0 rather than come from a division by zero.
    QCOMPARE(d.durchschnittFallGeoeffnet, 0.0);
    QVERIFY(d.datenpfadListe.empty());
}

void TstWebStatisticAnalysis::amountBlock()
{
    WebStatisticAmountBlock b;
    // The values sit on the limits: 0 counts as a refund, and 50 belongs to the "Ueber50" counters
    // while 49.99 does not. Payments are kept as positive amounts, so -70 is the highest and -20
    // the lowest.
    for (double a : {30.0, 10.0, 80.0, 0.0, 50.0, 49.99, -20.0, -70.0, -50.0})
        b.add(EuroType(a));
    QCOMPARE(b.hoechsteErstattung.cents(), qint64(8000));
    QCOMPARE(b.niedrigsteErstattung.cents(), qint64(0));
    QCOMPARE(b.summeErstattung.cents(), qint64(21999));
    QCOMPARE(b.anzahlErstattung, 6);
    QCOMPARE(b.anzahlErstattungUeber50, 2);
    QCOMPARE(b.hoechsteNachzahlung.cents(), qint64(7000));
    QCOMPARE(b.niedrigsteNachzahlung.cents(), qint64(2000));
    QCOMPARE(b.summeNachzahlung.cents(), qint64(14000));
    QCOMPARE(b.anzahlNachzahlungUeber50, 2);
    QCOMPARE(b.summeGesamt.cents(), qint64(21999 - 14000));
    b.evaluate(9);
    // The total is 219.99 - 140.00 = 79.99; over 9 cases that is 8.887..., rounded to 889 cents.
    // The refund average divides by the 6 refunds instead: 21999 / 6 = 3666.5, rounded up to 3667.
    QCOMPARE(b.durchschnittGesamt.cents(), qint64(889));
    QCOMPARE(b.durchschnittErstattung.cents(), qint64(3667));

    WebStatisticAmountBlock empty;
    // Without any amount the lowest refund must still print as zero, not as some start value of
    // the minimum search.
    empty.evaluate(0);
    QCOMPARE(WebStatisticUtil::money(empty.niedrigsteErstattung), QStringLiteral("0,00"));
}

void TstWebStatisticAnalysis::aggregateCounts()
{
    CaseFolder folder;
    WebStatisticData d;
    for (int i = 0; i < 10; ++i) {
        // Odd i makes a joint case and even i a separate one, five of each. The first four are
        // submitted and the first two also carry the spouse's KXA flag, which gives 40 and 20
        // percent of ten.
        QJsonObject o{{"Veranlagung", i % 2 ? "ZUSAMMENVERANLAGUNG" : "EINZELVERANLAGUNG"},
                      {"BescheidAbgerufen", true},
                      {"BescheidWert0680000853Ehepartner", "5"},
                      {"AnzahlBuchungenVerwendet", 5}};
        if (i < 4)
            o.insert("Abgegeben", true);
        if (i < 2)
            o.insert("AbgegebenKXAEhepartner", true);
        QVERIFY(d.addCase(folder.addRaw(QStringLiteral("f%1.json").arg(i), json(o))));
    }
    d.evaluateDialogStatistics();
    QCOMPARE(d.prozentAbgegeben, 40.0);
    QCOMPARE(d.prozentAbgabeKXA, 20.0);
    QCOMPARE(d.anzahlAbgabeKXAEhepartner, 2);
    QCOMPARE(d.prozentAbgabeElster, 0.0);
    QCOMPARE(d.werte0680000853Ehepartner.value("5"), 5);  // the separate cases only
    // Each case brings 5 used bookings, but that number alone neither makes it a case with
    // bookings nor enters the sum.
    QCOMPARE(d.anzahlMitBuchungen, 0);
    QCOMPARE(d.summeBuchungenVerwendet, qint64(0));
}

void TstWebStatisticAnalysis::openCountsDoNotWrap()
{
    CaseFolder folder;
    WebStatisticData d;
    // Two cases at the largest 32-bit int add up to 4294967294, so the sum needs a wider type for
    // the average to come out as 2147483647.
    for (int i = 0; i < 2; ++i)
        d.addCase(folder.addRaw(QStringLiteral("f%1.json").arg(i), json({{"AnzahlFallGeoeffnet", 2147483647}})));
    d.evaluateDialogStatistics();
    QVERIFY(d.buildAnalysisReportHtml(0).contains(
        QStringLiteral("<tr><td>Fall durchschnittlich geöffnet</td><td>2147483647.00</td></tr>")));
}

void TstWebStatisticAnalysis::dialogStatistics()
{
    WebStatisticData d;
    for (const QString &f : kFlatFiles)
        d.addCase(fixture("flat/" + f));
    FixtureNavigation nav(fixture("navigation.json"));
    RecordingProgress progress;
    d.setNavigation(&nav);
    d.setFortschritt(&progress);
    d.evaluateDialogStatistics();

    QCOMPARE(d.anzahlFaelle, 4);
    // Four phases, each closed before the next starts, and in each one the steps add up to the
    // upper bound given to start.
    QCOMPARE(progress.calls, QStringList({"start Statistikauswertung . . . 1 11 1 1", "step 11", "close",
                                          "start Navigation aufbereiten . . . 1 2 1 1", "step 2", "close",
                                          "start Dialogstatistik anhand der Navigation . . . 1 11 1 1", "step 11",
                                          "close", "start Dialogverlauf erstellen . . . 1 8 1 1", "step 8",
                                          "close"}));
    // The nodes that are no list boxes are fetched first, then the list boxes. Titles are expanded
    // within one begin/end pair.
    QCOMPARE(nav.calls, QStringList({"list  0 1", "list  1 1", "begin", "end"}));

    // Sorted by count; equal counts by path.
    QCOMPARE(d.datenpfadListe.front().pfad, QStringLiteral("Ea_[M]\\Ea0001_"));
    QCOMPARE(d.datenpfadListe.front().anzahl, 4);
    QCOMPARE(d.summeDatenpfade, qint64(12));
    const WebStatisticEntry *ea = byPfad(d.datenpfadListe, "Ea_[M]\\Ea0001_");
    QCOMPARE(ea->titel, QStringLiteral("Arbeitslohn von $NAME"));
    QCOMPARE(ea->titelErsetzt, QStringLiteral("Arbeitslohn von Max"));
    const WebStatisticEntry *kind = byPfad(d.datenpfadListe, "Ki_[M]\\Kind0001_{1@1}");
    QCOMPARE(kind->titel, QStringLiteral("Kind"));
    // Only titles with a macro are expanded.
    QCOMPARE(nav.expanded, QStringList({"Ea_[M]\\Ea0001_", "So_[M]\\So0001_<script>"}));

    // Node conditions: the planning and the mini node are no dialogs; a name stands once.
    QStringList ungefuellt;
    for (const WebStatisticEntry &e : d.nichtGefuellteDialoge)
        ungefuellt << e.name + "=" + e.titel;
    QCOMPARE(ungefuellt, QStringList({"Aa0009_=Anlage A", "Zz0001_=<b>Zins & Co</b> %2"}));
    // Seven dialogs with cases and the two unfilled ones above match the nine possible dialogs.
    QCOMPARE(d.dialogFaelleListe.size(), size_t(7));
    QCOMPARE(d.anzahlMoeglicheDialoge, 9);
    QCOMPARE(d.dialogFaelleListe.front().name, QStringLiteral("Ea0001_"));
    QCOMPARE(d.dialogFaelleListe.front().titel, QStringLiteral("Arbeitslohn von $NAME"));
}

void TstWebStatisticAnalysis::verlaufChain()
{
    WebStatisticData d;
    d.addCase(fixture("flat/fall1.json"));
    FixtureNavigation nav(fixture("navigation.json"));
    d.setNavigation(&nav);
    d.evaluateDialogStatistics();
    // The chain runs from the outer dialog to the inner one: the entry for the longer path starts
    // with the title of its parent path.
    QCOMPARE(byPfad(d.datenpfadListe, "Ki_[M]\\Kind0001_{1@1}\\Kd0002_")->verlauf,
             QStringLiteral("Kind > Kinderbetreuung"));
    QCOMPARE(byPfad(d.datenpfadListe, "Ki_[M]\\Kind0001_{1@1}")->verlauf, QStringLiteral("Kind"));
    QCOMPARE(byPfad(d.datenpfadListe, "Vv_[M]\\Vv0001_")->verlauf, QString());
}

void TstWebStatisticAnalysis::brokenNavigationSkipsTitles()
{
    WebStatisticData d;
    d.addCase(fixture("flat/fall1.json"));
    FixtureNavigation nav(fixture("navigation.json"));
    nav.brokenNode = true;
    d.setNavigation(&nav);
    d.evaluateDialogStatistics();
    // One unreadable node rejects the navigation as a whole. Both lists are still fetched, but
    // begin and end are not called and no titles or unfilled dialogs appear, not even from the
    // intact nodes.
    QCOMPARE(nav.calls, QStringList({"list  0 1", "list  1 1"}));
    QVERIFY(d.nichtGefuellteDialoge.empty());
    QCOMPARE(d.anzahlMoeglicheDialoge, 0);
    for (const WebStatisticEntry &e : d.datenpfadListe)
        QVERIFY(e.verlauf.isEmpty() && e.titel.isEmpty());
}

void TstWebStatisticAnalysis::fillArgsOnePass_data()
{
    QTest::addColumn<QString>("tmpl");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("filled");
    QTest::newRow("in order") << "<%1|%2>" << QStringList{"a", "b"} << "<a|b>";
    QTest::newRow("gap takes the next argument") << "%1-%4" << QStringList{"x", "y"} << "x-y";
    // Inserted text must not be scanned again. Chained QString::arg calls would turn "%1 %2" into
    // "%2 %2" and then into "b b".
    QTest::newRow("argument holding a placeholder") << "%1 %2" << QStringList{"%2", "b"} << "%2 b";
    QTest::newRow("percent sign without digit") << "%1 (%2 %)" << QStringList{"3", "50.00"} << "3 (50.00 %)";
    QTest::newRow("missing argument stays") << "%1 %2" << QStringList{"a"} << "a %2";
}

void TstWebStatisticAnalysis::fillArgsOnePass()
{
    QFETCH(QString, tmpl);
    QFETCH(QStringList, args);
    QFETCH(QString, filled);
    QCOMPARE(WebStatisticUtil::fillArgs(tmpl, args), filled);
}

void TstWebStatisticAnalysis::goldenPage_data()
{
    QTest::addColumn<bool>("mitFaellen");
    QTest::addColumn<QString>("golden");
    QTest::newRow("fixture cases") << true << "analyse.html";
    QTest::newRow("no cases") << false << "analyse_leer.html";
}

void TstWebStatisticAnalysis::goldenPage()
{
    QFETCH(bool, mitFaellen);
    QFETCH(QString, golden);
    WebStatisticData d;
    FixtureNavigation nav(fixture("navigation.json"));
    d.setNavigation(&nav);
    if (mitFaellen) {
        for (const QString &f : kFlatFiles)
            d.addCase(fixture("flat/" + f));
    }
    d.evaluateDialogStatistics();
    const QString page = d.buildAnalysisReportHtml(90);
    QVERIFY(!page.contains(QLatin1Char('\n')));
    // Trimming lets the golden file end with a line break although the page itself may not contain
    // one.
    const QString expected = QString::fromUtf8(readBytes(fixture(golden))).trimmed();
    if (page != expected) {
        // On a difference the actual page goes to the temp directory under the golden file's name,
        // ready to be compared. QFAIL then leaves the function, so the checks below run only on a
        // matching page.
        QFile out(QDir::temp().filePath(golden));
        if (out.open(QIODevice::WriteOnly))
            out.write(page.toUtf8());
        QFAIL(qPrintable(QStringLiteral("page differs from %1; written to %2").arg(golden, out.fileName())));
    }
    if (mitFaellen) {
        // Texts from the files and the navigation show literally.
        QVERIFY(page.contains(QStringLiteral("<td>&lt;script&gt;&amp;amp;%2</td>")));
        // The %2 comes from a path in the data and has to survive the filling of the templates,
        // while the & is escaped.
        QVERIFY(page.contains(QStringLiteral("So_[M]\\So0002_%2&amp;")));
        QVERIFY(page.contains(QStringLiteral("&lt;b&gt;Zins &amp; Co&lt;/b&gt; %2")));
        // This also binds the template: the page may not contain a plain script tag of its own.
        QVERIFY(!page.contains(QStringLiteral("<script>")));
    }
}

// Runs the tests with a QCoreApplication, so no display is needed. The Q_OBJECT class is defined
// in a .cpp, so its moc output has to be included after it.
QTEST_GUILESS_MAIN(TstWebStatisticAnalysis)
#include "tst_webstatisticanalysis.moc"
