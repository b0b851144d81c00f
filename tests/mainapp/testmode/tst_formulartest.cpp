// The form test on a real main window with a case file: the form-number list, the reference
// and generated folders, the comparison messages, the lock, the eDaten file and what the test
// leaves of the options; and the runner's variants.
#include "vezave/assfunc.h"
#include "mainapp/rsdromainwindow.h"
#include "mainapp/testmode/venotest.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/personenlist.h"
#include "kcore20/data/vezave.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/testflags.h"
#include "testkit/testkit.h"
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using QorPlatformApi::LogSink;

namespace {
QStringList files(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

rsOptionsGlobal* opt() { return rsOptionsGlobal::getInstance(); }
} // namespace

class TestFormularTest : public QObject
{
    Q_OBJECT

    // A saved case with a name, opened in the window; answers its path.
    QString openCase(rsDroMainWindow& w, const QString& folder)
    {
        const QString path = testkit::writeCaseFile(folder + "/faelle/fall.tl20");
        if (!w.openFileFlow(path, 1, false))
            return QString();
        GetVezavePtrGlobal(ProjektIndex::activeIndex())->setValueAt("Aa_[M]\\Aa0001_\\aa1_Vorname", DatenTyp("Erika"));
        return path;
    }

private slots:
    void initTestCase()
    {
        rs_setAnyTest(true);
        // As the program's start registers them: the forms' conditions call the program's functions.
        AssiUserParserfunction::registerSet();
    }
    void init()
    {
        testkit::resetProgram(0x10037);
        testkit::freshIncomeTaxCase();
    }

    void formNumbers_data()
    {
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QList<int>>("numbers");
        QTest::newRow("none: every form") << QStringList{} << QList<int>{65535};
        QTest::newRow("range, repeat and a word") << QStringList{"Case", "100-102", "100"} << QList<int>{100, 101, 102, 65535};
        QTest::newRow("falling range adds nothing") << QStringList{"5-3"} << QList<int>{65535};
        QTest::newRow("negative number adds nothing") << QStringList{"-5"} << QList<int>{65535};
        QTest::newRow("sorted") << QStringList{"2553", "100"} << QList<int>{100, 2553};
    }
    void formNumbers()
    {
        QFETCH(QStringList, parts);
        QFETCH(QList<int>, numbers);
        QCOMPARE(formularTestFormNumbers(parts), numbers);
    }

    // Prepare writes the references (stale files of the endings go first); compare clears what
    // is equal, reports the rest and removes an emptied generated folder.
    void prepareThenCompare()
    {
        testkit::TempHome home;
        rsDroMainWindow w;
        const QString casePath = openCase(w, home.path());
        QVERIFY(!casePath.isEmpty());
        const QString ref = home.path() + "/faelle/Referenz/fall.tl20";
        const QString gen = home.path() + "/faelle/testgen/fall.tl20";
        writeFile(ref + "/alt.frm", "alt");
        writeFile(ref + "/alt.diff", "alt");
        writeFile(ref + "/notiz.txt", "bleibt");
        opt()->removeOption("Vezavebescheid_Kommentar", "Printer");
        opt()->updateOptionData("Abgabeart", "Printer", 5u);
        QOR::global::rs_setTestFlags(0x4000);

        w.runFormularTest("FormularPrepare", QString(), 0);
        QCOMPARE(files(ref), (QStringList{"Begleitschreiben.frm", "Hauptvordruck_1.frm", "Steuerberechnung.frm", "notiz.txt"}));
        QVERIFY(readFile(ref + "/Hauptvordruck_1.frm").contains("Erika"));
        // The letter, the main form and the computation: a spouse's form only with a spouse.
        QVERIFY2(LogSink::texts(LogSink::Info).contains("FormularPrepare: 3 Dokumente gefunden [" + ref + "]"),
                 qPrintable(LogSink::texts(LogSink::Info).filter("FormularPrepare").join('\n')));
        // Every option and the test flags are as before.
        QVERIFY(!opt()->hasOption("Vezavebescheid_Kommentar", "Printer"));
        QCOMPARE(opt()->getOptionInt("Abgabeart", "Printer"), 5);
        QCOMPARE(QOR::global::rs_getTestFlags(), 0x4000ul);
        QVERIFY(!QFile::exists(casePath + ".formtest.lck"));

        LogSink::clear();
        w.runFormularTest("FormularCompare", QString(), 0);
        QVERIFY2(LogSink::texts(LogSink::Error).isEmpty(), qPrintable(LogSink::logTexts().join('\n')));
        QCOMPARE(LogSink::texts(LogSink::Info).filter("ist unverändert !").size(), 3);
        QVERIFY(!QDir(gen).exists());

        // A changed page, a page no longer made and one made anew.
        QByteArray changed = readFile(ref + "/Hauptvordruck_1.frm");
        changed.replace("Erika", "Erikx");
        writeFile(ref + "/Hauptvordruck_1.frm", changed);
        writeFile(ref + "/Steuerberechnung.frm", "kurz\n");
        writeFile(ref + "/Anlage7_1.anl", "weg\n");
        QFile::remove(ref + "/Begleitschreiben.frm");
        LogSink::clear();
        w.runFormularTest("FormularCompare", QString(), 0);
        const QStringList errors = LogSink::texts(LogSink::Error);
        QVERIFY(errors.contains("FormularCompare: Formular \"Hauptvordruck_1\" ist inhaltlich unterschiedlich !"));
        QVERIFY(errors.contains("FormularCompare: Formular \"Steuerberechnung\" ist in der Größe unterschiedlich !"));
        QVERIFY(errors.contains("FormularCompare: Anlage \"Anlage7_1\" wird nicht mehr erstellt!"));
        QVERIFY(errors.contains("FormularCompare: Formular \"Begleitschreiben\" wird neuerdings erstellt!"));
        QCOMPARE(errors.size(), 4);
        QCOMPARE(files(gen), (QStringList{"Begleitschreiben.frm", "Hauptvordruck_1.frm", "Steuerberechnung.frm"}));
    }

