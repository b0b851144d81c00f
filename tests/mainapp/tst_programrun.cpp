/*
 * Runs the whole program inside the test process through programrun::run and observes it from a
 * run hook, which receives the application while its main window exists. The tests share one
 * pattern: set up a temporary home, install a hook that captures locals by reference, run, remove
 * the hook, then check the captured values, log lines, options or files. The hook must also
 * arrange the end of the run, by a posted close, a polling timer or a signal, or the event loop
 * would go on. Singletons outlive a run, so some tests reset the cloud login themselves.
 */
#include "mainapp/programrun.h"
#include "mainapp/venomain.h"
#include "mainapp/rsdromainwindow.h"
#include "kgui20/rscommonapplication.h"
#include "kgui20/mainwindow/rslinkaction.h"
#include "kcore20/casefile/dateifabrik.h"
#include "kcore20/database/dbconnect.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "kgui20/casefile/autosave.h"
#include "kgui20/casefile/lockfile.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kgui20/cloud/cloudlogincore.h"
#include "testkit/localcloud.h"
#include "testkit/testkit.h"
#include "windows/com.h"
#include "qorservices512/dialoghelper.h"
#include "qorservices512/interaction.h"
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <csignal>
#include <unistd.h>
#include <sys/wait.h>
#include <QSysInfo>
#include <QProcess>

namespace {
// Runs the program; the start-up cloud login stays off unless a test is about it.
int runMain(bool startUpLogin = false) { return programrun::run({}, startUpLogin); }

// Compares whole lines, so "rsDroMainWindow Destructor" does not match "rsDroMainWindow
// Destructor1". The search includes position from, and the result is -1 if there is no such line.
int indexOfLog(const QString& text, int from = 0)
{
    const QStringList lines = testkit::logLines();
    return lines.indexOf(text, from);
}
} // namespace

