/*
 * Runs the program's entry inside the test process and checks how it starts, what it logs and what
 * it returns. A hook set through rsCommonApplication::setRunHook() receives the application object
 * of the run and queues the event that ends it: closing the main window leads to 0, an escaping
 * exception to -1. What a test wants to know about the window is copied into local variables in
 * the hook, while the run is still on. Hook, message handler, platform value and program ID belong
 * to the whole process, so they are put back after use.
 */
#include "mainapp/programrun.h"
#include "mainapp/venomain.h"
#include "kgui20/rscommonapplication.h"
#include "kkont20/kontofactory.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kfiles20/dateifabrikimplementation.h"
#include "qorplatformapi512/folders.h"
#include "qorplatformapi512/qorframelessmainwindow.h"
#include "QorSdkCore/osversioninfo.h"
#include "kcore20/globalinst.h"
#include "testkit/testkit.h"
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <QtTest>
#include <stdexcept>

namespace {
// Filled by outerHandler(). A message handler is a plain function pointer and can carry no state,
// so the texts sit in a static list that a test clears before use.
QStringList& forwardedTexts()
{
    static QStringList f;
    return f;
}
void outerHandler(QtMsgType, const QMessageLogContext&, const QString& text) { forwardedTexts() << text; }

// Runs the program's entry with the given arguments; the run hook decides how the run ends.
int runMain(const QStringList& args) { return programrun::run(args); }

void closeMainWindowSoon()
{
    rsCommonApplication::setRunHook([](rsCommonApplication& app) {
        // The zero timer fires from the event loop, so the window is closed while the loop runs
        // and not while the hook is still on the stack.
        QTimer::singleShot(0, &app, [&app]() {
            if (app.commonMainWidget())
                app.commonMainWidget()->close();
        });
    });
}

// Finds the first entry with exactly this text, or gives -1. The index also tells the order of
// entries, which the test of the early messages compares.
int indexOfLog(const QString& text)
{
    const auto entries = QorPlatformApi::LogSink::entries();
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].text == text)
            return i;
    return -1;
}
} // namespace

