// Closing the case, new cases, quitting and the mode ids through the window's command dispatch.
#include "mainapp/commands/commandreentryguard.h"
#include "mainapp/rsdromainwindow.h"
#include "mandverw/mvmsg.h"
#include "kcore20/casefile/dateifabrik.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/protokoll_.h"
#include "kcore20/program/rsinet.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/options/tellumarparameter.h"
#include "kcore20/data/vezave.h"
#include "kgui20/bookings/bookingstarter.h"
#include "kgui20/casefile/lockfile.h"
#include "kgui20/rscommonapplication.h"
#include "kgui20/mainwindow/rsmainwidgetfactory.h"
#include "kgui20/mainwindow/rscommands.h"
#include "kgui20/mainwindow/rsprofilechangeaction.h"
#include "kgui20/help/venohelp.h"
#include "qorplatformapi512/testflags.h"
#include "testkit/fakewindow.h"
#include "kgui20/dataview/verwaltung.h"
#include "testkit/testkit.h"
#include <QCloseEvent>
#include <QtTest>

namespace {
// Sends command ids to a real main window and checks what each leaves behind: the questions asked,
// the open file, the unsaved mark, the lock file, quit requests and posted follow-up commands.
// Every test gets a fresh home and window from init, and cleanup takes them down in a fixed order.
// A command sent with run is handled at once, while commands it posts wait until deliverPosted or
// sendPostedEvents. Answers to questions must therefore be scripted before the call that asks
// them.
const char* const Vorname = "Aa_[M]\\Aa0001_\\aa1_Vorname";
Vezave* active() { return GetVezavePtrGlobal(ProjektIndex::activeIndex()); }
rsOptionsGlobal* opt() { return rsOptionsGlobal::getInstance(); }
const QString Private = QStringLiteral("Private");

// Records the ids that reach the dispatch (posted ones once delivered) and runs them as usual.
class Window : public rsDroMainWindow
{
public:
    // The id is noted before the base class acts, so refused commands are recorded too, and an
    // outer command stands before those it sends itself.
    long commandFirst(rsCommandEvt* evt) override
    {
        seen << evt->getCommandId();
        if (evt->getCommandId() == 1320)
            params1320 << evt->getLParam();
        return rsDroMainWindow::commandFirst(evt);
    }
    // Calls the handler directly, so the window is asked but never really hidden or destroyed. A
    // close event starts out accepted; a false result means that the handler ignored it.
    void sendClose()
    {
        QCloseEvent e;
        closeEvent(&e);
        closeAccepted = e.isAccepted();
    }
    QList<int> seen;
    QList<long> params1320;
    bool closeAccepted = true;
};

// Clears the record first, so the result holds only ids that arrived during this delivery and not
// those sent directly before. The list of 1320 parameters is not cleared.
QList<int> deliverPosted(Window& w)
{
    w.seen.clear();
    QCoreApplication::sendPostedEvents();
    return w.seen;
}
} // namespace

class TestCloseQuit : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> m_home;
    // Declared after the home, so it is also destroyed before it and the window never outlives its
    // folder.
    std::unique_ptr<Window> m_win;

    // Replaces the active case and leaves the new one active after saving. A failed save only
    // warns and the path is still returned, so the failure shows in the caller's checks.
    QString saveCase(const QString& name, const QString& vorname)
    {
        rs_neuesProjekt(ProjektIndex::activeIndex());
        active()->setValueAt(Vorname, DatenTyp(vorname));
        const QString path = m_home->path() + "/" + name;
        if (DateiFabrik::save(path, ProjektIndex::activeIndex(), false) != 0)
            qWarning() << "save failed";
        return path;
    }
    // The case open in the window, changed since its last save.
    QString openChanged()
    {
        // The file holds "Alt" and the open case gets "Neu" further down. Comparing the two tells
        // whether a command wrote the change, kept it in memory or dropped it.
        const QString path = saveCase("fall.tl20", "Alt");
        // Empties the active case first, so what is there after opening comes from the file and
        // not from saveCase.
        rs_neuesProjekt(ProjektIndex::activeIndex());
        if (m_win->openFileFlow(path, 0, false) != 1)
            qWarning() << "open failed";
        // Makes the lock file next to the case, whose presence or absence later shows whether the
        // case is still held.
        LockFile::lockFile(path);
        active()->setValueAt(Vorname, DatenTyp("Neu"));
        return path;
    }
    // Goes through the window's full dispatch and returns its result. That result is 1 even for a
    // cancelled or blocked close, so the tests have to look at the state as well.
    long run(int id, long param = 0)
    {
        rsCommandEvt evt(id, param);
        return m_win->command(&evt);
    }

