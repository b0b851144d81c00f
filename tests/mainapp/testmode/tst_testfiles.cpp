// Reference and generated files of the regression tests, the verify lines, the key-value
// reader, the VaSt deletion test and the list writers.
#include "mainapp/testmode/venotest.h"
#include "mainapp/rsdromainwindow.h"
#include "kcore20/options/rsoptionsdict.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "QorSdkCore/osversioninfo.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/casefile/dateifabrik.h"
#include "kcore20/text/datehelper.h"
#include "kcore20/data/vezave.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/testflags.h"
#include "testkit/testkit.h"
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <QtTest>

using QorPlatformApi::LogSink;

namespace {
// A failed QVERIFY returns from this helper only, so the calling test is marked as failed but runs
// on. The file is closed when f goes out of scope, so the code under test finds the full text.
void writeText(const QString& path, const QString& text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}
// A file that cannot be opened yields the marker "<fehlt>", while an empty file yields an empty
// string. Rows can therefore expect a missing file and an empty one as different results.
QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<fehlt>");
}
QStringList levels() { return testkit::logLevels(); }
} // namespace

// The tests call the free functions of the regression test directly, mostly with files written to
// a temporary home, and compare the files and log afterwards. LogSink is shared by the whole
// process, so it is cleared before the step whose messages are judged. Data tables hold the cases;
// their expected log lines are short forms with a level letter in front.
class TestTestFiles : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and each data row, so values set in the active project by one
    // row are not seen by the next.
    void init() { testkit::freshIncomeTaxCase(); }

    // ref: the reference text ("<fehlt>": no file). Expected: the reference afterwards, whether
    // the generated file was written, and the levels logged (W warning, E error).
    void lineReference_data()
    {
        QTest::addColumn<QString>("ref");
        QTest::addColumn<QStringList>("generated");
        QTest::addColumn<bool>("create");
        QTest::addColumn<bool>("recreate");
        QTest::addColumn<QString>("refAfter");
        QTest::addColumn<bool>("generatedWritten");
        QTest::addColumn<QString>("logged");
        const QStringList ab{"b=2", "a=1"};
        // Order and blank lines do not count: "b=2", "a=1" matches the reference. As that is
        // already sorted, its text stays untouched, blank line included, and no generated file is
        // written.
        QTest::newRow("equal, permuted and blank lines") << "a=1\n\nb=2\n" << ab << false << false << "a=1\n\nb=2\n" << false << "";
        // The content matches but the reference is out of order, so it is rewritten sorted with
        // one warning. This happens with both flags off.
        QTest::newRow("unsorted equal is re-sorted") << "b=2\na=1\n" << ab << false << false << "a=1\nb=2\n" << false << "W";
        QTest::newRow("missing, no flag") << "<fehlt>" << ab << false << false << "<fehlt>" << true << "W W";
        QTest::newRow("missing, create") << "<fehlt>" << ab << true << false << "a=1\nb=2\n" << true << "W W";
        // The create flag covers a missing reference only. An existing one that differs is kept
        // and reported as an error; replacing it takes the recreate flag, as in the next row.
        QTest::newRow("different, create only") << "a=1\nb=3\n" << ab << true << false << "a=1\nb=3\n" << true << "E";
        QTest::newRow("different, recreate") << "a=1\nb=3\n" << ab << false << true << "a=1\nb=2\n" << true << "W";
        QTest::newRow("both empty, file exists") << "" << QStringList{} << false << false << "" << false << "";
        // A missing reference is not the same as an empty one. Even with nothing generated, the
        // file is created empty and both warnings appear, whereas the row before stays silent.
        QTest::newRow("both empty, no file, create") << "<fehlt>" << QStringList{} << true << false << "" << true << "W W";
    }
    void lineReference()
    {
        QFETCH(QString, ref);
        QFETCH(QStringList, generated);
        QFETCH(bool, create);
        QFETCH(bool, recreate);
        QFETCH(QString, refAfter);
        QFETCH(bool, generatedWritten);
        QFETCH(QString, logged);
        testkit::TempHome home;
        const QString refPath = home.path() + "/ref.txt", genPath = home.path() + "/gen.txt";
        // For the marker no file is made at all; writing it would turn the missing reference into
        // one with odd content.
        if (ref != QLatin1String("<fehlt>"))
            writeText(refPath, ref);
        LogSink::clear();
        compareLinesWithReference(generated, refPath, genPath, create, recreate);
        QCOMPARE(readText(refPath), refAfter);
        QCOMPARE(QFile::exists(genPath), generatedWritten);
        QStringList kinds;
        // The letters are joined in log order, so "W W" checks number and order at once. A kind
        // other than warning or error becomes "?" and fails the comparison.
        for (const LogSink::Entry& e : LogSink::entries())
            kinds << (e.kind == LogSink::Warning ? "W" : e.kind == LogSink::Error ? "E" : "?");
        QCOMPARE(kinds.join(' '), logged);
        if (logged == QLatin1String("E"))
            QVERIFY(LogSink::texts(LogSink::Error).first().startsWith("Generierte und referenzierte Daten sind unterschiedlich."));
    }

    void preparedFolders()
    {
        testkit::TempHome home;
        // The name holds two points. Only the last extension is dropped, so the reference
        // belonging to this case is "fall.2020.txt" and not "fall.txt".
        const QString caseFile = home.path() + "/fall.2020.tl20";
        writeText(caseFile, "x");
        QDir(home.path()).mkpath("Referenz");
        QDir(home.path()).mkpath("testgen/unter");
        writeText(home.path() + "/Referenz/fall.2020.txt", "alt");
        // The reference of the deletion test shares the start of the name but must survive, so the
        // old reference has to be matched by its exact name and not by a prefix.
        writeText(home.path() + "/Referenz/fall.2020_daten_loeschen.txt", "bleibt");
        writeText(home.path() + "/testgen/alt.txt", "weg");
        // Clearing the generated folder removes the files directly in it. A subfolder and its
        // content stay.
        writeText(home.path() + "/testgen/unter/bleibt.txt", "bleibt");
        prepareReferenceFolders(caseFile, "Referenz", "testgen");
        QVERIFY(!QFile::exists(home.path() + "/Referenz/fall.2020.txt"));
        QVERIFY(QFile::exists(home.path() + "/Referenz/fall.2020_daten_loeschen.txt"));
        QVERIFY(!QFile::exists(home.path() + "/testgen/alt.txt"));
        QVERIFY(QFile::exists(home.path() + "/testgen/unter/bleibt.txt"));
    }

    // A generated folder at or above the case's folder would empty the case folder.
    void generatedFolderAtOrAboveTheCaseIsRefused_data()
    {
        // Seen from the case's folder, an empty name and "." mean that folder itself, ".." its
        // parent, and "../x" a folder beside it. Each has to be refused.
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << "";
        QTest::newRow("point") << ".";
        QTest::newRow("two points") << "..";
        QTest::newRow("leaves the folder") << "../x";
    }
    void generatedFolderAtOrAboveTheCaseIsRefused()
    {
        QFETCH(QString, name);
        testkit::TempHome home;
        QDir(home.path()).mkpath("faelle");
        const QString caseFile = home.path() + "/faelle/fall.tl20";
        writeText(caseFile, "x");
        // The neighbouring case and the file one level up show whether anything was cleared in the
        // case's folder or its parent. Checking the case file alone would miss both.
        writeText(home.path() + "/faelle/anderer.tl20", "y");
        writeText(home.path() + "/aussen.txt", "z");
        LogSink::clear();
        prepareReferenceFolders(caseFile, "Referenz", name);
        QVERIFY(QFile::exists(caseFile));
        QVERIFY(QFile::exists(home.path() + "/faelle/anderer.tl20"));
        QVERIFY(QFile::exists(home.path() + "/aussen.txt"));
        QCOMPARE(LogSink::texts(LogSink::FatalError).size(), 1);
    }

    void keyValueLines()
    {
        // The separator is an equals sign with a blank on each side, and the first one splits: "a
        // = b = c" gives the value "b = c". "y=4" has no such separator and " = nichts" has no
        // key, so both are dropped. Of the two x lines the later wins.
        const QMap<QString, QString> m = readKeyValueLines({"x = 1", "x = 2", " = nichts", "y=4", "a = b = c", "leer = "});
        QCOMPARE(m.value("x"), QStringLiteral("2"));
        QCOMPARE(m.value("a"), QStringLiteral("b = c"));
        QCOMPARE(m.value("leer"), QString(""));
        QVERIFY(!m.contains("y=4") && !m.contains("y") && !m.contains(""));
        // The size also proves that "leer" was stored: value() returns an empty string for a
        // missing key too, so the comparison above would pass without it. The three keys are x, a
        // and leer.
        QCOMPARE(m.size(), 3);
    }

    void verifyLines_data()
    {
        // Items have the form "verify=expression;", optionally with "as", a level and a number
        // before the semicolon, and are joined by a point. The expected lines give the level
        // letter, the result and the expression as it was judged.
        QTest::addColumn<QString>("subMode");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("default level error") << "verify=1 == 1;" << QStringList{"E TRUE <- 1 == 1"};
        QTest::newRow("false is info") << "verify=1 == 2;" << QStringList{"I FALSE <- 1 == 2"};
        // The expression is cut directly before "as", so the blank in front of it stays and the
        // expected text ends in one. The number 5 does not show in this short form.
        QTest::newRow("level and context") << "verify=1 == 1 aswarning 5;" << QStringList{"W TRUE <- 1 == 1 "};
        // The level must follow "as" without a blank. Here it is read as empty, and like the
        // unknown "Error" with a capital in the next row it is logged as fatal.
        QTest::newRow("blank after as: empty level") << "verify=1 == 1 as warning;" << QStringList{"F TRUE <- 1 == 1 "};
        QTest::newRow("capital level") << "verify=1 == 1 asError;" << QStringList{"F TRUE <- 1 == 1 "};
        QTest::newRow("greater notations") << "verify=2 __GT__ 1;.verify=2 &gt; 1 asinfo;"
                                           << QStringList{"E TRUE <- 2 > 1", "I TRUE <- 2 > 1 "};
        // "as" inside a field name is no keyword; the item is judged whole.
        QTest::newRow("as inside a name") << "verify=get(Aa_[M]\\Aa0001_\\aa1_Klasse) == \"B\";"
                                          << QStringList{"E TRUE <- get(Aa_[M]\\Aa0001_\\aa1_Klasse) == \"B\""};
        // An expression that cannot be evaluated is logged as an error although the item asks for
        // info: the requested level applies to a judged result.
        QTest::newRow("not evaluable is an error") << "verify=gibtsnicht(1) asinfo;"
                                                   << QStringList{"E NICHT AUSWERTBAR <- gibtsnicht(1) "};
    }
    void verifyLines()
    {
        QFETCH(QString, subMode);
        QFETCH(QStringList, log);
        // Needed by the row whose expression reads aa1_Klasse and compares it with "B".
        GetVezavePtrGlobal(ProjektIndex::activeIndex())->setValueAt("Aa_[M]\\Aa0001_\\aa1_Klasse", DatenTyp("B"));
        LogSink::clear();
        runVerifyExpressions(subMode);
        QStringList got;
        // Other messages may be logged on the way; the arrow "<- " picks out the verify results,
        // which also covers the line for an expression that is not evaluable.
        for (const QString& l : levels())
            if (l.contains(QLatin1String("<- ")))
                got << l;
        QCOMPARE(got, log);
    }

    void verifyContextNumber()
    {
        LogSink::clear();
        testkit::TempHome home;
        runVerifyExpressions("verify=1 == 1 aswarning 7;");
        // The context number is written in brackets after the level in the log file, so the file
        // is read here instead of the collected entries.
        QVERIFY(readText(LogSink::logFilePath()).contains("WARNING [7] TRUE <- 1 == 1"));
    }

    // The deletion test compares whenever a reference exists, even when nothing changed.
    void vaStDeleteComparesWithAnExistingReference()
    {
        testkit::TempHome home;
        const QString caseFile = home.path() + "/fall.tl20";
        writeText(caseFile, "x");
        GetVezavePtrGlobal(ProjektIndex::activeIndex())->setValueAt("Aa_[M]\\Aa0001_\\aa1_Vorname", DatenTyp("Erika"));
        // An empty list stands for a retrieval that brings no values, so the run itself changes
        // nothing in the case.
        writeText(home.path() + "/VaSt.json", "[]");
        QDir(home.path()).mkpath("Referenz");
        writeText(home.path() + "/Referenz/fall_daten_loeschen.txt", "Root\\etwas_anderes\n");
        LogSink::clear();
        runVaStDeleteTest(caseFile, true);
        QCOMPARE(LogSink::texts(LogSink::Error).size(), 1);
        // In the difference file a line found only in the reference is marked with "- ".
        QVERIFY(readText(home.path() + "/testgen/fall_daten_loeschen_diff.txt").contains("- Root\\etwas_anderes"));
    }

    void vaStDeleteCreatesAMissingReference()
    {
        testkit::TempHome home;
        const QString caseFile = home.path() + "/fall.tl20";
        writeText(caseFile, "x");
        Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
        v->setValueAt("Aa_[M]\\Aa0001_\\aa1_Vorname", DatenTyp("Erika"));
        // An earlier retrieval left a value the new one no longer brings.
        writeText(home.path() + "/VaSt.json", R"([{"pfad": "Ea_[M]\\Ea0001_\\ea1_Lohnsteuer", "wert": "100", "art": "beleg"}])");
        // The first run takes in the wage-tax value from the JSON. The second, with an empty list,
        // has to drop it again while the first name, set by hand, remains.
        runVaStDeleteTest(caseFile, true);
        writeText(home.path() + "/VaSt.json", "[]");
        // Without this, the second run would compare with the reference of the first instead of
        // writing one from its own result.
        QFile::remove(home.path() + "/Referenz/fall_daten_loeschen.txt");
        LogSink::clear();
        runVaStDeleteTest(caseFile, true);
        const QString ref = readText(home.path() + "/Referenz/fall_daten_loeschen.txt");
        QVERIFY(ref.contains(QStringLiteral("Aa_[M]\\Aa0001_\\aa1_Vorname\n")));
        QVERIFY(!ref.contains(QStringLiteral("ea1_Lohnsteuer")));
        QVERIFY(LogSink::texts(LogSink::Error).isEmpty());
    }

    // days: age of the case; mode: the sub-mode string. Expected lines as "LEVEL text-start".
    void caseAge_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("age");
        QTest::addColumn<QString>("origin");
        QTest::addColumn<QStringList>("log");
        // The limit itself is still allowed: seven days pass with "CheckBeta.7", eight do not.
        QTest::newRow("on the limit") << "CheckBeta.7" << 7 << "neu" << QStringList{};
        QTest::newRow("one day older") << "CheckBeta.7" << 8 << "Neu angelegt" << QStringList{"E Fall ist älter als 7 Tage."};
        // If the part after the point is not a number, that is logged as fatal and five days
        // apply, so an age of six still brings the error.
        QTest::newRow("letters for days") << "CheckBeta.abc" << 6 << "NEU"
                                          << QStringList{"F Die Anzahl der Tage", "E Fall ist älter als 5 Tage."};
        // A string without exactly one point ends the check at once. Neither the age of 100 days
        // nor the origin "x" adds a line.
        QTest::newRow("no point") << "CheckBeta" << 100 << "x" << QStringList{"F Test-Mode-String hat nicht den Aufbau"};
        QTest::newRow("two points") << "CheckBeta.5.x" << 100 << "x" << QStringList{"F Test-Mode-String hat nicht den Aufbau"};
        QTest::newRow("taken over") << "CheckBeta.9" << 1 << "Datenübernahme 2019"
                                    << QStringList{"W Fall wurde nicht neu angelegt, sondern stammt aus einer Datenübernahme :Datenübernahme 2019"};
    }
    void caseAge()
    {
        QFETCH(QString, mode);
        QFETCH(int, age);
        QFETCH(QString, origin);
        QFETCH(QStringList, log);
        testkit::TempHome home;
        // The clock stands still at 10 March 2021, so an age of 7 gives 3 March as the creation
        // day, whatever the day of the test run.
        testkit::FixedClock clock(QDateTime(QDate(2021, 3, 10), QTime(12, 0)));
        rsDroMainWindow w;
        rsOptionsDict* dict = rsOptionsGlobal::getOptionsDict("FileProperties");
        QVERIFY(dict);
        dict->setData("FallErstelltAmDatum", QDate(2021, 3, 10).addDays(-age));
        dict->setData("FallErstelltMitVersion", "20.1");
        dict->setData("FallHerkunftIntern", origin);
        LogSink::clear();
        w.checkCaseAge(mode);
        const QStringList got = levels();
        // The sizes are compared first because the loop below indexes both lists by the expected
        // length.
        QCOMPARE(got.size(), log.size());
        for (int i = 0; i < log.size(); ++i)
            QVERIFY2(got.at(i).startsWith(log.at(i)), qPrintable(got.at(i)));
    }

    // A case made by the program carries its day, version and origin through its file: the
    // check passes it while young enough and names its day and version when it is too old.
    void savedCaseAge_data()
    {
        QTest::addColumn<int>("age");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("seven days old") << 7 << QStringList{};
        QTest::newRow("eight days old")
            << 8 << QStringList{"E Fall ist älter als 7 Tage. Er wurde erstellt am " + DateHelper::getString(QDate(2021, 3, 10))
                                + " mit der Version (2020.1)."};
    }
    void savedCaseAge()
    {
        QFETCH(int, age);
        QFETCH(QStringList, log);
        testkit::TempHome home;
        const QString path = home.path() + QStringLiteral("/neu.tl20");
        {
            // The inner block limits this clock to the writing of the file, which fixes 10 March
            // as the creation day before the later clock is set.
            testkit::FixedClock clock(QDateTime(QDate(2021, 3, 10), QTime(12, 0)));
            testkit::writeCaseFile(path);
        }
        // The check runs at nine while the case was made at noon. For the row of eight days just 7
        // days and 21 hours have passed, yet the error is expected: calendar days count, not full
        // spans of 24 hours.
        testkit::FixedClock later(QDateTime(QDate(2021, 3, 10).addDays(age), QTime(9, 0)));
        rs_neuesProjekt(ProjektIndex::activeIndex());
        QCOMPARE(DateiFabrik::load(path, ProjektIndex::activeIndex(), VORJAHRESDATEN_NEIN, nullptr, 0), DB_ERROR(0));
        // Saved again later, it stays the case of its first day.
        QCOMPARE(DateiFabrik::save(path, ProjektIndex::activeIndex(), false), DB_ERROR(0));
        // The project is started anew before the second load, so the day, version and origin
        // checked come from the file just saved.
        rs_neuesProjekt(ProjektIndex::activeIndex());
        QCOMPARE(DateiFabrik::load(path, ProjektIndex::activeIndex(), VORJAHRESDATEN_NEIN, nullptr, 0), DB_ERROR(0));
        rsDroMainWindow w;
        LogSink::clear();
        w.checkCaseAge(QStringLiteral("CheckBeta.7"));
        QCOMPARE(levels(), log);
    }

    void logFormOfAPath()
    {
        QCOMPARE(mapTestDataPath("/daten/fall.tl20"), QStringLiteral("/daten/fall.tl20"));
        QOR::OSVersionInfo::setPlatformForTests(1);
        qputenv("TELLUMAR_TESTSHARE_DATA", "\\\\srv\\testdaten");
        qputenv("TELLUMAR_TESTSHARE_MOUNT", "/Volumes/testdaten");
        const QString mapped = mapTestDataPath("\\\\srv\\testdaten\\a\\fall.tl20");
        const QString plain = mapTestDataPath("C:\\a\\b.tl20");
        // Platform and environment are put back before the results are checked, since a failing
        // check leaves the function and would carry them into later tests.
        QOR::OSVersionInfo::setPlatformForTests(-1);
        qunsetenv("TELLUMAR_TESTSHARE_DATA");
        qunsetenv("TELLUMAR_TESTSHARE_MOUNT");
        QVERIFY2(mapped.endsWith("<br>&#47;Volumes&#47;testdaten&#47;a&#47;fall.tl20"), qPrintable(mapped));
        // A path outside the configured share keeps its drive; its backslashes still become
        // slashes, written as "&#47;".
        QVERIFY2(plain.endsWith("<br>C:&#47;a&#47;b.tl20"), qPrintable(plain));
    }

    void listWriters()
    {
        QString html = QStringLiteral("x");
        // An empty list adds nothing, not even the title, and returns 0. A filled one is appended
        // to the existing text and returns the number of its entries.
        QCOMPARE(appendHtmlList({}, "T", html), 0);
        QCOMPARE(html, QStringLiteral("x"));
        QCOMPARE(appendHtmlList({"a<b", "c&d", "e"}, "Titel", html), 3);
        QCOMPARE(html, QStringLiteral("x<p><b>Titel</b></p><ol><li>a<b</li><li>c&d</li><li>e</li></ol><br>"));
        QBuffer readOnly;
        readOnly.open(QIODevice::ReadOnly);
        writeStringList(&readOnly, {"nichts"});
        QCOMPARE(readOnly.size(), 0);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        writeStringList(&out, {"ä", "b"});
        // The umlaut is given as its two UTF-8 bytes, c3 a4. Each entry ends with a line feed, the
        // last one included.
        QCOMPARE(out.data(), QByteArray("\xc3\xa4\nb\n"));
    }
};

QTEST_MAIN(TestTestFiles)
#include "tst_testfiles.moc"
