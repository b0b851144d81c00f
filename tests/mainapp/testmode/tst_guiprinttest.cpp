// The GUI and print tests of the run: each hands the case to the running interface and returns
// only when the dialog test or the print slot has ended the event loop; the window's size is
// logged; nothing asks a person.
#include "mainapp/rsdromainwindow.h"
#include "mainapp/testmode/venotest.h"
#include "kgui20/rscommonapplication.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/testflags.h"
#include "testkit/testkit.h"
#include <QTimer>
#include <QtTest>

using QorPlatformApi::LogSink;

namespace {
// Ends a loop that the test under way left running, so that a fault fails instead of hanging.
struct LoopWatchdog
{
    bool fired = false;
    QTimer timer;
    explicit LoopWatchdog(int ms)
    {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            fired = true;
            QCoreApplication::exit(0);
        });
        timer.start(ms);
    }
};
} // namespace

class TstGuiPrintTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        rs_setAnyTest(true);
        testkit::resetProgram(0x10037);
        testkit::freshIncomeTaxCase();
        LogSink::clear();
    }

    void guiTest_data()
    {
        QTest::addColumn<QString>("subMode");
        QTest::addColumn<QString>("sizeLine");
        QTest::newRow("1280") << "GUI.1280" << "MainWidget auf 1280'er Weite gesetzt!";
        QTest::newRow("maximised") << "GUI" << "MainWidget maximized!";
    }
    void guiTest()
    {
        QFETCH(QString, subMode);
        QFETCH(QString, sizeLine);
        testkit::TempHome home;
        testkit::InteractionScript script;
        rs_setTestSubMode(subMode);
        rsDroMainWindow w;
        LoopWatchdog watchdog(60000);
        runGuiTest(&w);
        rs_setTestSubMode(QString());
        QVERIFY(!watchdog.fired);
        const QStringList info = LogSink::texts(LogSink::Info);
        QVERIFY(info.contains(sizeLine));
        const int open = info.indexOf("try try Open");
        const int exec = info.indexOf("try exec");
        const int end = info.indexOf(QRegularExpression("^Dialogtest beendet: \\d+ von \\d+ Dialogen geöffnet\\.$"));
        const int tree = info.indexOf("try DB-Baum Konsistent(2)");
        QVERIFY(open >= 0 && open < exec && exec < end && end < tree);
        if (subMode.contains("1280"))
            QCOMPARE(w.width(), 1280);
        QCOMPARE(script.asked().size(), 0);
        QVERIFY(!w.isOpenDialogsTestRunning());
    }

    // The print test returns once the print slot has ended the loop, and asks nobody.
    void printTest()
    {
        testkit::TempHome home;
        testkit::InteractionScript script;
        rsDroMainWindow w;
        const int quits = rs_quitRequests();
        LoopWatchdog watchdog(60000);
        runPrintTest(&w, "IO.print");
        QVERIFY(!watchdog.fired);
        QCOMPARE(rs_quitRequests(), quits + 1);
        const QStringList info = LogSink::texts(LogSink::Info);
        const int sub = info.indexOf("IO.print");
        const int exec = info.indexOf("try exec Printtest");
        const int start = info.indexOf("printTest()");
        const int end = info.indexOf("printTest() ende");
        QVERIFY(sub >= 0 && sub < exec && exec < start && start < end);
        QCOMPARE(script.unexpected(), 0);
    }
};

QTEST_MAIN(TstGuiPrintTest)
#include "tst_guiprinttest.moc"