class TestProgramRun : public QObject
{
    Q_OBJECT

private slots:
    void startsLinksAndCloses()
    {
        testkit::TempHome home;
        QString caption;
        QString className;
        QList<bool> linkResults;
        bool stillVisible = false;
        // The hook writes to this function's locals by reference. They outlive the run, but not
        // the test, so the hook has to be removed before returning.
        rsCommonApplication::setRunHook([&](rsCommonApplication& app) {
            QWidget* w = app.commonMainWidget();
            caption = w->windowTitle();
            className = QString::fromLatin1(w->metaObject()->className());
            rsLinkAction* links = rsLinkAction::getSingleInstanz();
            links->link(nullptr, QStringLiteral("slot:///main/specialAction(QString=hideHowtoVideo)"));
            links->link(nullptr, QStringLiteral("slot:///main/showElsterSendeberichtVorjahr(int=-1)"));
            links->link(nullptr, QStringLiteral("slot:///main/handelModiSelection(ulong=1,ulong=3060)"));
            // A comma separates arguments, so one inside a string has to be written as %2C; this
            // link passes the single argument "a,b".
            links->link(nullptr, QStringLiteral("slot:///main/showPrintDialog(QString=a%2Cb)"));
            // Not the window's own slots, a signal, unknown names, bad arguments: refused.
            links->link(nullptr, QStringLiteral("slot:///main/close()"));
            links->link(nullptr, QStringLiteral("slot:///main/deleteLater()"));
            links->link(nullptr, QStringLiteral("slot:///main/dateiClosed()"));
            links->link(nullptr, QStringLiteral("slot:///main/gibtEsNicht(int=1)"));
            links->link(nullptr, QStringLiteral("slot:///main/showElsterSendeberichtVorjahr(int=abc)"));
            links->link(nullptr, QStringLiteral("slot:///main/showElsterSendeberichtVorjahr"));
            stillVisible = w->isVisible();
            // Posted rather than called directly, so the hook returns first and the window closes
            // from the event loop, after everything above has been read.
            QTimer::singleShot(0, w, &QWidget::close);
        });
        // Drops lines from earlier tests; otherwise they would count among the refusals and could
        // satisfy the destructor checks.
        QorPlatformApi::LogSink::clear();
        const int rc = runMain();
        rsCommonApplication::setRunHook(nullptr);

        QCOMPARE(rc, 0);
        QCOMPARE(className, QStringLiteral("rsDroMainWindow"));
        // The caption names the new case, the mode and the year it computes.
        QCOMPARE(caption, QStringLiteral("Neuer Fall - Steuererklärung 2019 - Tellumar 2020"));
        QVERIFY(stillVisible);
        const QStringList log = testkit::logLines();
        // The fallback is 1, so a 0 proves that the hideHowtoVideo link really stored the option.
        QCOMPARE(rsOptionsGlobal::getInstance()->getOptionInt(QStringLiteral("HowtoVideoInNew"), QString(), 1), 0);
        // The link with -1 is accepted, as it isn't among the six refusals counted below, but it
        // must not leave a log line of its own. The refused "abc" link must not reach the slot
        // either.
        for (const QString& l : log)
            QVERIFY2(!l.startsWith(QLatin1String("rsDroMainWindow::showElsterSendeberichtVorjahr")), qPrintable(l));
        // The link gives two arguments, 1 and 3060; the -1 and 0 in the log stand for the two it
        // leaves out.
        QVERIFY(log.contains(QStringLiteral("rsDroMainWindow::handelModiSelection(1, 3060, -1, 0)")));
        // "a,b" names no known person: the print covers both.
        QCOMPARE(rsOptionsGlobal::getInstance()->getOptionInt(QStringLiteral("AuswahlStpfl"), QStringLiteral("Printer")), 1);
        QCOMPARE(rsOptionsGlobal::getInstance()->getOptionInt(QStringLiteral("AuswahlGatte"), QStringLiteral("Printer")), 1);
        int refused = 0;
        for (const QString& l : log)
            if (l.startsWith(QLatin1String("Link abgewiesen")))
                ++refused;
        // One for each bad link: close, deleteLater, dateiClosed, gibtEsNicht, the "abc" argument
        // and the link without parentheses. A seventh would mean that one of the four good links
        // was refused.
        QCOMPARE(refused, 6);
        QVERIFY(log.contains(QStringLiteral("Link abgewiesen (kein freigegebener Slot): slot:///main/close()")));

        // Checks the order of the teardown steps. Each search starts at the previous hit and must
        // land after it, so a missing step (-1) fails as well as one that is logged too early.
        int at = indexOfLog(QStringLiteral("rsDroMainWindow Destructor"));
        QVERIFY(at >= 0);
        for (const char* next : {"rsDroMainWindow Destructor1", "rsDroMainWindow Destructor2", "rsDroMainWindow Destructor3",
                                 "rsDroMainWindow Destructor4", "rsDroMainWindow Destructor5"}) {
            const int n = indexOfLog(QString::fromLatin1(next), at);
            QVERIFY2(n > at, next);
            at = n;
        }
        QVERIFY(log.contains(QStringLiteral("CoInitialize: Done   - [0]")));
        // After the run each COM initialisation must have been balanced and database connection 0
        // closed, as the next test starts the program again in this same process.
        QCOMPARE(rs_comInitCount(), 0);
        QVERIFY(!rs_isDBConnected(0));
    }

    // Qt's own dialogs write German dates whatever the system's locale.
    void germanLocaleForQtsOwnDialogs()
    {
        testkit::TempHome home;
        QString month;
        QString number;
        rsCommonApplication::setRunHook([&](rsCommonApplication& app) {
            // A default-constructed QLocale takes the application's default locale, so this reads
            // what the program has set by the time the hook runs. German grouping turns 1234.5
            // into "1.234,5".
            month = QLocale().toString(QDate(2020, 12, 24), QLocale::LongFormat);
            number = QLocale().toString(1234.5, 'f', 1);
            QTimer::singleShot(0, app.commonMainWidget(), &QWidget::close);
        });
        QCOMPARE(runMain(), 0);
        rsCommonApplication::setRunHook(nullptr);
        QVERIFY2(month.contains(QStringLiteral("Dezember")), qPrintable(month));
        QCOMPARE(number, QStringLiteral("1.234,5"));
    }

