// The unit-test run and its support: the run header with the named unit test and the protocol
// section, the protocol files, the conversion target and save, the case protocol as XML, the
// log stream, the size limit, the test certificate and the ELSTER error lines.
#include "mainapp/testmode/venotest.h"
#include "mainapp/rsdromainwindow.h"
#include "kcore20/casefile/dateifabrik.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/protokoll_.h"
#include "kcore20/data/vezave.h"
#include "kcore20/options/tellumarparameter.h"
#include "kcore20/options/venoini.h"
#include "kgui20/elster/elstererrorzeile.h"
#include "kgui20/rscommonapplication.h"
#include "kbae20/regressiontest.h"
#include "kbae20/va0000_.h"
#include "kcore20/globalinst.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kgui20/elster/rselstercheckoptions.h"
#include "kgui20/elster/qorjahresvezavedata.h"
#include "kgui20/elster/qorericdatacontainer.h"
#include "kimp20/csvimporttest.h"
#include "kcore20/text/csvreader.h"
#include "kgui20/dataview/formularapp.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include "kcore20/program/project.h"
#include "qorplatformapi512/applicationdirectories.h"
#include "qorplatformapi512/faulttranslator.h"
#include "qorplatformapi512/rsunittestbase.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/testflags.h"
#include "testkit/testkit.h"
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTextStream>
#include <QtTest>

using QorPlatformApi::LogSink;

namespace {
// The bytes are decoded in the local 8-bit encoding, which need not be UTF-8. Files with umlauts
// written as UTF-8 are therefore read separately further down.
QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QStringLiteral("<fehlt>");
}
QStringList levels() { return testkit::logLevels(); }
// A case with one filled element below an area and two protocol entries.
void caseWithProtocol()
{
    testkit::freshIncomeTaxCase();
    GetVezavePtrGlobal(ProjektIndex::activeIndex())->setValueAt("Aa_[M]\\Aa0001_\\aa1_Vorname", DatenTyp("Erika"));
    Protokoll_* p = ProjektIndex::activeIndex().GetProtokoll();
    // The log of actions is emptied first, because later checks rely on exactly two entries being
    // there.
    p->ClearAll();
    // The characters "<&>" are there for the XML export, which has to escape them, while the plain
    // text protocol shows them unchanged.
    p->Add(Protokoll_::DialogAction, 7, QStringLiteral("AA[M]\\AA0001 <&>"));
    p->Add(Protokoll_::ThemeFilterAction, 2020, QStringLiteral("3"));
}
// Does nothing on purpose: its address serves as a mark by which namedTest recognises that the run
// put the earlier translator back.
void dummyTranslator(unsigned int, void*) {}

// A filing whose data sets are given.
class GivenFiling : public qorJahresvezaveData
{
public:
    GivenFiling(int owner, const QList<ElsterAPI::ApiRecord>& records) : qorJahresvezaveData(nullptr, owner), m_records(records) {}
    // Replaces the records that the base class would supply, so a test can choose their types and
    // order freely.
    QList<ElsterAPI::ApiRecord> getElsterAPIRecords() const override { return m_records; }

private:
    QList<ElsterAPI::ApiRecord> m_records;
};

// The list is sorted by name, so expected lists follow the alphabet and not the order in which the
// files were written.
QStringList jsonFiles(const QString& folder)
{
    return QDir(folder).entryList({"*.json"}, QDir::Files, QDir::Name);
}
} // namespace

// Most tests prepare a fresh case in a temporary home, call one function of the test run and
// compare its log lines, files or return value. Much of what steers that code is process-wide:
// test flags, sub-mode, parameters, current mode, year and fault translator. Tests that change
// such a value mostly put it back themselves, often before the checks, as this class has no
// cleanup step. The later tests reach the ELSTER check, the comparison commands and the CSV import
// through scripted answers and recorders.
class TestUnitTestRun : public QObject
{
    Q_OBJECT

private slots:
    // Holds for the whole class. compareCommands switches it off for a moment to leave the
    // developer mode and has to switch it on again.
    void initTestCase() { rs_setAnyTest(true); }

    // flags: the test flags of the run; lines: what follows the flags line, up to "Cmd-Line".
    void headerFlags_data()
    {
        QTest::addColumn<quint32>("flags");
        QTest::addColumn<QStringList>("lines");
        const QString pad(24, QLatin1Char(' '));
        QTest::newRow("none") << quint32(0) << QStringList{"info       Testflags: 0 (hexadezimal 0x0)"};
        // 16388 is 16384 + 4, so bits 14 and 2 are set and the hexadecimal form is 0x4004. Each
        // set bit gets its own line, the lowest first.
        QTest::newRow("bits 2 and 14") << quint32(16388)
                                       << QStringList{"info       Testflags: 16388 (hexadezimal 0x4004)",
                                                      pad + "TESTFLAG 4 ist aktiv", pad + "TESTFLAG 16384 ist aktiv"};
        // From this bit on the line gives the power, "2^16", instead of the value 65536.
        QTest::newRow("bit 16 by number") << quint32(65536)
                                          << QStringList{"info       Testflags: 65536 (hexadezimal 0x10000)", pad + "TESTFLAG 2^16 ist aktiv"};
        // 0x80000001 is 2147483648 + 1. The value has to stay unsigned all the way to the text; as
        // a signed 32-bit number it would be printed as negative.
        QTest::newRow("bit 31") << quint32(0x80000001u)
                                << QStringList{"info       Testflags: 2147483649 (hexadezimal 0x80000001)", pad + "TESTFLAG 1 ist aktiv",
                                               pad + "TESTFLAG 2^31 ist aktiv"};
    }
    void headerFlags()
    {
        QFETCH(quint32, flags);
        QFETCH(QStringList, lines);
        testkit::TempHome home;
        testkit::freshIncomeTaxCase();
        rsDroMainWindow w;
        TellumarParameter params({"tellumar", "-TEST=Unbekannt"});
        QOR::global::rs_setTestFlags(flags);
        LogSink::clear();
        QCOMPARE(w.writeTestRunHeader(&params), 1);
        // Taken back right after the run and before the detailed checks, since a failing check
        // would otherwise leave the flags set for the following rows.
        QOR::global::rs_setTestFlags(0);
        const QStringList info = LogSink::texts(LogSink::Info);
        QCOMPARE(info.value(0), QStringLiteral("Unbekannt"));
        QVERIFY(info.value(1).startsWith("info       Programm: "));
        // The position must be above 0 because the first info line is the name of the test mode. A
        // search without a hit gives -1 and fails as well.
        const int at = info.indexOf(QRegularExpression("^info       Testflags: .*"));
        QVERIFY(at > 0);
        // Comparing the whole slice and then the line after it makes sure that no flag line is
        // missing and that no additional one stands before "Cmd-Line".
        QCOMPARE(info.mid(at, lines.size()), lines);
        QVERIFY(info.value(at + lines.size()).startsWith("info       Cmd-Line: "));
        // Either form is accepted, as the desktop size depends on the machine, but exactly one
        // such line must be there. The offsets may be negative.
        QVERIFY(info.filter(QRegularExpression("^info       (Desktop-Auflösung: \\d+x\\d+\\+-?\\d+\\+-?\\d+|"
                                               "Desktop-Aufloesung: konnte nicht ermittelt werden)$"))
                    .size() == 1);
        QCOMPARE(info.filter("info       Ini-Datei: ").value(0), "info       Ini-Datei: " + VenoIni::getInstance()->fileName());
        // The unknown mode is reported, and the run still ends with its end line.
        QCOMPARE(LogSink::texts(LogSink::Assert), QStringList{"Test: Unbekannt ist nicht implementiert! tests.conf prüfen!"});
        // The same text is expected once as an assertion and once as a warning.
        QCOMPARE(LogSink::texts(LogSink::Warning), QStringList{"Test: Unbekannt ist nicht implementiert! tests.conf prüfen!"});
        QCOMPARE(info.last(), QStringLiteral("Test Runtest ende"));
    }

