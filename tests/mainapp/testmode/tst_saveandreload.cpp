// The save-and-reload test on a real main window: where the copy is saved in each variant,
// the free-name search, what stays on disk, and the size comparison of the two build variants.
#include "mainapp/rsdromainwindow.h"
#include "mainapp/testmode/venotest.h"
#include "kcore20/casefile/dateifabrik.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "kcore20/options/tellumarparameter.h"
#include "kcore20/options/venoini.h"
#include "qorplatformapi512/applicationdirectories.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/testflags.h"
#include "testkit/testkit.h"
#include <QDir>
#include <QFile>
#include <QtTest>

using QorPlatformApi::LogSink;

// Each test saves a small case to disk, hands its path to a RegressionRunner through the
// parameters, and judges the run by the log, the files left behind and the name of the case then
// open. The log is cleared just before the runner is built, so messages from the setup do not
// count.
class TestSaveAndReload : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { rs_setAnyTest(true); }
    // Qt Test calls this after each test function and each data row, also after a failed check has
    // ended one early, so the process-wide IO switch and sub-mode do not leak into the next row.
    void cleanup()
    {
        rs_setIOTest(1, false);
        rs_setTestSubMode(QString());
    }

    // existing: names made before the run, relative to the output folder ("%P": the case path).
    void variants_data()
    {
        QTest::addColumn<QString>("subMode");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("saved");     // "%O": output folder, "%P": case path
        QTest::addColumn<bool>("kept");
        QTest::addColumn<int>("errors");
        QTest::newRow("plain: blank before the point") << "IO" << QStringList{} << "%Omein fall _" << false << 0;
        // Each attempt adds its number to the name tried before. With "_", "_1" and "_12" taken,
        // the next candidate is "_123", not "_3".
        QTest::newRow("plain: digits appended one after another")
            << "IO" << QStringList{"%Omein fall _", "%Omein fall _1", "%Omein fall _12"} << "%Omein fall _123" << false << 0;
        QTest::newRow("64Bit keeps its copy") << "IO.64Bit" << QStringList{"%P-64"} << "%P-64" << true << 0;
        QTest::newRow("32Bit without a 64-bit file") << "IO.32Bit" << QStringList{} << "%P-32" << true << 0;
        // The 64-bit file already there holds just the three bytes "alt". The saved 32-bit copy is
        // larger, so the logged difference is negative, which is why the expected message ends in
        // a minus sign.
        QTest::newRow("32Bit against a 64-bit file of another size")
            << "IO.32Bit" << QStringList{"%P-64"} << "%P-32" << true << 1;
    }
    void variants()
    {
        QFETCH(QString, subMode);
        QFETCH(QStringList, existing);
        QFETCH(QString, saved);
        QFETCH(bool, kept);
        QFETCH(int, errors);
        testkit::TempHome home;
        testkit::resetProgram(0x10037);
        testkit::freshIncomeTaxCase();
        rsDroMainWindow w;
        GetVezavePtrGlobal(ProjektIndex::activeIndex())->setValueAt("Aa_[M]\\Aa0001_\\aa1_Vorname", DatenTyp("Erika"));
        const QString casePath = home.path() + "/faelle/mein fall .tl20";
        QDir().mkpath(home.path() + "/faelle");
        QCOMPARE(DateiFabrik::save(casePath, ProjektIndex::activeIndex(), false), 0);
        // The run is named "Lauf.x", yet its output is expected in "Lauf/": the part from the
        // point on does not enter the folder name.
        const QString out = QOR_ApplicationDirectories::getWriteableHomeDir() + "Lauf/";
        QDir().mkpath(out);
        // The text is taken by value because replace() changes it in place; the fetched row data
        // stays as it was.
        auto expand = [&](QString s) { return s.replace("%O", out).replace("%P", casePath); };
        for (const QString& e : existing) {
            QFile f(expand(e));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("alt");
        }
        TellumarParameter params({"tellumar", "-TEST=Lauf.x", "-IOTEST", casePath});
        rs_setIOTest(1, true);
        rs_setTestSubMode(subMode);
        LogSink::clear();
        RegressionRunner runner(&w, VenoIni::getInstance(), &params);
        QStringList files;
        QCOMPARE(runner.run(files), 1);
        const QString target = expand(saved);
        QVERIFY2(LogSink::texts(LogSink::Info).contains("Speichern von " + target), qPrintable(LogSink::logTexts().join('\n')));
        QCOMPARE(QFile::exists(target), kept);
        QCOMPARE(LogSink::texts(LogSink::Error).size(), errors);
        if (errors)
            QVERIFY(LogSink::texts(LogSink::Error).first().startsWith("Größe der 64-Bit- und 32-Bit-Datei unterscheidet sich um -"));
        QVERIFY(LogSink::texts(LogSink::Warning).filter("Nach Speichern-Laden").isEmpty());
        // The case open afterwards is the reloaded copy.
        QCOMPARE(w.getFName(0), target);
    }

    void noFreeNameEndsTheCase()
    {
        testkit::TempHome home;
        testkit::resetProgram(0x10037);
        testkit::freshIncomeTaxCase();
        rsDroMainWindow w;
        const QString casePath = home.path() + "/fall.tl20";
        QCOMPARE(DateiFabrik::save(casePath, ProjektIndex::activeIndex(), false), 0);
        const QString out = QOR_ApplicationDirectories::getWriteableHomeDir() + "Lauf/";
        QDir().mkpath(out);
        QString name = out + "fall";
        // This takes 50 names: "fall", "fall1", "fall12", "fall123" and so on, up to the one
        // ending in 49. The last has 93 characters, still a valid file name on common file
        // systems.
        for (int n = 0; n <= 49; ++n) {
            if (n)
                name += QString::number(n);
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        TellumarParameter params({"tellumar", "-TEST=Lauf", "-IOTEST", casePath});
        rs_setIOTest(1, true);
        rs_setTestSubMode("IO");
        LogSink::clear();
        RegressionRunner runner(&w, VenoIni::getInstance(), &params);
        QStringList files;
        QCOMPARE(runner.run(files), 1);   // the case loaded; nothing was saved
        // The message names the first candidate, without digits, and not the last one tried.
        QCOMPARE(LogSink::texts(LogSink::FatalError), QStringList{"Datei existiert schon " + out + "fall"});
    }
};

QTEST_MAIN(TestSaveAndReload)
#include "tst_saveandreload.moc"