    // The start-up login runs once the window is up: with a recent stored login and choice 0
    // the user is logged in without a dialog.
    void startUpLoginRunsAtStart()
    {
        testkit::TempHome home;
        // Fixes today as 15 May 2020. The last login stored below is 14.05.2020, one day earlier,
        // so it stays recent whenever the test is run.
        testkit::FixedClock clock(QDateTime(QDate(2020, 5, 15), QTime(9, 0)));
        testkit::LocalCloud account(QStringLiteral("anna.beispiel@example.de"), QStringLiteral("Sommer2020!"), false);
        rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
        cloud->prepareStart();   // an earlier run in this process shut the service down
        QVERIFY(cloud->login(account.name(), account.password()).isOk());
        QVERIFY(QOR::CloudLoginCore::storeLogin());
        // Ends the session but leaves the stored login in place. Without this, loggedIn could be
        // true from the set-up instead of from the run's own login.
        cloud->logout();
        rsOptionsGlobal::getInstance()->updateOptionData(QStringLiteral("AutomaticLoginAtStartLastLogin"), QStringLiteral("Private"),
                                                         QStringLiteral("14.05.2020"));
        rsOptionsGlobal::getInstance()->updateOptionData(QStringLiteral("AutomaticAtStartAuswahl"), QString(), 0);
        testkit::InteractionScript script;
        bool loggedIn = false;
        rsCommonApplication::setRunHook([&](rsCommonApplication& app) {
            // The login waits for the painted window: look until it is done, or give up after 5 s.
            QWidget* w = app.commonMainWidget();
            auto* poll = new QTimer(w);
            QElapsedTimer since;
            since.start();
            // w, poll and since are copied because they are locals of the hook, which has returned
            // by the time the timer fires. loggedIn belongs to the test function and can stay a
            // reference.
            QObject::connect(poll, &QTimer::timeout, w, [&, w, poll, since] {
                loggedIn = rsCloudAccessManager::getInstance()->isLoggedIn();
                // On a timeout the window closes with loggedIn still false, so the test fails at
                // its check instead of hanging.
                if (loggedIn || since.hasExpired(5000)) {
                    poll->stop();
                    w->close();
                }
            });
            poll->start(10);
        });
        const int rc = runMain(true);
        rsCommonApplication::setRunHook(nullptr);
        QCOMPARE(rc, 0);
        QVERIFY(loggedIn);
        QVERIFY(script.asked().isEmpty());
        // The access manager is a singleton, so the session would otherwise carry over into the
        // next test.
        rsCloudAccessManager::getInstance()->logout();
    }