private slots:
    void initTestCase() { rs_setAnyTest(true); }
    void init()
    {
        m_home.reset(new testkit::TempHome);
        // The mask names the modes this edition has. 0x2 and 0x200, for example, are those that
        // 1281 and 1287 switch to in the tests below.
        testkit::resetProgram(0x1 | 0x2 | 0x8 | 0x200);
        rs_getTellumarParameterPtr()->setMVMode(0);
        m_win.reset(new Window);
        // Code that asks for the program's main window must find this one, so it is registered
        // before any command runs.
        rs_setCommonMainWindow(m_win.get());
        // This list and the help calls belong to the process and not to the window. Without
        // clearing, counts from an earlier test would run on.
        rsMainWidgetFactory::clearOpenedDialogPaths();
        QOR::VenoHelp::clearCalls();
        // Delivers what building the window has posted, so it doesn't turn up among the commands a
        // test is waiting for.
        QCoreApplication::sendPostedEvents();
    }
    // The lock file goes while its folder exists, and waiting events are delivered while the
    // window does. The global pointer is cleared before the window is deleted, and the home goes
    // last.
    void cleanup()
    {
        LockFile::cleanUpLockFile();
        QCoreApplication::sendPostedEvents();
        rs_setCommonMainWindow(nullptr);
        m_win.reset();
        // The quit box test switches this mode off, and a failed check could leave that test
        // early. Setting it here protects the tests that follow.
        rs_setAnyTest(true);
        m_home.reset();
    }

    // The save question of 3079 and 3060: titles and texts; Cancel keeps the case, "Nicht
    // speichern" closes it without writing, the unsaved mark is asked about even when
    // "KeinFallAngelegt" says there is no case.
    void saveQuestion_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("keinFall");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("closed");
        QTest::newRow("3079 cancel") << 3079 << 0 << "Abbrechen" << "Aktuelle Datei vor dem Schließen speichern?" << false;
        QTest::newRow("3079 discard") << 3079 << 0 << "Nicht speichern" << "Aktuelle Datei vor dem Schließen speichern?" << true;
        QTest::newRow("3060 discard") << 3060 << 0 << "Nicht speichern" << "Aktuelle Datei vor dem Neuanlegen speichern?" << true;
        // The option claims that there is no case although a changed one is open. The unsaved mark
        // must win, so the question still comes.
        QTest::newRow("stale KeinFallAngelegt still asks") << 3079 << 1 << "Abbrechen" << "Aktuelle Datei vor dem Schließen speichern?" << false;
    }
    void saveQuestion()
    {
        QFETCH(int, id);
        QFETCH(int, keinFall);
        QFETCH(QString, answer);
        QFETCH(QString, title);
        QFETCH(bool, closed);
        const QString path = openChanged();
        // Set once the case is open, so that in the last row the option really contradicts the
        // state of the window.
        opt()->updateOptionData(QStringLiteral("KeinFallAngelegt"), Private, keinFall);
        testkit::InteractionScript s;
        s.answerButton(answer);
        QCOMPARE(run(id), 1L);
        QCOMPARE(s.asked().size(), 1);
        QCOMPARE(s.asked().at(0).title, title);
        QVERIFY(s.asked().at(0).text.contains(QStringLiteral("Möchten Sie die an der Datei vorgenommenen Änderungen jetzt")));
        QCOMPARE(s.asked().at(0).buttons, (QStringList{"Speichern", "Nicht speichern", "Abbrechen"}));
        if (closed) {
            QVERIFY(m_win->getFName().isEmpty());
            QCOMPARE(active()->value(Vorname).getText(), QString());
            QVERIFY(!active()->SichernNoetig());
            QVERIFY(!QFile::exists(path + ".lck"));
            // Closing with 3079 leaves no case, so the option becomes 1. With 3060 a new case
            // follows at once and it is 0.
            QCOMPARE(opt()->getOptionInt(QStringLiteral("KeinFallAngelegt"), Private), id == 3079 ? 1 : 0);
            // The same split shows in the log: one entry after closing, none in the new case.
            QCOMPARE(ProjektIndex::activeIndex().GetProtokoll()->entries().size(), id == 3079 ? 1 : 0);
        } else {
            QCOMPARE(m_win->getFName(), path);
            QCOMPARE(active()->value(Vorname).getText(), QStringLiteral("Neu"));
            QVERIFY(QFile::exists(path + ".lck"));
        }
        // Neither answer may harm the file on disk; it must still load afterwards.
        QCOMPARE(DateiFabrik::load(path, ProjektIndex::neu(), VORJAHRESDATEN_NEIN, nullptr, 0) == 0, true);
    }

    // "Speichern" writes through the plain save, so a case the save-as flow refuses is saved too.
    void saveAnswerWritesTheCase()
    {
        const QString path = openChanged();
        testkit::InteractionScript s;
        s.answerButton(QStringLiteral("Speichern"));
        QCOMPARE(run(3060), 1L);
        QCOMPARE(s.unexpected(), 0);
        QVERIFY(m_win->getFName().isEmpty());
        // The active case has been replaced by 3060, so the file is read into a separate one.
        // "Neu" can be found there only if the answer wrote the change.
        const ProjektIndex check = ProjektIndex::neu();
        QCOMPARE(DateiFabrik::load(path, check, VORJAHRESDATEN_NEIN, nullptr, 0), 0);
        QCOMPARE(check.vezave()->value(Vorname).getText(), QStringLiteral("Neu"));
    }

    // A booking that cannot leave its edit mode keeps everything, not even the geometry is stored;
    // a nested close ends at the guard without asking.
    void closeStopsEarly()
    {
        openChanged();
        auto* starter = new QOR::BookingStarter(m_win.get());
        starter->setEditMode(true);
        // Stands for a booking whose input can't be stored, so its edit mode can't be left.
        starter->setStoreEdit([] { return false; });
        testkit::InteractionScript s;
        QCOMPARE(run(3079), 1L);
        QVERIFY(s.asked().isEmpty());
        // The geometry is stored early in closing. That it is missing shows that the booking
        // stopped the command before that step.
        QVERIFY(!rsProfileChangeAction::hasWidgetGeometry(QStringLiteral("MainWindow")));
        // Removes the obstacle, so the next close gets as far as the guard.
        delete starter;

        {
            // Holds the guard for the same window and id, as a running 3079 would. The inner
            // command then finds itself nested and returns.
            CommandReentryGuard outer(m_win.get(), 3079);
            QCOMPARE(run(3079), 1L);
        }
        QVERIFY(s.asked().isEmpty());
        QVERIFY(active()->SichernNoetig());
        // Now the geometry is there although nothing was closed: it is stored before the guard is
        // reached.
        QVERIFY(rsProfileChangeAction::hasWidgetGeometry(QStringLiteral("MainWindow")));
        // The count is back at 0 once the outer guard is gone. If it stayed higher, later closes
        // would be taken for nested ones.
        QCOMPARE(m_win->property("rsVenoCommandMutex_3079").toInt(), 0);
    }

    // The first-use dialog of the EÜR mode comes once per window.
    void firstUseDialogOnce()
    {
        QOR::Project::setCurrentModi(0x200);
        QCOMPARE(run(3060), 1L);
        // Follow-up commands are delivered after each new case, so the second one has the same
        // chance to open the dialog and a count of 1 means something.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(run(3060), 1L);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(rsMainWidgetFactory::openedDialogPaths().count(QStringLiteral("KONT[M]\\STAMM001[0]")), 1);
    }

    // 1334 and 1335 open the import after the new case: the ELSTER import's assistant starts.
    void importAfterNewCase()
    {
        // No answer is scripted. The assistant is listed among the questions all the same, which
        // is enough to see that it started.
        testkit::InteractionScript s;
        QCOMPARE(run(1335), 1L);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(s.asked().size(), 1);
        QCOMPARE(s.asked().at(0).title, QStringLiteral("Import von ELSTER-Daten"));
    }

    // The close button asks like 3068: Cancel keeps the case and the window; without unsaved data
    // the program quits.
    void closeButtonAsksAboutUnsavedChanges()
    {
        openChanged();
        // The counter runs on through the whole process, so only the difference counts.
        const int quitsBefore = rs_quitRequests();
        testkit::InteractionScript s;
        s.answerButton(QStringLiteral("Abbrechen"));
        m_win->sendClose();
        QVERIFY(!m_win->closeAccepted);
        // The close event itself is refused and merely posts 3068. The question comes during this
        // delivery, so the checks on it have to follow.
        QCOMPARE(deliverPosted(*m_win), QList<int>{3068});
        QCOMPARE(s.asked().size(), 1);
        QVERIFY(active()->SichernNoetig());
        QCOMPARE(rs_quitRequests(), quitsBefore);
        QVERIFY(!m_win->statusFlags().isSet(rsDroMainWindow::QuittingFlag));

        // Without the unsaved mark the same path runs through to the quit request without a
        // question.
        active()->ClearSichernNoetig();
        m_win->sendClose();
        deliverPosted(*m_win);
        QCOMPARE(rs_quitRequests(), quitsBefore + 1);
        QVERIFY(m_win->statusFlags().isSet(rsDroMainWindow::QuittingFlag));
        QVERIFY(QOR::VenoHelp::calls().size() >= 2);
        // Once quitting, the window closes for real.
        m_win->sendClose();
        QVERIFY(m_win->closeAccepted);
    }

    // The second edition line's quit box: its choices, "back" closes via 3079, a closed box
    // leaves everything as it was.
    void quitBox_data()
    {
        QTest::addColumn<QString>("programId");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("backTitle");
        QTest::addColumn<bool>("quits");
        QTest::addColumn<bool>("posts3079");
        QTest::newRow("quit") << "VQ_TELLUMAR" << "Programm beenden" << "Zurück zur Programmauswahl" << true << false;
        QTest::newRow("back to start") << "VQ_LOS_TELLUMAR" << "Zurück zur Startseite" << "Zurück zur Startseite" << false << true;
        // An empty answer stands for closing the box without choosing a button.
        QTest::newRow("closed") << "VQ_TELLUMAR" << "" << "Zurück zur Programmauswahl" << false << false;
    }
    void quitBox()
    {
        QFETCH(QString, programId);
        QFETCH(QString, answer);
        QFETCH(QString, backTitle);
        QFETCH(bool, quits);
        QFETCH(bool, posts3079);
        QOR::global::GetGlobal()->setProgramId(programId);
        const QString path = openChanged();
        // With the unsaved mark set, the save question would come as well, and the quit box would
        // not be the only one asked.
        active()->ClearSichernNoetig();
        opt()->updateOptionData(QStringLiteral("Lotse"), QString(), 1);
        rs_setAnyTest(false);   // the box is shown (through the seam) outside the test mode only
        testkit::InteractionScript s;
        if (answer.isEmpty())
            s.answerClose();
        else
            s.answerButton(answer);
        const int quitsBefore = rs_quitRequests();
        const int endActions = rsInet::actionsOnEndCalls();
        QCOMPARE(run(3068), 1L);
        // Switched back before the first check, because a failing check leaves the test at once.
        rs_setAnyTest(true);
        QCOMPARE(s.asked().size(), 1);
        QCOMPARE(s.asked().at(0).title, QStringLiteral("Beenden"));
        QCOMPARE(s.asked().at(0).buttons, (QStringList{backTitle, QStringLiteral("Programm beenden")}));
        QCOMPARE(rs_quitRequests(), quitsBefore + (quits ? 1 : 0));
        // The actions at the program's end run only when it really quits, not on the way back or
        // when the box is closed.
        QCOMPARE(rsInet::actionsOnEndCalls(), endActions + (quits ? 1 : 0));
        QCOMPARE(deliverPosted(*m_win).contains(3079), posts3079);
        if (!quits && !posts3079) {
            QCOMPARE(m_win->getFName(), path);
            // The interview is switched off and, as the dispatch's second call does, on again.
            QCOMPARE(opt()->getOptionInt(QStringLiteral("Lotse"), QString()), 1);
            GetFensterStack(1)->KillAll();
        }
    }

    // As the client-management program's case editor, its window hears 273/2018/1 before the end.
    void caseEditorTellsTheClientManagement()
    {
        // The process id in the name keeps test programs running side by side from receiving each
        // other's messages.
        testkit::FakeWindow peer(QStringLiteral("mv-test-%1").arg(QCoreApplication::applicationPid()));
        mvSetReceivedClient(peer.handle(), 4711, 1, 2020, m_home->path());
        rs_getTellumarParameterPtr()->setMVMode(1);
        const int quitsBefore = rs_quitRequests();
        QCOMPARE(run(3068), 1L);
        QCOMPARE(peer.received(), QStringList{QStringLiteral("273 2018 1")});
        QCOMPARE(rs_quitRequests(), quitsBefore + 1);
        // The mode and the received client outlive the window, so both are put back for the tests
        // that follow.
        rs_getTellumarParameterPtr()->setMVMode(0);
        mvSetReceivedClient(QString(), 0, 0, 0, QString());
    }

    // Mode ids switch, then post 1320 with a non-zero parameter; a cancelled save question keeps
    // the mode.
    void modeIds_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<long>("param");
        QTest::addColumn<bool>("unsaved");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<unsigned long>("mode");
        QTest::newRow("1281 with 5") << 1281 << 5L << false << "" << 0x2ul;
        QTest::newRow("1287 without parameter") << 1287 << 0L << false << "" << 0x200ul;
        // Here the case is opened in mode 0x1. Cancelling the save question must leave that mode,
        // although the command still returns 1.
        QTest::newRow("1287 cancelled") << 1287 << 0L << true << "Abbrechen" << 0x1ul;
    }
    void modeIds()
    {
        QFETCH(int, id);
        QFETCH(long, param);
        QFETCH(bool, unsaved);
        QFETCH(QString, answer);
        QFETCH(unsigned long, mode);
        if (unsaved)
            openChanged();
        testkit::InteractionScript s;
        if (!answer.isEmpty())
            s.answerButton(answer);
        QCOMPARE(run(id, param), 1L);
        QCOMPARE(QOR::Project::getCurrentModi(), mode);
        deliverPosted(*m_win);
        // The mode changes during the command itself, while 1320 arrives only with the delivery.
        // Parameter 5 gives one entry with 5; parameter 0 posts nothing, so the list stays empty.
        QCOMPARE(m_win->params1320, param ? QList<long>{param} : QList<long>{});
    }

    // The ribbon's mode entries offer the edition's other modes; clicking one switches.
    void modeEntriesOfferTheEditionsOtherModes()
    {
        // Asks anew at every call, because what is shown depends on the current mode and changes
        // within this test.
        auto shown = [](int id) { return rsCommands::getInstance()->isShown(id); };
        QOR::Project::setCurrentModi(0x1);
        QVERIFY(shown(1281));
        QVERIFY(shown(1282));
        QVERIFY(shown(1287));
        QVERIFY(!shown(1280));   // the current mode
        QVERIFY(!shown(1285));   // not in this edition
        QCOMPARE(rsCommands::getInstance()->row(1287)->caption, QStringLiteral("Einnahmen-Überschuss-Rechnung"));
        testkit::InteractionScript s;
        // Uses the ribbon action instead of run, so the way from the click to the command is
        // tested too. The events are delivered before the mode is checked.
        rsCommands::getInstance()->action(1287)->trigger();
        deliverPosted(*m_win);
        QCOMPARE(QOR::Project::getCurrentModi(), 0x200ul);
        // The two entries have changed places: the mode just entered is hidden and the one left
        // behind is offered.
        QVERIFY(!shown(1287));
        QVERIFY(shown(1280));
    }
};

// Creates the application object that widgets need, one for all tests, since here the window is
// built without starting the program.
QTEST_MAIN(TestCloseQuit)
#include "tst_closequit.moc"