    void lineEndsDoNotCount()
    {
        testkit::TempHome home;
        rsDroMainWindow w;
        QVERIFY(!openCase(w, home.path()).isEmpty());
        const QString ref = home.path() + "/faelle/Referenz/fall.tl20";
        w.runFormularTest("FormularPrepare.100", QString(), 0);
        QCOMPARE(files(ref), QStringList{"Hauptvordruck_1.frm"});
        QByteArray text = readFile(ref + "/Hauptvordruck_1.frm");
        text.replace("\n", "\r\n");
        writeFile(ref + "/Hauptvordruck_1.frm", text);
        LogSink::clear();
        w.runFormularTest("FormularCompare.100", QString(), 0);
        QCOMPARE(LogSink::texts(LogSink::Info).filter("ist unverändert !"), QStringList{"FormularCompare: Formular \"Hauptvordruck_1\" ist unverändert !"});
        QVERIFY2(LogSink::texts(LogSink::Error).isEmpty(), qPrintable(LogSink::texts(LogSink::Error).join('\n')));
    }

    void compareWithoutReferenceFolder()
    {
        testkit::TempHome home;
        rsDroMainWindow w;
        QVERIFY(!openCase(w, home.path()).isEmpty());
        const QString gen = home.path() + "/faelle/testgen/fall.tl20";
        writeFile(gen + "/fremd.txt", "alt");
        w.runFormularTest("FormularCompare", QString(), 0);
        QCOMPARE(LogSink::texts(LogSink::Warning).filter("Kein Vergleichsverzeichnis").size(), 1);
        // The generated folder was emptied and holds the new reference candidates.
        QCOMPARE(files(gen), (QStringList{"Begleitschreiben.frm", "Hauptvordruck_1.frm", "Steuerberechnung.frm"}));
        QVERIFY(LogSink::texts(LogSink::Error).filter("FormularCompare").isEmpty());
    }