    // On a fresh home the login prompt comes once the start center is on screen and painted,
    // over it, and with the Qt texts of its standard buttons in German.
    void startUpPromptComesOverThePaintedStartCenter()
    {
        testkit::TempHome home;
        testkit::LocalCloud account(QStringLiteral("anna.beispiel@example.de"), QStringLiteral("Sommer2020!"), false);
        rsCloudAccessManager::getInstance()->prepareStart();
        QString owner;
        bool exposed = false;
        bool painted = false;
        bool paintedAtPrompt = false;
        int prompts = 0;
        // Installed on the application, so it sees the events of all its objects. It checks
        // isWidgetType() before the cast, finds the top-level window by name, and returns false so
        // that every event goes on to its receiver.
        struct PaintSpy : QObject
        {
            bool* seen;
            bool eventFilter(QObject* o, QEvent* e) override
            {
                if (e->type() == QEvent::Paint && o->isWidgetType() && static_cast<QWidget*>(o)->window()->objectName() == QLatin1String("QOR_StartCenter"))
                    *seen = true;
                return false;
            }
        } spy;
        spy.seen = &painted;
        // Filled by the hook and used by the question handler to close the window, so the hook has
        // to run before the login prompt appears.
        QWidget* main = nullptr;
        rsCommonApplication::setRunHook([&](rsCommonApplication& app) {
            main = app.commonMainWidget();
            app.installEventFilter(&spy);
        });
        // Takes the place of the real dialogs and gives each question an empty answer. Just the
        // text input titled "Anmelden" is counted, and there the state of the screen is recorded.
        QorServices::Interaction::setHandler([&](const QorServices::Question& q) {
            if (q.kind == QorServices::Question::TextInput && q.title == QLatin1String("Anmelden")) {
                ++prompts;
                QWidget* top = QorServices::DialogHelper::getDialogParent();
                owner = top ? top->window()->objectName() : QString();
                // A window has no handle until its native window is created, so each pointer is
                // checked before isExposed() is asked.
                exposed = top && top->window()->windowHandle() && top->window()->windowHandle()->isExposed();
                // Copied at the moment of the prompt, since painted may also become true later,
                // which would hide a prompt that came too early.
                paintedAtPrompt = painted;
                // Posted so that the handler can return its answer before the window closes.
                QTimer::singleShot(0, main, &QWidget::close);
            }
            return QorServices::Answer();
        });
        const int rc = runMain(true);
        QorServices::Interaction::clearHandler();
        rsCommonApplication::setRunHook(nullptr);
        QCOMPARE(rc, 0);
        // Exactly one: the empty answer must not make the program ask again.
        QCOMPARE(prompts, 1);
        QCOMPARE(owner, QStringLiteral("QOR_StartCenter"));
        QVERIFY(exposed);
        QVERIFY(paintedAtPrompt);
    }