    // The named test and the protocol section; rows of mode, sub-mode, the lines that must follow
    // one another in the log and the test id registered.
    void namedTest_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("subMode");
        QTest::addColumn<QStringList>("sequence");
        QTest::addColumn<QString>("testId");
        // With an empty sub-mode the text after the colon is the mode followed by a blank, so the
        // expected line ends in one.
        QTest::newRow("data elements, empty sub-mode")
            << "DATENBASETEST" << "" << QStringList{"DATENBASETEST: DATENBASETEST ", "try DatenBaseTest"} << "T6000";
        QTest::newRow("help test without dllchk") << "HELPTEST" << "x" << QStringList{"try HelpTest", "Test Runtest ende"} << "T7500";
        // The mode is unknown here, so no test id is registered and the value set beforehand,
        // "vorher", must still be there afterwards.
        QTest::newRow("used dialogs as a section")
            << "Unbekannt" << "export_db_useddlg" << QStringList{"==== DB_USEDDLG ====", "AA[M]\\AA0001#Aa_[M]\\Aa0001_\n", "Test Runtest ende"}
            << "vorher";
        // The heading is followed at once by the end line, which shows that the section is empty.
        // This row also expects one assertion, checked at the end of the test.
        QTest::newRow("db alone: empty section")
            << "Unbekannt" << "export_db" << QStringList{"==== DB ====", "Test Runtest ende"} << "vorher";
    }
    void namedTest()
    {
        QFETCH(QString, mode);
        QFETCH(QString, subMode);
        QFETCH(QStringList, sequence);
        QFETCH(QString, testId);
        testkit::TempHome home;
        caseWithProtocol();
        rsDroMainWindow w;
        TellumarParameter params({"tellumar", "-TEST=" + mode, "-SUBMODE=" + subMode});
        rs_setTestSubMode(subMode);
        // A mark that no unit test uses: if it is unchanged after the run, nothing was registered.
        rs_setTestModeTestId("vorher");
        // The dummy takes the place of the current translator, which is kept. After the run,
        // setting the kept one again returns whatever was active, and that has to be the dummy.
        const rsFaultTranslator before = rs_setFaultTranslator(dummyTranslator);
        LogSink::clear();
        QCOMPARE(w.writeTestRunHeader(&params), 1);
        // The translator of the thread is the one from before the run.
        QVERIFY(rs_setFaultTranslator(before) == &dummyTranslator);
        rs_setTestSubMode(QString());
        const QStringList info = LogSink::texts(LogSink::Info);
        int at = info.indexOf(sequence.first());
        QVERIFY2(at >= 0, qPrintable(info.join('\n')));
        // The lines must follow one another directly, not merely appear somewhere in the log.
        QCOMPARE(info.mid(at, sequence.size()), sequence);
        QCOMPARE(rs_getTestModeTestId(), testId);
        // The number of elements checked depends on the data model, so any number is accepted.
        if (mode == "DATENBASETEST")
            QVERIFY(info.filter(QRegularExpression("^DatenBaseTest: \\d+ Elemente geprüft$")).size() == 1);
        if (subMode == "export_db")
            QCOMPARE(LogSink::texts(LogSink::Assert).filter("Modus 0 nicht impl.").size(), 1);
    }

    void crashReachesTheCrashHandling()
    {
        testkit::TempHome home;
        testkit::freshIncomeTaxCase();
        rsDroMainWindow w;
        TellumarParameter params({"tellumar", "-TEST=CRASH"});
        LogSink::clear();
        bool caught = false;
        try {
            w.writeTestRunHeader(&params);
        } catch (const rsFaultException& e) {
            // Just the access violation counts as success; a fault with another code leaves caught
            // false and fails below.
            caught = e.code == RS_FAULT_ACCESS_VIOLATION;
        }
        QVERIFY(caught);
        QVERIFY(LogSink::texts(LogSink::Info).contains("try CrashTest"));
        // The exception leaves writeTestRunHeader before its end, so the closing line that an
        // unknown mode still gets must be absent here.
        QVERIFY(!LogSink::texts(LogSink::Info).contains("Test Runtest ende"));
        // Sets the translator of the thread to null, so that later tests do not inherit one from a
        // run that was left by an exception.
        rs_setFaultTranslator(nullptr);
    }

    void missingParameters()
    {
        testkit::TempHome home;
        rsDroMainWindow w;
        LogSink::clear();
        // Without parameters the function returns 0 after one assertion and writes no line of the
        // header.
        QCOMPARE(w.writeTestRunHeader(nullptr), 0);
        QCOMPARE(LogSink::texts(LogSink::Assert), QStringList{"params"});
        QVERIFY(LogSink::texts(LogSink::Info).isEmpty());
    }

    // request: which protocol; file: where it lands (%H the writable home); content: what
    // it holds (%N none, the file is not written).
    void protocolFiles_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("content");
        // A request is a kind, optionally followed by "#" and a path. Without a path the file goes
        // to the writable home and is named after the case, with the kind as its extension.
        QTest::newRow("used dialogs, home") << "db_useddlg" << "%Hfall.db_useddlg" << "AA[M]\\AA0001#Aa_[M]\\Aa0001_\n";
        QTest::newRow("used dialogs, path") << "db_useddlg#%Tused.txt" << "%Tused.txt" << "AA[M]\\AA0001#Aa_[M]\\Aa0001_\n";
        // The kind is recognised regardless of capitals, but the extension keeps the spelling of
        // the request: "Protokoll" gives "fall.Protokoll".
        QTest::newRow("action protocol, kind in any case")
            << "Protokoll" << "%Hfall.Protokoll" << "Dialog\t0\t7\tAA[M]\\AA0001 <&>\n";
        QTest::newRow("db alone is empty") << "db#%Tdb.txt" << "%Tdb.txt" << "";
        // An unknown kind still creates the file, with nothing in it. A missing file thus means
        // that it could not be written.
        QTest::newRow("unknown kind: empty file") << "xyz#%Tx.txt" << "%Tx.txt" << "";
        // A "#" with nothing after it counts as no path, so the default name in the writable home
        // applies.
        QTest::newRow("dialog tree, empty path after #") << "navi#" << "%Hfall.navi" << "  Steuerpflichtiger | AA[M]\\AA0001\n";
        // A missing folder is not created for the protocol; the request ends with one warning and
        // no file.
        QTest::newRow("unwritable folder") << "db_useddlg#%Tfehlt/used.txt" << "%Tfehlt/used.txt" << "%N";
    }
    void protocolFiles()
    {
        QFETCH(QString, request);
        QFETCH(QString, file);
        QFETCH(QString, content);
        testkit::TempHome home;
        caseWithProtocol();
        // A second temporary folder, apart from the home, so that a file written to the default
        // place cannot be mistaken for one at the requested path.
        QTemporaryDir target;
        auto expand = [&](QString s) {
            return s.replace("%H", QOR_ApplicationDirectories::getWriteableHomeDir()).replace("%T", target.path() + "/");
        };
        LogSink::clear();
        writeProtokollFile("fall", expand(request));
        if (content == "%N") {
            QVERIFY(!QFile::exists(expand(file)));
            QCOMPARE(LogSink::texts(LogSink::Warning).size(), 1);
            return;
        }
        const QString text = readText(expand(file));
        // For these two kinds the expected line only has to occur in the text, as other content
        // may stand around it. The action protocol must have two line ends, one for each entry
        // that caseWithProtocol adds.
        if (request.startsWith("Protokoll") || request.startsWith("navi"))
            QVERIFY2(text.contains(content) && (request.startsWith("navi") || text.count('\n') == 2), qPrintable(text));
        else
            QCOMPARE(text, content);
    }

    void usedDialogsSkipsUpperLevels()
    {
        testkit::TempHome home;
        testkit::freshIncomeTaxCase();
        // Only an area holds a value: it writes no line.
        DatenBase* area = GetVezavePtrGlobal(ProjektIndex::activeIndex())->GetDB("Aa_[M]");
        // The field is declared on the area first so that the area itself can hold a value,
        // without any element below it being filled.
        area->declare("x", DatenTyp::Text);
        QVERIFY(area->setValue("x", DatenTyp("1")));
        QString text;
        QTextStream out(&text);
        writeProtokollByKind(out, "db_useddlg");
        out.flush();
        QCOMPARE(text, QString());
    }

    void conversionTarget_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("target");
        // An extension of three letters is replaced, a longer foreign one is kept and the new one
        // added behind it: "fall.ust19" becomes "fall.ust19.tl20". A name that already has the
        // target extension is left alone.
        QTest::newRow("same extension") << "/f/fall.tl20" << "/f/fall.tl20";
        QTest::newRow("three letters replaced") << "/f/fall.abc" << "/f/fall.tl20";
        QTest::newRow("five letters kept") << "/f/fall.ust19" << "/f/fall.ust19.tl20";
        QTest::newRow("no extension") << "/f/fall" << "/f/fall.tl20";
        // A point counts as the start of an extension only behind the last separator. Otherwise
        // "/f/v.2/fall" would be cut inside the folder name. The next row asks the same for
        // backslashes.
        QTest::newRow("dot in the folder name") << "/f/v.2/fall" << "/f/v.2/fall.tl20";
        QTest::newRow("dot in a windows folder") << "C:\\f\\v.2\\fall" << "C:\\f\\v.2\\fall.tl20";
    }
    void conversionTarget()
    {
        QFETCH(QString, path);
        QFETCH(QString, target);
        // The leading "::" is needed: inside the class the plain name means this test slot, which
        // hides the free function.
        QCOMPARE(::conversionTarget(path, ".tl20"), target);
    }

    void conversionRunSavesBesideTheCase()
    {
        testkit::TempHome home;
        testkit::resetProgram(0x10037);
        testkit::freshIncomeTaxCase();
        rsDroMainWindow w;
        // The folder has a point in its name and the case has no extension, the pair for which a
        // cut at the last point of the whole path would leave the folder.
        const QString folder = home.path() + "/faelle/v.2";
        QDir().mkpath(folder);
        const QString casePath = folder + "/fall";
        QCOMPARE(DateiFabrik::save(casePath, ProjektIndex::activeIndex(), false), 0);
        TellumarParameter params({"tellumar", "-TEST=Lauf", "-IOTEST", "-CONVERT=ALL", casePath});
        rs_setIOTest(1, true);
        rs_setTestSubMode("IO");
        LogSink::clear();
        RegressionRunner runner(&w, VenoIni::getInstance(), &params);
        QStringList files;
        runner.run(files);
        // Switched off before the checks, so a failing one does not leave the IO test on for later
        // tests.
        rs_setIOTest(1, false);
        const QString target = folder + "/fall" + rsCommonApplication::getCurrentFileExtensionWithPoint(nullptr, true);
        QVERIFY2(LogSink::texts(LogSink::Info).contains("save       \"" + target + "\""), qPrintable(LogSink::logTexts().join('\n')));
        QVERIFY(QFile::exists(target));
        // Files directly in "faelle" would mean that the target had been cut at the point of
        // "v.2". The converted case belongs beside the original one.
        QCOMPARE(QDir(home.path() + "/faelle").entryList(QDir::Files), QStringList());
        // The run has to leave the process-wide test flags at 0.
        QCOMPARE(QOR::global::rs_getTestFlags(), 0ul);
    }

    void caseProtocolXml()
    {
        testkit::TempHome home;
        caseWithProtocol();
        // This case is never saved. The export uses the path for the name in the "Fall" element
        // and for the place of the ".proto" file.
        const QString casePath = home.path() + "/fall.tl20";
        QVERIFY(exportCaseProtocol(casePath));
        const QString text = readText(casePath + ".proto");
        QVERIFY2(text.startsWith("<!DOCTYPE Protokoll><Protokoll>\n<Fall>fall.tl20</Fall>\n<Protokolleintraege>\n"), qPrintable(text));
        QVERIFY(text.endsWith("</Protokolleintraege>\n</Protokoll>\n"));
        // The entry's text "<&>" must appear escaped, so that the file remains well-formed XML.
        QVERIFY(text.contains("<Action>Dialog</Action>\n  <IdWo>0</IdWo>\n  <Data>7</Data>\n  <Data2>AA[M]\\AA0001 &lt;&amp;&gt;</Data2>"));
        QCOMPARE(text.count("<Timestamp>"), 2);
        // The entries keep the order in which they were added: the dialog first, then the theme
        // filter.
        QVERIFY(text.indexOf("<Action>Dialog</Action>") < text.indexOf("<Action>Themenfilter</Action>"));
        // Again on an empty protocol: the file is replaced.
        ProjektIndex::activeIndex().GetProtokoll()->ClearAll();
        QVERIFY(exportCaseProtocol(casePath));
        QVERIFY(readText(casePath + ".proto").contains("<Protokolleintraege>\n</Protokolleintraege>"));
        // A folder that is not there: a log line and no file.
        LogSink::clear();
        QVERIFY(!exportCaseProtocol(home.path() + "/fehlt/fall.tl20"));
        QCOMPARE(LogSink::texts(LogSink::Warning).size(), 1);
    }

    void loggerStream_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("logger");   // 0 none, 1 enabled, 2 disabled
        QTest::addColumn<QString>("line");  // "" nothing
        // Levels 2 to 5 reach the log: 2 as an error, 3 as a warning, 4 and 5 both as info. The
        // neighbouring values 1 and 6 are dropped without a message.
        QTest::newRow("critical") << 2 << 1 << "E save       \"x\"";
        QTest::newRow("warning") << 3 << 1 << "W save       \"x\"";
        QTest::newRow("info") << 4 << 1 << "I save       \"x\"";
        QTest::newRow("debug") << 5 << 1 << "I save       \"x\"";
        QTest::newRow("level 1") << 1 << 1 << "";
        QTest::newRow("level 6") << 6 << 1 << "";
        QTest::newRow("no logger") << 4 << 0 << "";
        QTest::newRow("disabled") << 4 << 2 << "";
    }
    void loggerStream()
    {
        QFETCH(int, level);
        QFETCH(int, logger);
        QFETCH(QString, line);
        QOR::Logging::Logger* global = QOR::Logging::LoggerFactory::instance().getLogger("Global");
        // Asking twice for the same name gives the same object. Disabling it below therefore
        // affects other users of "Global" too, until it is enabled again.
        QCOMPARE(QOR::Logging::LoggerFactory::instance().getLogger("Global"), global);
        global->setEnabled(logger != 2);
        LogSink::clear();
        {
            // The inner block decides when the entry is written: the parts are collected and
            // logged as one line when s is destroyed. With a null or disabled logger nothing is
            // logged.
            auto s = makeLoggerStream(logger ? global : nullptr, "Global", level);
            s.stream << "save       ";
            // Nothing before the stream ends.
            QVERIFY(LogSink::entries().isEmpty());
            s.stream << '"' << "x" << '"';
        }
        // Enabled again before the comparison, so that a failing row does not silence the shared
        // logger for the rest of the run.
        global->setEnabled(true);
        QCOMPARE(levels(), line.isEmpty() ? QStringList() : QStringList{line});
    }

    void compressedSize_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<quint64>("limit");
        QTest::addColumn<bool>("within");
        // Random bytes hardly compress, so 5000 of them stay a little under 5 KB and count as 4
        // whole KB. A limit of 3 is exceeded, a limit of 4 is just met.
        QByteArray noise(5000, '\0');
        // The fixed seed yields the same bytes in each run, and with them the same compressed
        // size.
        QRandomGenerator gen(58);
        for (char& c : noise)
            c = char(gen.bounded(256));
        QTest::newRow("empty, limit 0") << QByteArray() << quint64(0) << true;
        // 100000 equal bytes shrink to far less than 1024, which counts as 0 KB and so fits even a
        // limit of 0.
        QTest::newRow("repetitive, limit 0") << QByteArray(100000, 'a') << quint64(0) << true;
        QTest::newRow("noise over 4 KB") << noise << quint64(3) << false;
        QTest::newRow("noise at its size") << noise << quint64(4) << true;
    }
    void compressedSize()
    {
        QFETCH(QByteArray, data);
        QFETCH(quint64, limit);
        QFETCH(bool, within);
        const CompressedSizeCheck check(limit, data);
        QCOMPARE(check.limit, limit);
        // The size is counted in whole KB, rounded down by the integer division, and includes the
        // few bytes that qCompress puts in front of the data.
        QCOMPARE(check.compressedSize, qint64(qCompress(data).size() / 1024));
        QCOMPARE(check.withinLimit, within);
    }

    void certificatePath()
    {
        // The parameters are process-wide and are replaced by each call. With a test-data root the
        // path starts there; after the second call, without one, it starts at the current
        // directory.
        rs_initTellumarParameter({"tellumar", "-TESTDATAROOTDIR=/daten/tests"});
        QCOMPARE(testCertificatePath(), QDir::toNativeSeparators("/daten/tests/elster.test/test-vast-soft-pse2.pfx"));
        rs_initTellumarParameter({"tellumar"});
        QCOMPARE(testCertificatePath(), QDir::toNativeSeparators(QDir::currentPath() + "/elster.test/test-vast-soft-pse2.pfx"));
    }

    void elsterErrorLines()
    {
        LogSink::clear();
        // An empty list returns 0 and leaves the log untouched, with no heading or summary line.
        QCOMPARE(logElsterErrorLines({}), 0);
        QVERIFY(LogSink::entries().isEmpty());
        // The first line has a title, which becomes a bold heading with the person and a line
        // break before the text. The other two have none and are logged as plain text.
        const QList<ElsterErrorZeile> lines{
            ElsterErrorZeile("Hinweis", "Angabe fehlt", 1, ElsterAPI::ValidationRecord("E0100", 2)),
            ElsterErrorZeile(QString(), "Kein Datensatz", 3, ElsterAPI::ValidationRecord()),
            ElsterErrorZeile(QString(), "Falscher Wert", 3, ElsterAPI::ValidationRecord("E0200", 1))};
        // The return value counts the lines handled, whatever their level: one info and two errors
        // give 3.
        QCOMPARE(logElsterErrorLines(lines), 3);
        QCOMPARE(levels(), (QStringList{"I <b>Hinweis (Steuerpflichtige Person)</b><br>Angabe fehlt", "E Kein Datensatz",
                                        "E Falscher Wert"}));
    }

    // The ELSTER availability check before a test send: its three refusals, each one log line,
    // and the options the version check gets. va: the advance return's data type (-1: none).
    void elsterAvailability_data()
    {
        QTest::addColumn<qulonglong>("mode");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("va");
        QTest::addColumn<bool>("senden");
        QTest::addColumn<bool>("blocked");
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<int>("checkedType");   // -1: the version check is not asked
        QTest::addColumn<bool>("eueNextYear");
        const QStringList none;
        // The last two values are the data type passed to the version check and the option for the
        // following EÜR year. This row passes each stage, so the check is asked once, with type 1.
        QTest::newRow("income tax") << 0x1ull << 2020 << -1 << true << false << -1 << true << none << 1 << false;
        QTest::newRow("advance return") << 0x20000ull << 2020 << 0 << true << false << -1 << true << none << 7 << false;
        // The type is unknown, the server blocked and the version check set to fail, yet just the
        // message about the type is expected. That stage comes first and ends the check.
        QTest::newRow("unknown type") << 0x20000ull << 2020 << 99 << true << true << 0 << false
                                      << QStringList{"W Datenart Unbekannte Datenart (99) für 2020 wird noch nicht unterstützt."} << -1
                                      << false;
        QTest::newRow("year after the component") << 0x1ull << 2021 << -1 << true << false << -1 << false
                                                  << QStringList{"W Datenart Einkommensteuererklärung für 2021 wird noch nicht unterstützt."}
                                                  << -1 << false;
        // With no mode set, the type stays 0 and is refused like an unknown one.
        QTest::newRow("no mode") << 0x0ull << 2020 << -1 << false << false << -1 << false
                                 << QStringList{"W Datenart Unbekannte Datenart (0) für 2020 wird noch nicht unterstützt."} << -1 << false;
        QTest::newRow("blocked when sending") << 0x1ull << 2020 << -1 << true << true << -1 << false
                                              << QStringList{"E Elster-Verarbeitung ist serverseitig blockiert (isElsterBlocked()==true)"}
                                              << -1 << false;
        // The block matters for sending alone. With senden off, the same blocked server passes and
        // the version check is asked.
        QTest::newRow("blocked, check only") << 0x1ull << 2020 << -1 << false << true << -1 << true << none << 1 << false;
        // Here the version check itself refuses. It has therefore been asked once, with type 1,
        // unlike in the earlier refusals, and its text ends up in the error line.
        QTest::newRow("version check fails") << 0x1ull << 2020 << -1 << true << false << 0 << false
                                             << QStringList{"E zElster::checkElster liefert Fehler: Komponente veraltet"} << 1 << false;
        QTest::newRow("EÜR 2019") << 0x200ull << 2019 << -1 << true << false << -1 << true << none << 2 << false;
        // Same mode as the row before, one year later: the option for the following year is
        // expected for 2020 and not for 2019.
        QTest::newRow("EÜR 2020") << 0x200ull << 2020 << -1 << true << false << -1 << true << none << 2 << true;
    }
    void elsterAvailability()
    {
        QFETCH(qulonglong, mode);
        QFETCH(int, year);
        QFETCH(int, va);
        QFETCH(bool, senden);
        QFETCH(bool, blocked);
        QFETCH(int, version);
        QFETCH(bool, result);
        QFETCH(QStringList, log);
        QFETCH(int, checkedType);
        QFETCH(bool, eueNextYear);
        testkit::TempHome home;
        testkit::freshIncomeTaxCase();
        GlobalInst* global = QOR::global::GetGlobal();
        // The year belongs to the shared global object, so the earlier value is kept and put back
        // after the call.
        const int yearBefore = global->getVezavejahr();
        global->setVezavejahr(year);
        QOR::Project::setCurrentModi(mode);
        rsOptionsGlobal::getInstance()->updateOptionData("ServerBlockiert", "Elster", blocked ? "1" : "0");
        qorElsterVersion::setScripted(version, "Komponente veraltet", -1);
        // Calls recorded by earlier rows are removed, as the number of calls is compared below.
        qorElsterVersion::calls().clear();
        Va0000_* element = nullptr;
        if (va >= 0) {
            // The element is fetched just for rows with an advance return; the others pass a null
            // pointer. The cast gives null if the path leads to an element of another class, which
            // the next line catches.
            element = dynamic_cast<Va0000_*>(GetVezavePtrGlobal(ProjektIndex::activeIndex())->GetDB("Va_[M]\\Va0010_[1]\\Va0000_"));
            QVERIFY(element);
            element->setValue(Va0000_::Datenart, DatenTyp(va));
            element->setValue(Va0000_::Korrigiert, DatenTyp(1));
        }
        LogSink::clear();
        const bool answer = checkElsterDatenart(element, senden);
        // Year, mode and scripted version answer are put back before the first check on the
        // result, so a failing row does not distort the next one.
        global->setVezavejahr(yearBefore);
        QOR::Project::setCurrentModi(0x1);
        qorElsterVersion::setScripted(-1, QString(), -1);
        QCOMPARE(answer, result);
        QCOMPARE(levels(), log);
        QCOMPARE(qorElsterVersion::calls().size(), checkedType < 0 ? 0 : 1);
        // When the version check was not asked there are no options to look at.
        if (checkedType < 0)
            return;
        const rsElsterCheckOptions options = qorElsterVersion::lastCheckOptions();
        QCOMPARE(int(options.getDatatype()), checkedType);
        QCOMPARE(options.getVezavejahr(), year);
        QCOMPARE(options.getCheckSenden(), senden);
        // The element was marked as corrected above, so the option must be set exactly in the rows
        // that have an advance return.
        QCOMPARE(options.getKorrigierteVoranmeldung(), va >= 0);
        QCOMPARE(options.getModiEUENextYearActive(), eueNextYear);
        QVERIFY(!options.parentWidget());
    }

    // The ELSTER API files of a filing: named by owner, type and the earlier sets of that type,
    // only with their sub-test, in the case's folder; a file that cannot be written is logged.
    void elsterApiJsonFiles()
    {
        testkit::TempHome home;
        testkit::freshIncomeTaxCase();
        QTemporaryDir dir;
        rsOptionsGlobal* options = rsOptionsGlobal::getInstance();
        options->updateOptionData("FallSpeicherort", "FileProperties", dir.path());
        options->updateOptionData("FallName", "FileProperties", "fall.tl20");
        const auto rec = [](ElsterAPI::TaxDataType t, const char* json) { return ElsterAPI::ApiRecord{t, QString::fromUtf8(json)}; };
        // The number behind the type counts earlier sets of the same type. The three ESt sets
        // become "ESt", "ESt_1" and "ESt_2", and the EUER set between them does not raise that
        // count. Owner 3 appears as "Beide" in the name.
        const GivenFiling filing(3, {rec(ElsterAPI::DatenartESt, "{\"n\":1}"), rec(ElsterAPI::DatenartEUER, "{\"n\":\"Überschuss\"}"),
                                     rec(ElsterAPI::DatenartESt, "{\"n\":2}"), rec(ElsterAPI::DatenartESt, "{\"n\":3}")});
        rs_setTestSubMode("IO");
        // With the sub-mode "IO" alone nothing may be written; the sub-test has to be named in it,
        // as in the next part.
        createElsterAPIJSON(filing);
        QVERIFY(jsonFiles(dir.path()).isEmpty());

        rs_setTestSubMode("IO.createElsterAPIJSON");
        createElsterAPIJSON(filing);
        QCOMPARE(jsonFiles(dir.path()), (QStringList{"fall.tl20.Beide.ESt.json", "fall.tl20.Beide.ESt_1.json",
                                                     "fall.tl20.Beide.ESt_2.json", "fall.tl20.Beide.EUER.json"}));
        QCOMPARE(readText(dir.filePath("fall.tl20.Beide.ESt_2.json")), QStringLiteral("{\"n\":3}"));
        // Read as bytes and decoded as UTF-8, because readText uses the local encoding and could
        // change the umlaut.
        QFile euer(dir.filePath("fall.tl20.Beide.EUER.json"));
        QVERIFY(euer.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(euer.readAll()), QStringLiteral("{\"n\":\"Überschuss\"}"));

        // The sets of a real filing: the income-tax return, then each person's EÜR.
        for (const QString& f : jsonFiles(dir.path()))
            QFile::remove(dir.filePath(f));
        // Gives the real filing a value that can be found again in the JSON written for the
        // income-tax return.
        GetVezavePtrGlobal(ProjektIndex::activeIndex())->setValueAt("Aa_[M]\\Aa0001_\\aa1_Vorname", DatenTyp("Erika"));
        FormularType contents;
        // Puts EÜR content for owner 3, both persons, into the form, from which two EÜR sets are
        // expected besides the return.
        contents.setInhalt(FormularTypeBase::EUR, 3, true);
        const qorKXAJahresvezaveData kxa(&contents, 3);
        createElsterAPIJSON(kxa);
        QCOMPARE(jsonFiles(dir.path()),
                 (QStringList{"fall.tl20.Beide.ESt.json", "fall.tl20.Beide.EUER.json", "fall.tl20.Beide.EUER_1.json"}));
        QFile est(dir.filePath("fall.tl20.Beide.ESt.json"));
        QVERIFY(est.open(QIODevice::ReadOnly));
        const QJsonObject o = QJsonDocument::fromJson(est.readAll()).object();
        QCOMPARE(o.value("datenart").toString(), QStringLiteral("ESt"));
        bool vorname = false;
        // The flag collects over all fields, so the position of the first name in the list does
        // not matter.
        for (const QJsonValue& f : o.value("felder").toArray())
            vorname = vorname || (f.toObject().value("name") == "aa1_Vorname" && f.toObject().value("wert") == "Erika");
        QVERIFY(vorname);

        // A folder that is not there: each set gets its line, the count goes on.
        options->updateOptionData("FallSpeicherort", "FileProperties", dir.filePath("fehlt/fall.tl20"));
        // With an empty case name the location itself, which here ends in "fall.tl20", is the
        // start of the file names.
        options->updateOptionData("FallName", "FileProperties", QString());
        LogSink::clear();
        // Both writes fail, and the second message still carries "_1": a set counts for the
        // numbering even if its file could not be written.
        createElsterAPIJSON(GivenFiling(1, {rec(ElsterAPI::DatenartUStVA, "{}"), rec(ElsterAPI::DatenartUStVA, "{}")}));
        QCOMPARE(LogSink::texts(LogSink::Error).filter("JSON-Datei"),
                 (QStringList{QStringLiteral("JSON-Datei %1.Stpfl.UStVA.json konnte nicht geschrieben werden").arg(dir.filePath("fehlt/fall.tl20")),
                              QStringLiteral("JSON-Datei %1.Stpfl.UStVA_1.json konnte nicht geschrieben werden").arg(dir.filePath("fehlt/fall.tl20"))}));
        rs_setTestSubMode(QString());
    }

    // The comparison commands: class, data area and options of each, the result box, and the
    // test flags put back; outside the developer mode only the refusal is logged.
    void compareCommands_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<bool>("equal");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("box");
        // The call text reads class, "@" and data area, then 3, the file and the options in the
        // order of their names. "%F" stands for the name of the open case and is filled in by the
        // test.
        QTest::newRow("ZM") << "CalcCompareEUR_ZM" << true << "VaTest@Va_[M] 3 %F Sub_Test_Name=ZM_UEB,ZM_Test=true"
                            << "ZM_Test  fehlerfrei durchlaufen";
        // The recorder reports a difference for this row, so the box must say "NICHT". In the rows
        // without a difference that word is left out and two blanks remain in the text.
        QTest::newRow("MOSS differs") << "CalcCompareEUR_MOSS" << false << "VaTest@Va_[M] 3 %F MOSS_Test=true,Sub_Test_Name=MOSS_UEB"
                                      << "MOSS_Test NICHT fehlerfrei durchlaufen";
        QTest::newRow("USTVA") << "CalcCompareEUR_USTVA" << true << "UstVaTest@Va_[M] 3 %F Sub_Test_Name=USTVA_UEB"
                               << "USTVA_Test  fehlerfrei durchlaufen";
        QTest::newRow("UST") << "CalcCompareEUR_UST" << true << "UstTest@Ust_[M] 3 %F Sub_Test_Name=UST_UEB" << "UST_Test  fehlerfrei durchlaufen";
        QTest::newRow("GST") << "CalcCompareEUR_GST" << true << "GstTest@Gst_[M] 3 %F Sub_Test_Name=GST_UEB" << "GST_Test  fehlerfrei durchlaufen";
        QTest::newRow("EUR") << "CalcCompareEUR_EUR" << true << "EurTest@- 3 %F Sub_Test_Name=EUR_UEB" << "EUR_Test  fehlerfrei durchlaufen";
        // This command has no area in its call text and no options, and it shows no result box.
        QTest::newRow("findings") << "CalcCompareGef" << true << "GefTest 3 %F" << "";
    }
    void compareCommands()
    {
        QFETCH(QString, slot);
        QFETCH(bool, equal);
        QFETCH(QString, call);
        QFETCH(QString, box);
        testkit::TempHome home;
        testkit::freshIncomeTaxCase();
        Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
        for (const char* area : {"Va_[M]", "Ust_[M]", "Gst_[M]"})
            v->GetDB(QLatin1String(area));
        QOR::Project::setCurrentModi(slot == "CalcCompareGef" ? 0x8 : 0x200);
        rsDroMainWindow w;
        const QString file = w.getFName(0);
        RegressionTestRecorder::reset();
        // The class name ends at "@" or, in the row without an area, at the first blank, so the
        // text is cut at both.
        const QString test = call.section('@', 0, 0).section(' ', 0, 0);
        RegressionTestRecorder::setResult(test, equal);
        // A value other than 0, so that the later check can tell flags that were put back from
        // flags that were merely cleared.
        QOR::global::rs_setTestFlags(0x4000);
        {
            // The script answers the message box that would otherwise wait for a user. It is given
            // an answer only when a box is expected, and the number of questions is checked as
            // well.
            testkit::InteractionScript script;
            if (!box.isEmpty())
                script.answerButton(0);
            // The command is called by its name, which lets one test serve all rows. If there is
            // no such slot, invokeMethod returns false and the row fails.
            QVERIFY(QMetaObject::invokeMethod(&w, slot.toLatin1().constData()));
            QCOMPARE(script.asked().size(), box.isEmpty() ? 0 : 1);
            if (!box.isEmpty())
                QCOMPARE(script.last().text, box);
        }
        QCOMPARE(RegressionTestRecorder::calls(), QStringList{QString(call).replace("%F", file)});
        QCOMPARE(QOR::global::rs_getTestFlags(), 0x4000ul);
        // Outside the developer mode: the refusal only.
        RegressionTestRecorder::reset();
        rs_setAnyTest(false);
        // The developer mode may still be on for another reason after the switch above. The
        // refusal cannot be shown then, and this part is left out.
        if (!QOR::global::rs_isDeveloperMode()) {
            LogSink::clear();
            QVERIFY(QMetaObject::invokeMethod(&w, slot.toLatin1().constData()));
            QVERIFY(RegressionTestRecorder::calls().isEmpty());
            QCOMPARE(LogSink::texts(LogSink::Warning).filter("abgelehnt").size(), 1);
        }
        rs_setAnyTest(true);
        QOR::global::rs_setTestFlags(0);
        QOR::Project::setCurrentModi(0x1);
    }

    // The CSV-import comparison on the test data below the test-data root: references written,
    // matched, a changed file found; the developer command shows the count or the failure.
    void csvImportComparison()
    {
        testkit::TempHome home;
        QTemporaryDir root;
        // The root leads the comparison to the folder "csvimport" made below, and the developer
        // command finds the same data through it.
        rs_initTellumarParameter({"tellumar", "-TESTDATAROOTDIR=" + root.path()});
        const QString folder = root.filePath("csvimport");
        QVERIFY(QDir().mkpath(folder));
        auto write = [&folder](const char* name, const QByteArray& bytes) {
            // Names are taken relative to the test folder. A failed open ends only this lambda;
            // the test function itself continues.
            QFile f(QDir(folder).filePath(QLatin1String(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        // The quoted field contains the separator. It has to stay one field, which the reference
        // shows as "Miete; Februar" without the quotes.
        write("bank.csv", "Datum;Betrag;Zweck\n01.02.2020;-12,50;\"Miete; Februar\"\n");
        write("kasse.csv", "Datum;Betrag\n03.02.2020;7,00\n");
        // The braces matter: with round brackets this line would declare a function instead of
        // creating a reader.
        csvReader reader{QString()};
        csvImportTest test(&reader);
        QHash<QString, QVariant> options;
        // With 2 the run writes a ".ref" file beside each CSV file; with 3, further down, it
        // compares with these files.
        QVERIFY(test.run(QString(), 2, options));
        QCOMPARE(readText(QDir(folder).filePath("bank.csv.ref")), QStringLiteral("1\tDatum | Betrag | Zweck\n2\t01.02.2020 | -12,50 | Miete; Februar\n"));
        // Emptied so that the count read after the next run cannot stem from this one.
        options.clear();
        LogSink::clear();
        QVERIFY(test.run(QString(), 3, options));
        // Two files are counted, the CSV files themselves. The two references in the same folder
        // do not add to the number.
        QCOMPARE(options.value("AnzahlTestDateien").toInt(), 2);
        QVERIFY(LogSink::texts(LogSink::Error).isEmpty());

        rsDroMainWindow w;
        rs_setAnyTest(true);
        {
            testkit::InteractionScript script;
            script.answerButton(0);
            QVERIFY(QMetaObject::invokeMethod(&w, "CalcCompareCsv"));
            QCOMPARE(script.last().title, QStringLiteral("Hinweis"));
            QCOMPARE(script.last().text, QStringLiteral("csvImportTest durchlaufen.\nAnzahl getesteter Dateien: 2"));
        }
        // One amount changes from 7,00 to 7,01 while the reference stays as written, so the second
        // record of this file, and nothing else, must be reported.
        write("kasse.csv", "Datum;Betrag\n03.02.2020;7,01\n");
        LogSink::clear();
        QVERIFY(!test.run(QString(), 3, options));
        // The message gives the record number, the text found and then the text expected. The
        // unchanged bank file adds no line.
        QCOMPARE(LogSink::texts(LogSink::Error),
                 QStringList{QStringLiteral("csvImportTest: Abweichung in Datensatz 2: \"2\t03.02.2020 | 7,01\" statt \"2\t03.02.2020 | 7,00\" [%1]")
                                 .arg(QDir::toNativeSeparators(QDir(folder).filePath("kasse.csv")))});
        {
            testkit::InteractionScript script;
            script.answerButton(0);
            QVERIFY(QMetaObject::invokeMethod(&w, "CalcCompareCsv"));
            QCOMPARE(script.last().text, QStringLiteral("csvImportTest NICHT fehlerfrei durchlaufen.\nBitte überprüfen"));
        }
        // No test data: nothing to fail, the count 0.
        QVERIFY(QDir(folder).removeRecursively());
        options.clear();
        // A missing folder is no failure: the run returns true with a count of 0, so success alone
        // does not show that anything was compared.
        QVERIFY(test.run(QString(), 3, options));
        QCOMPARE(options.value("AnzahlTestDateien").toInt(), 0);
        // Drops the root again, since its temporary folder is deleted at the end of this function.
        rs_initTellumarParameter({"tellumar"});
    }

    // The ELSTER data container's self-test runs through its unit test (T6000) and passes;
    // a damaged data part is refused whole.
    void ericDataContainer()
    {
        const QList<rsUnitTestBase*> tests = rsUnitTestBase::findTestsByMode("T6000");
        // Exactly one registered test may answer to this mode, so the run below returns 1 and its
        // log holds the lines of this test alone.
        QCOMPARE(tests.size(), 1);
        QCOMPARE(tests.first()->firstText(), QStringLiteral("ERiCDataContainerTest"));
        LogSink::clear();
        QCOMPARE(rsUnitTestBase::runTestsOfMode("T6000"), 1);
        QCOMPARE(LogSink::texts(LogSink::Info), (QStringList{"Unittest ERiCDataContainerTest (T6000)", "try qorERiCDataContainerUnitTest",
                                                             "qorERiCDataContainer::unittest: fehlerfrei"}));
        QVERIFY(LogSink::texts(LogSink::Error).isEmpty());
        qorERiCDataContainer c;
        // Stored before the faulty text is read, to show afterwards whether a refused read changes
        // the container.
        QVERIFY(c.setValue("180104", 7, "Kind"));
        QString error;
        // The single field carries 31 characters and is rejected. The message names its number and
        // the index 0 from the XML, not the index 7 set above.
        QVERIFY(!c.fromXml("<DatenTeil><Feld nr=\"180104\" mzi=\"0\">" + QByteArray(31, 'x') + "</Feld></DatenTeil>", &error));
        QCOMPARE(error, QStringLiteral("Feld \"180104\" (Index 0) ist ungültig."));
        // The value set beforehand is still there, so a failed fromXml leaves the old content in
        // place.
        QCOMPARE(c.value("180104", 7), QStringLiteral("Kind"));
    }

    void exportUnitTestWithoutWindow()
    {
        rsUnitTestBase* test = rsUnitTestBase::findTest("EXPORTMBVD");
        QVERIFY(test);
        QCOMPARE(test->testCode(), QStringLiteral("T7600"));
        QCOMPARE(test->secondText(), QString());
        LogSink::clear();
        // Run without a window, the test gets no further than its opening line in the info log.
        test->execute(0);
        QCOMPARE(LogSink::texts(LogSink::Info), QStringList{"try EXPORTMBVD"});
    }
};

// Creates the main function that runs the private slots. The moc file included after it is needed
// because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestUnitTestRun)
#include "tst_unittestrun.moc"