class TstEntry : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { rsCommonApplication::setRunHook(nullptr); }

    void startsShowsAndEndsWithZero()
    {
        testkit::TempHome home;
        closeMainWindowSoon();
        // Stays false if the hook is never called, so the test cannot pass without a run.
        bool shown = false;
        rsCommonApplication::setRunHook([&shown](rsCommonApplication& app) {
            shown = app.commonMainWidget() && app.commonMainWidget()->isVisible()
                    && app.commonMainWidget()->inherits("rsDroMainWindow");
            QTimer::singleShot(0, &app, [&app]() { app.commonMainWidget()->close(); });
        });
        QCOMPARE(runMain({}), 0);
        QVERIFY(shown);
        QVERIFY(indexOfLog("call main()") >= 0);
        // The two factories differ after a run: the account factory is shut down, the file factory
        // stays active.
        QVERIFY(!KontoFactory::isActive());
        QVERIFY(DateiFabrikImplementation::isActive());
        // "enableIndoRedo" is stored, not only set for the run.
        rsOptionsGlobal::reload();
        QCOMPARE(rsOptionsGlobal::getInstance()->getOptionInt("enableIndoRedo", "Private"), 1);
    }

    void earlyMessagesAreLoggedBeforeCallMain()
    {
        testkit::TempHome home;
        closeMainWindowSoon();
        // Two warnings that arrive before the application object is alive.
        VenoMainState::alive() = false;
        // The handler is called directly instead of through qWarning(), so the context has to be
        // built by hand.
        QMessageLogContext ctx(__FILE__, __LINE__, Q_FUNC_INFO, "default");
        qtMessageHandler(QtWarningMsg, ctx, "early one");
        qtMessageHandler(QtWarningMsg, ctx, "early two");
        // While the flag is false the warnings are held back: no assert yet, and they reach the
        // log during the run.
        QVERIFY(testkit::asserts().isEmpty());

        QCOMPARE(runMain({}), 0);
        const int one = indexOfLog("Qt Warning Message\n\nearly one--> INTERN-15453");
        const int two = indexOfLog("Qt Warning Message\n\nearly two--> INTERN-15453");
        const int callMain = indexOfLog("call main()");
        // A text not found gives -1, so the first index is checked against 0; the two comparisons
        // after it then also prove that the other texts were found.
        QVERIFY(one >= 0);
        QVERIFY(one < two);
        QVERIFY(two < callMain);
    }

    void escapedExceptionEndsWithMinusOne()
    {
        testkit::TempHome home;
        forwardedTexts().clear();
        // Installed before the run, so the entry meets it as the handler that was there first.
        QtMessageHandler before = qInstallMessageHandler(outerHandler);
        rsCommonApplication::setRunHook([](rsCommonApplication& app) {
            QTimer::singleShot(0, &app, []() { throw std::runtime_error("boom"); });
        });
        const int rc = runMain({});
        // qInstallMessageHandler() returns the handler it replaces, so one call both reads what
        // the run left behind and restores the one from before the test. It stands ahead of the
        // checks because a failing check leaves the function at once.
        QtMessageHandler current = qInstallMessageHandler(before);

        QCOMPARE(rc, -1);
        QVERIFY(QorPlatformApi::LogSink::texts(QorPlatformApi::LogSink::FatalError).contains("Application run crashed"));
        // The account factory has to be shut down on the way out of a crash as well as after a
        // normal end.
        QVERIFY(!KontoFactory::isActive());
        // The handler that was there before main is back in place.
        QVERIFY(current == outerHandler);
        QVERIFY(VenoMainState::previousHandler() == nullptr);
    }

    void messagesReachThePreviousHandler()
    {
        testkit::TempHome home;
        forwardedTexts().clear();
        QtMessageHandler before = qInstallMessageHandler(outerHandler);
        rsCommonApplication::setRunHook([](rsCommonApplication& app) {
            qDebug("debug during run");
            qWarning("warning during run");
            QTimer::singleShot(0, &app, [&app]() { app.commonMainWidget()->close(); });
        });
        QCOMPARE(runMain({}), 0);
        qInstallMessageHandler(before);
        QVERIFY(forwardedTexts().contains("debug during run"));
        QVERIFY(forwardedTexts().contains("warning during run"));
        QVERIFY(testkit::asserts().contains("Qt Warning Message\n\nwarning during run--> INTERN-15453"));
        // Both messages are forwarded, but only the warning becomes an assert. The texts are
        // joined because an assert wraps the message in further words, so a search for the bare
        // text as a whole entry would find nothing.
        QVERIFY(!testkit::asserts().join('|').contains("debug during run"));
    }

    void badSwitchesNeverStopTheStart_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("unknown switch") << QStringList{"/NOSUCHSWITCH=1"};
        QTest::newRow("bare slash") << QStringList{"/"};
        QTest::newRow("dash equals") << QStringList{"-=", "--"};
        QTest::newRow("known switch without value") << QStringList{"/INI"};
        // fromLatin1() turns each byte into one character, so the argument begins with two
        // non-ASCII characters and ends with a control character.
        QTest::newRow("garbage bytes") << QStringList{QString::fromLatin1("\xff\xfe/TEST:\x01")};
        QTest::newRow("file argument") << QStringList{"/tmp/does-not-exist.tel"};
    }

    void badSwitchesNeverStopTheStart()
    {
        QFETCH(QStringList, args);
        testkit::TempHome home;
        closeMainWindowSoon();
        // Whatever the switch, the run must get as far as the main window, since its closing is
        // what ends it with 0.
        QCOMPARE(runMain(args), 0);
    }

    void framelessTitleBarByEdition_data()
    {
        QTest::addColumn<QString>("programId");
        QTest::addColumn<bool>("business");
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("logo");
        QTest::addColumn<int>("actions");
        QTest::addColumn<bool>("menuColour");
        QTest::newRow("first line") << "KQ_TELLUMAR" << false << 0 << true << 5 << false;
        // Differs from the row above only in the number of actions, 6 instead of 5.
        QTest::newRow("first line business") << "KQ_TELLUMAR" << true << 0 << true << 6 << false;
        // Here the logo and the actions are off and the menu colour is on, the reverse of the
        // first line; the KEP row below differs from this one only in its style.
        QTest::newRow("VQ line") << "VQ_STANDARD" << false << 1 << false << 0 << true;
        QTest::newRow("VQ KEP") << "VQ_X_KEP" << false << 2 << false << 0 << true;
    }
    void framelessTitleBarByEdition()
    {
        QFETCH(QString, programId);
        QFETCH(bool, business);
        QFETCH(int, style);
        QFETCH(bool, logo);
        QFETCH(int, actions);
        QFETCH(bool, menuColour);
        testkit::TempHome home;
        GlobalInst* g = QOR::global::GetGlobal();
        // The global object outlives the run, so the ID must be kept for putting back.
        const QString oldId = g->getProgramId();
        g->setProgramId(programId);
        g->setBusinessVersion(business);
        QOR::OSVersionInfo::setPlatformForTests(1);
        // Closing the window of the second edition line asks what to do; the answer quits.
        testkit::InteractionScript script;
        if (programId.startsWith(QLatin1String("VQ")))
            script.answerButton(QStringLiteral("Programm beenden"));

        // No row expects -1, so the comparisons fail if the hook never ran or the window was of
        // another type.
        int seenStyle = -1, seenActions = -1;
        bool seenLogo = false, seenColour = false, frameless = false;
        rsCommonApplication::setRunHook([&](rsCommonApplication& app) {
            auto* w = qobject_cast<QorPlatformApi::QorFramelessMainWindow*>(app.commonMainWidget());
            frameless = w && w->isFramelessWindow();
            if (w) {
                seenStyle = w->programStyle();
                seenLogo = w->hasProgramLogo();
                seenActions = 0;
                // A position without an action gives null and is not counted, so the total runs
                // from 0 to 6.
                for (int pos = 1; pos <= 6; ++pos)   // the separator counts as a title-bar action
                    if (w->getTitleBarAction(QorPlatformApi::QorFramelessMainWindow::ActionLogoType(pos)))
                        ++seenActions;
                seenColour = w->property("STYLESHEET_MENUBAR_BACKGROUNDCOLOR").toString().startsWith("QMenuBar {background-color: #");
            }
            QTimer::singleShot(0, &app, [&app]() { app.commonMainWidget()->close(); });
        });
        const int rc = runMain({});
        // Put back before the checks, because a failing one would return and leave the next test
        // with this edition and platform.
        QOR::OSVersionInfo::setPlatformForTests(-1);
        g->setProgramId(oldId);
        g->setBusinessVersion(false);

        QCOMPARE(rc, 0);
        QVERIFY(frameless);
        QCOMPARE(seenStyle, style);
        QCOMPARE(seenLogo, logo);
        QCOMPARE(seenActions, actions);
        QCOMPARE(seenColour, menuColour);
    }

    void unwritableLogFolderStillStarts()
    {
        testkit::TempHome home;
        // A regular file where the log folder should be: nothing below it can be created.
        QFile blocker(home.path() + "/blocker");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // No folder can be made below a regular file whatever rights the user has, so the failure
        // does not depend on who runs the test.
        QorPlatformApi::Folders::setRoot(home.path() + "/blocker/root");
        closeMainWindowSoon();
        QCOMPARE(runMain({}), 0);
        QVERIFY(indexOfLog("call main()") >= 0);   // the in-memory log still works
        QVERIFY(!QFile::exists(QorPlatformApi::LogSink::logFilePath()));
    }
};

// Creates no application object, because the entry makes its own and Qt allows one at a time.
QTEST_APPLESS_MAIN(TstEntry)
#include "tst_entry.moc"