    // Qt's own dialogs speak German: the translation is installed when the program starts.
    void qtDialogTextsAreGerman_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("text");
        QTest::newRow("Abbrechen") << int(QDialogButtonBox::Cancel) << QStringLiteral("Abbrechen");
        // The "&" marks the shortcut letter and is part of what text() returns.
        QTest::newRow("Ja") << int(QDialogButtonBox::Yes) << QStringLiteral("&Ja");
        QTest::newRow("Schließen") << int(QDialogButtonBox::Close) << QStringLiteral("Schließen");
    }
    void qtDialogTextsAreGerman()
    {
        QFETCH(int, button);
        QFETCH(QString, text);
        // Without Qt's German catalogue the buttons can't be translated, so the test is skipped
        // rather than failed on such a machine.
        if (!QFileInfo::exists(QLibraryInfo::location(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm")))
            QSKIP("qtbase_de.qm is not installed (qttranslations5-l10n)");
        testkit::TempHome home;
        QString shown;
        rsCommonApplication::setRunHook([&](rsCommonApplication& app) {
            // Built inside the hook because the button texts are looked up when the box creates
            // its buttons, and the program's translation must be in place by then.
            QDialogButtonBox box{QDialogButtonBox::StandardButtons(button)};
            shown = box.button(QDialogButtonBox::StandardButton(button))->text();
            QWidget* w = app.commonMainWidget();
            QTimer::singleShot(0, w, &QWidget::close);
        });
        const int rc = runMain();
        rsCommonApplication::setRunHook(nullptr);
        QCOMPARE(rc, 0);
        QCOMPARE(shown, text);
    }

    // A signal to end ends the program as if it were quit without questions: the unsaved change
    // is in the autosave copy, the case is no longer locked, the exit code is 0.
    void terminationSignalEndsWithoutQuestions_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void terminationSignalEndsWithoutQuestions()
    {
        QFETCH(int, signal);
        testkit::TempHome home;
        testkit::InteractionScript script;
        const char* const vorname = "Aa_[M]\\Aa0001_\\aa1_Vorname";
        QString caseFile;
        QString autosave;
        bool lockedBefore = false;
        rsCommonApplication::setRunHook([&](rsCommonApplication& app) {
            caseFile = testkit::writeCaseFile(home.path() + QStringLiteral("/faelle/offen.tl20"));
            // The result is kept and checked after the run: a missing lock file at the end proves
            // nothing unless the lock was there before.
            lockedBefore = LockFile::lockFile(caseFile);
            autosave = AutoSave::getAutoSaveName();
            Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
            // The change is made and marked as needing a save before the signal is raised, so the
            // run ends with unsaved data that can reach the disk through the autosave copy alone.
            v->setValueAt(QString::fromLatin1(vorname), DatenTyp("Erika"));
            v->SetSichernNoetig();
            // raise() comes back once the signal handler has run, so the hook continues and the
            // program ends later from its event loop. The exit code 3 of the fallback can't be
            // mistaken for the expected 0.
            std::raise(signal);
            // Only if the signal never reaches the event loop: end the run so the test fails instead of hanging.
            QTimer::singleShot(10000, &app, [] { QCoreApplication::exit(3); });
        });
        const int rc = runMain();
        rsCommonApplication::setRunHook(nullptr);

        QCOMPARE(rc, 0);
        QVERIFY(lockedBefore);
        QVERIFY(!QFileInfo::exists(LockFile::lockPath(caseFile)));
        QVERIFY(script.asked().isEmpty());
        QVERIFY(testkit::logLines().contains(QStringLiteral("Signal %1: Das Programm wird ohne Rückfrage beendet.").arg(signal)));
        QVERIFY(QFileInfo::exists(autosave));
        // Loads the copy back and looks up the changed field, since a file that merely exists
        // could still lack the last change.
        rs_neuesProjekt(ProjektIndex::activeIndex());
        QCOMPARE(DateiFabrik::load(autosave, ProjektIndex::activeIndex(), VORJAHRESDATEN(0), nullptr, 0), DB_ERROR(0));
        QCOMPARE(GetVezavePtrGlobal(ProjektIndex::activeIndex())->value(QString::fromLatin1(vorname)).getText(),
                 QStringLiteral("Erika"));
    }

    // The autosave copy of a run that was killed is offered at the next start: kept, it becomes a
    // case file of its own that opens; discarded, it is gone. A copy that a running program
    // holds is not offered. Until the user has answered, the copy is never removed.
    void killedRunsCopyIsOfferedAtTheNextStart_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("heldByRunningProgram");
        QTest::newRow("keep") << "Behalten und öffnen" << false;
        // An empty answer scripts no button, which stands for closing the box. In the held row it
        // has no effect, as no question may come up there.
        QTest::newRow("closed box keeps too") << "" << false;
        QTest::newRow("discard") << "Verwerfen" << false;
        QTest::newRow("held by a running program") << "" << true;
    }
    void killedRunsCopyIsOfferedAtTheNextStart()
    {
        QFETCH(QString, answer);
        QFETCH(bool, heldByRunningProgram);
        testkit::TempHome home;
        const char* const vorname = "Aa_[M]\\Aa0001_\\aa1_Vorname";
        // Taken before the fork, so parent and child work in the same home and the parent knows
        // where to look for the copy that the child writes.
        const QString copy = AutoSave::getAutoSaveName();
        QProcess running;
        if (heldByRunningProgram) {
            testkit::writeCaseFile(copy);
            // A real process supplies a process id that is alive. Its 30 seconds are longer than
            // the 10 seconds after which the polling below gives up.
            running.start("sleep", {"30"});
            QVERIFY(running.waitForStarted());
            // Names this host and the sleeping process as the holder. The QFile ends with this
            // block, so the content is written out and the file closed before the program starts.
            QFile lock(LockFile::lockPath(copy));
            QVERIFY(lock.open(QIODevice::WriteOnly));
            lock.write(QStringLiteral("{\"user\":\"x\",\"host\":\"%1\",\"pid\":%2,\"time\":\"2020-01-01T00:00:00\"}")
                           .arg(QSysInfo::machineHostName())
                           .arg(running.processId())
                           .toUtf8());
        } else {
            // The first run has to die for real, which would take the test with it, so it happens
            // in a child process. SIGKILL can't be caught: no clean-up runs, and both the copy and
            // its lock file stay behind.
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                rsCommonApplication::setRunHook([vorname](rsCommonApplication&) {
                    Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
                    v->setValueAt(QString::fromLatin1(vorname), DatenTyp("Erika"));
                    v->SetSichernNoetig();
                    AutoSave::saveNow();   // the copy the timer writes
                    ::kill(::getpid(), SIGKILL);
                });
                // Comes back just if the kill didn't happen. The _exit then stops the child from
                // carrying on as a second test runner, and the parent fails because the child
                // wasn't ended by a signal.
                runMain();
                ::_exit(3);
            }
            int status = 0;
            // Waiting makes sure that the child is gone before the next start, so that its lock
            // file belongs to a process that no longer runs.
            QCOMPARE(::waitpid(child, &status, 0), child);
            QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
            QVERIFY(QFile::exists(copy));
            QVERIFY(QFile::exists(LockFile::lockPath(copy)));   // left by the killed run
        }

        testkit::InteractionScript script;
        if (!answer.isEmpty())
            script.answerButton(answer);
        QString openedFile;
        QString openedName;
        bool copyUntilAnswered = true;
        rsCommonApplication::setRunHook([&](rsCommonApplication& app) {
            auto* w = qobject_cast<rsDroMainWindow*>(app.commonMainWidget());
            auto* poll = new QTimer(&app);
            QElapsedTimer clock;
            clock.start();
            QObject::connect(poll, &QTimer::timeout, &app, [&, w, poll, clock] {
                // Looks every 10 ms; one missing copy before the first question sets the flag to
                // false for good. In the held row no question comes, so the watch covers the whole
                // run.
                if (script.asked().isEmpty() && !QFile::exists(copy))
                    copyUntilAnswered = false;
                const bool answered = !script.asked().isEmpty() || heldByRunningProgram;
                const bool opened = w && !w->getFName().isEmpty();
                // The rows "keep" and "closed box keeps too" must end with an opened file, so for
                // them the polling also waits until the window has a file name.
                const bool keeps = !heldByRunningProgram && answer != QLatin1String("Verwerfen");
                // "Verwerfen" waits for the question, the keeping rows for the question and the
                // opened file, and the held row for neither. The 200 ms minimum gives an unwanted
                // question or file time to show up; after 10 s the run ends in any case and the
                // checks below decide.
                if ((answered && (!keeps || opened) && clock.elapsed() > 200) || clock.elapsed() > 10000) {
                    poll->stop();
                    if (w) {
                        // Read before the close is posted, while the window and the opened case
                        // are still there.
                        openedFile = w->getFName();
                        openedName = GetVezavePtrGlobal(ProjektIndex::activeIndex())->value(QString::fromLatin1(vorname)).getText();
                    }
                    QTimer::singleShot(0, w, &QWidget::close);
                }
            });
            poll->start(10);
        });
        runMain();
        rsCommonApplication::setRunHook(nullptr);

        QVERIFY(copyUntilAnswered);
        if (heldByRunningProgram) {
            QVERIFY(script.asked().isEmpty());
            QVERIFY(QFile::exists(copy));
            // Ends the helper process now instead of leaving it to sleep out its 30 seconds.
            running.kill();
            running.waitForFinished();
            return;
        }
        QVERIFY(!script.asked().isEmpty());
        QCOMPARE(script.asked().first().title, QStringLiteral("Automatische Sicherung"));
        QVERIFY(script.asked().first().text.contains("nicht ordnungsgemäß beendet"));
        // Holds for both answers: a discarded copy is deleted, and a kept one lives on as the case
        // file checked below.
        QVERIFY(!QFile::exists(copy));
        if (answer == QLatin1String("Verwerfen")) {
            QVERIFY(openedFile.isEmpty());
            return;
        }
        // The opened file must be the new case file, not the autosave copy, and must hold the
        // value that the killed run had set.
        QVERIFY2(QFileInfo(openedFile).fileName().startsWith("Wiederhergestellt "), qPrintable(openedFile));
        QVERIFY(QFile::exists(openedFile));
        QCOMPARE(openedName, QStringLiteral("Erika"));
    }
};

QTEST_APPLESS_MAIN(TestProgramRun)
#include "tst_programrun.moc"
