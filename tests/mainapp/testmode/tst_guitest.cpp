// The GUI test of the run: it hands the case to the running interface and returns only when the
// dialog test has ended the event loop; the window's size is logged; nothing asks a person.
// Ending the loop ends every later loop of the process too (QCoreApplication::exit), so this
// test runs once per process; the print test has its own (tst_printtest), the maximised window
// is the tests.conf run "gui_test".
#include "mainapp/rsdromainwindow.h"
#include "mainapp/testmode/venotest.h"
#include "kgui20/rscommonapplication.h"
#include "looptestfixture.h"
#include <QtTest>

using QorPlatformApi::LogSink;
using looptest::LoopWatchdog;

class TstGuiTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { looptest::freshStart(); }

    void guiTest()
    {
        const QString subMode = "GUI.1280";
        const QString sizeLine = "MainWidget auf 1280'er Weite gesetzt!";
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
        QVERIFY2(open >= 0 && open < exec && exec < end && end < tree, qPrintable(LogSink::logTexts().join("\n")));
        QCOMPARE(w.width(), 1280);
        QCOMPARE(script.asked().size(), 0);
        QVERIFY(!w.isOpenDialogsTestRunning());
    }

};

QTEST_MAIN(TstGuiTest)
#include "tst_guitest.moc"