    // A run holding the lock: the second gives up, touches no folder and leaves the lock alone.
    void lockHeldElsewhere()
    {
        testkit::TempHome home;
        rsDroMainWindow w;
        const QString casePath = openCase(w, home.path());
        QVERIFY(!casePath.isEmpty());
        const QString ref = home.path() + "/faelle/Referenz/fall.tl20";
        writeFile(ref + "/Hauptvordruck_1.frm", "vom ersten Lauf");
        QLockFile other(casePath + ".formtest.lck");
        QVERIFY(other.tryLock(0));
        opt()->updateOptionData("ElsterSigBelege", "Printer", 1);

        w.runFormularTest("FormularPrepare", QString(), 0);
        QCOMPARE(LogSink::texts(LogSink::Warning).filter("FormularTest:"),
                 QStringList{"FormularTest: Test laeuft bereits in einem anderen Prozess! "});
        QCOMPARE(files(ref), QStringList{"Hauptvordruck_1.frm"});
        QCOMPARE(readFile(ref + "/Hauptvordruck_1.frm"), QByteArray("vom ersten Lauf"));
        QVERIFY(QFile::exists(casePath + ".formtest.lck"));
        QVERIFY(opt()->getBoolOption("ElsterSigBelege", "Printer"));
        other.unlock();

        // A lock file that names no process (left behind) does not block the next run.
        writeFile(casePath + ".formtest.lck", "");
        LogSink::clear();
        w.runFormularTest("FormularPrepare", QString(), 0);
        QVERIFY(LogSink::texts(LogSink::Warning).filter("FormularTest:").isEmpty());
        QCOMPARE(files(ref).size(), 3);
    }

    // The program started on a case whose form test this process runs: it logs the lock
    // warning and leaves this run's files alone.
    void secondProcess()
    {
        const QString program = qEnvironmentVariable("TELLUMAR_PROGRAM");
        if (program.isEmpty())
            QSKIP("TELLUMAR_PROGRAM not set");
        QTemporaryDir work;
        const QString cases = work.path() + "/cases";
        QDir().mkpath(cases + "/Referenz/einkommen.tl20");
        QVERIFY(QFile::copy(QString(qgetenv("TELLUMAR_TESTDATA")) + "/regression/einkommen.tl20", cases + "/einkommen.tl20"));
        writeFile(cases + "/Referenz/einkommen.tl20/Hauptvordruck_1.frm", "vom ersten Lauf");
        QLockFile first(cases + "/einkommen.tl20.formtest.lck");
        QVERIFY(first.tryLock(0));
        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", work.path() + "/home");
        env.insert("XDG_CONFIG_HOME", work.path() + "/home/.config");
        env.insert("XDG_DATA_HOME", work.path() + "/home/.local/share");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        second.setProcessEnvironment(env);
        const QString log = work.path() + "/second.log";
        second.start(program, {"-TEST=Regression", "-IOTEST", "-SUBMODE=FormularPrepare", "-TESTDATAROOTDIR=" + cases,
                               "-LOG=" + log, "einkommen.tl20"});
        QVERIFY(second.waitForFinished(120000));
        QVERIFY2(QString::fromUtf8(readFile(log)).contains("FormularTest: Test laeuft bereits in einem anderen Prozess! "),
                 readFile(log).constData());
        QCOMPARE(files(cases + "/Referenz/einkommen.tl20"), QStringList{"Hauptvordruck_1.frm"});
        QCOMPARE(readFile(cases + "/Referenz/einkommen.tl20/Hauptvordruck_1.frm"), QByteArray("vom ersten Lauf"));
        QVERIFY(QFile::exists(cases + "/einkommen.tl20.formtest.lck"));
    }

    void eDatenFile()
    {
        testkit::TempHome home;
        rsDroMainWindow w;
        QVERIFY(!openCase(w, home.path()).isEmpty());
        const QString ref = home.path() + "/faelle/Referenz/fall.tl20";
        opt()->updateOptionData("EDatenDruckenMann", "FileProperties", 1);
        w.runFormularTest("FormularPrepare.eDaten.100", QString(), 1);
        QVERIFY(LogSink::texts(LogSink::Info).contains("Ergebnis eDaten:[Mann: eDaten drucken]"));
        QVERIFY(LogSink::texts(LogSink::Info).contains("Ergebnis eDaten:[Frau: eDaten nicht vorhanden]"));
        QVERIFY(LogSink::texts(LogSink::Info).contains("Veranlagungsart für eDaten-Test:Grund-/Zusammenveranlagung"));
        QCOMPARE(files(ref), (QStringList{"Hauptvordruck_1_eDaten1.frm", "elsterdata_eDaten1.xml"}));
        const QStringList lines = QString::fromUtf8(readFile(ref + "/elsterdata_eDaten1.xml")).split('\n');
        QCOMPARE(lines.mid(0, 8), (QStringList{"<?xml version=\"1.0\" encoding=\"UTF-8\" ?>", "<ElsterData>", "<eDatenInfo>",
                                              "<FormularSeitenAnzahl>1</FormularSeitenAnzahl>",   // a joint return: one main form
                                              "<Veranlagungtest>Grund-/Zusammenveranlagung</Veranlagungtest>",
                                              "<eDaten>Frau: eDaten nicht vorhanden</eDaten>",
                                              "<eDaten>Mann: eDaten drucken</eDaten>", "</eDatenInfo>"}));
        QCOMPARE(lines.value(lines.size() - 2), QString("</ElsterData>"));

        LogSink::clear();
        w.runFormularTest("FormularPrepare.eDaten.100", QString(), 9);
        QVERIFY(LogSink::texts(LogSink::Error).contains("eDaten-Test:Veranlagungs-Test-Art nicht/fehlerhaft angegeben"));
        QVERIFY(readFile(ref + "/elsterdata.xml").contains("<Veranlagungtest>Unbekannt: Fehler</Veranlagungtest>"));
    }

