// The print test of the run: it returns only when the print slot has ended the event loop, in
// the order of its log lines, and asks nobody (once per process: the end of the loop ends every
// later loop of the process too).
#include "mainapp/rsdromainwindow.h"
#include "mainapp/testmode/venotest.h"
#include "kgui20/rscommonapplication.h"
#include "looptestfixture.h"
#include "vezave/assfunc.h"
#include <QtTest>

using QorPlatformApi::LogSink;
using looptest::LoopWatchdog;

class TstPrintTest : public QObject
{
    Q_OBJECT

private slots:
    // The program registers its parser functions at start; the printed forms' conditions call them.
    void initTestCase() { AssiUserParserfunction::registerSet(); }
    void init() { looptest::freshStart(); }

    // The print test returns once the print slot has ended the loop, and asks nobody.
    void printTest()
    {
        testkit::TempHome home;
        testkit::InteractionScript script;
        // The program's printer here is the PDF printer, which asks for its file.
        const QString pdf = home.path() + "/druck.pdf";
        script.answerText(pdf);
        rsDroMainWindow w;
        const int quits = rs_quitRequests();
        LoopWatchdog watchdog(60000);
        runPrintTest(&w, "IO.print");
        QVERIFY(!watchdog.fired);
        QVERIFY2(rs_quitRequests() == quits + 1, qPrintable(LogSink::logTexts().join("\n")));
        const QStringList info = LogSink::texts(LogSink::Info);
        const int sub = info.indexOf("IO.print");
        const int exec = info.indexOf("try exec Printtest");
        const int start = info.indexOf("printTest()");
        const int end = info.indexOf("printTest() ende");
        QVERIFY(sub >= 0 && sub < exec && exec < start && start < end);
        // A window without its central view cannot show the form preview: the test says so as an
        // error, which fails the run (the running program shows it: regression run druck_test).
        QCOMPARE(LogSink::texts(LogSink::Error), QStringList{"printTest: Formularvorschau nicht angezeigt."});
        QStringList asked;
        for (const QorServices::Question& q : script.asked())
            asked << q.title + ": " + q.text;
        QVERIFY2(script.unexpected() == 0 && script.asked().size() == 1, qPrintable(asked.join("\n")));
        QCOMPARE(script.last().title, QString("Als PDF-Datei drucken"));
        QVERIFY(QFileInfo(pdf).size() > 0);
    }
};

QTEST_MAIN(TstPrintTest)
#include "tst_printtest.moc"