    // The runner's variants: the switch each sets, what the worker sees, and both put back.
    void driverVariants_data()
    {
        QTest::addColumn<bool>("both");
        QTest::addColumn<QStringList>("kinds");   // the assessment kind each worker run logged
        QTest::addColumn<QList<bool>>("mann");    // "EDatenDruckenMann" as each worker run saw it
        const QString joint = "Veranlagungsart für eDaten-Test:Grund-/Zusammenveranlagung";
        const QString single = "Veranlagungsart für eDaten-Test:Einzelveranlagung";
        QTest::newRow("joint") << false << QStringList{joint, joint} << QList<bool>{true, false};
        // Variants 5 and 6 set the spouse's switch: the taxpayer's stays as variant 4 left it.
        QTest::newRow("separate") << true << QStringList{single, single, single, single} << QList<bool>{true, false, false, false};
    }
    void driverVariants()
    {
        QFETCH(bool, both);
        QFETCH(QStringList, kinds);
        QFETCH(QList<bool>, mann);
        testkit::TempHome home;
        rsDroMainWindow w;
        QVERIFY(!openCase(w, home.path()).isEmpty());
        GetVezavePtrGlobal(ProjektIndex::activeIndex())
            ->setValueAt("Aa_[M]\\Aa0001_\\" + PersonenList::fieldName(0, "beideErklaerungen"), DatenTyp(both ? 1 : 0));
        PN(ProjektIndex::activeIndex())->setAllData(ProjektIndex::activeIndex(), 0);
        QCOMPARE(PN(ProjektIndex::activeIndex())->getBeideErklaerungenAbgabe(), both);
        opt()->updateOptionData("EDatenDruckenMann", "FileProperties", 0);
        opt()->updateOptionData("EDatenDruckenFrau", "FileProperties", 1);
        LogSink::clear();
        runFormularTestDriver(&w, "FormularPrepare.eDaten");
        QCOMPARE(LogSink::texts(LogSink::Info).filter("Veranlagungsart"), kinds);
        QList<bool> seen;
        for (const QString& line : LogSink::texts(LogSink::Info).filter("Ergebnis eDaten:[Mann"))
            seen << line.contains("eDaten drucken");
        QCOMPARE(seen, mann);
        QVERIFY(!opt()->getBoolOption("EDatenDruckenMann", "FileProperties"));
        QVERIFY(opt()->getBoolOption("EDatenDruckenFrau", "FileProperties"));

        LogSink::clear();
        runFormularTestDriver(&w, "FormularCompare");
        QCOMPARE(LogSink::texts(LogSink::Info).filter("Ergebnis eDaten").size(), 0);
        QCOMPARE(LogSink::texts(LogSink::Info).filter(": getFInhalt()").size(), 1);
    }

    void slotOnlyInDeveloperMode()
    {
        testkit::TempHome home;
        testkit::InteractionScript script;
        rsDroMainWindow w;
        QVERIFY(!openCase(w, home.path()).isEmpty());
        const QString ref = home.path() + "/faelle/Referenz/fall.tl20";
        rs_setAnyTest(false);
        w.formularTestPrepare();
        rs_setAnyTest(true);
        QVERIFY(!QDir(ref).exists());
        QCOMPARE(script.asked().size(), 0);

        script.answerButton(0);
        w.formularTestPrepare();
        QCOMPARE(files(ref).size(), 3);
        QCOMPARE(script.last().text, QString("Fertig"));
        QCOMPARE(script.last().title, QString("Hinweis"));
        QCOMPARE(rs_getTestModeTestId(), QString());
    }
};

QTEST_MAIN(TestFormularTest)
#include "tst_formulartest.moc"
