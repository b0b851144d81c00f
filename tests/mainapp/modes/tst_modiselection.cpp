/*
 * Drives a real main window through a change of case or program mode, then checks which questions
 * came up, which file, lock and autosave copy are left, and which commands were posted. The case
 * tests write files with makeCase, turn one into the open, changed case with openChanged, and
 * start the flow by a click in a recent-files page or a direct slotHandleModiSelection call.
 * Answers must be queued in an InteractionScript before that, in the order the questions will
 * come. Options, lock and log are reached through static calls and are not part of the window, so
 * init and cleanup reset shared state around each test.
 */
#include "mainapp/opendialog/lastfilepage.h"
#include "kgui20/backstage/rsfilebutton.h"
#include "mainapp/rsdromainwindow.h"
#include "kcore20/casefile/dateifabrik.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/casefile/rslastprojectlist.h"
#include "kcore20/options/rsoptionsdict.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/data/vezave.h"
#include "kgui20/casefile/autosave.h"
#include "kgui20/casefile/lockfile.h"
#include "kgui20/mainwindow/rsmainwidgetfactory.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/testflags.h"
#include "testkit/testkit.h"
#include <QtTest>

namespace {
// The tests use this one value as a fingerprint of the loaded case: "Alt" is the old file, "Neu"
// the chosen one, "geändert" the old case with its unsaved change.
const char* const Vorname = "Aa_[M]\\Aa0001_\\aa1_Vorname";
// Looked up afresh on each call, so no test holds on to a pointer while a case or mode is being
// replaced.
Vezave* active() { return GetVezavePtrGlobal(ProjektIndex::activeIndex()); }
rsOptionsGlobal* opt() { return rsOptionsGlobal::getInstance(); }
} // namespace

class TestModiSelection : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> m_home;
    // Declared after m_home, so on destruction the window goes before the folder its files lie in,
    // the same order cleanup uses.
    std::unique_ptr<rsDroMainWindow> m_win;

    // A name may include a subfolder, as in "Ordner/alt.tl20", but that folder has to exist before
    // a case is saved there.
    QString file(const QString& name) const { return m_home->path() + "/" + name; }

    // A case file of the current mode with a first name, optionally protected by a password.
    QString makeCase(const QString& name, const QString& vorname, const QString& password = QString())
    {
        // The new case takes the place of the active one. After two calls the second case's data
        // is active, which is why the tests write all their files first and call openChanged last.
        rs_neuesProjekt(ProjektIndex::activeIndex());
        active()->setValueAt(Vorname, DatenTyp(vorname));
        if (!password.isEmpty()) {
            // Password and hint are file properties and must be set before the save to be written
            // with the case. The hint comes back later in the detail text of the password
            // question.
            ProjektIndex::activeIndex().fileProperties()->setData(QStringLiteral("FallPasswort"), password);
            ProjektIndex::activeIndex().fileProperties()->setData(QStringLiteral("FallPasswortHint"), QStringLiteral("Haustier"));
        }
        const QString path = file(name);
        // A failed save only gives a warning, and the path is returned all the same. QCOMPARE
        // can't be used here, because it leaves the function without a value and this one returns
        // a string.
        const int rc = DateiFabrik::save(path, ProjektIndex::activeIndex(), false);
        if (rc != 0)
            qWarning() << "save failed" << rc;
        return path;
    }
    // Opens path in the window as the user would and changes it afterwards.
    void openChanged(const QString& path)
    {
        // The last makeCase left its own case active; an empty one replaces it before the file is
        // opened. A check that fails in this helper leaves only the helper, and the calling test
        // goes on with its next line.
        rs_neuesProjekt(ProjektIndex::activeIndex());
        QCOMPARE(m_win->openFileFlow(path, 0, false), 1);
        LockFile::lockFile(path);   // the open case holds its lock
        // Changed after opening and not saved, so the value in memory differs from the one on
        // disk. That lets a test tell a kept case from one that was reloaded.
        active()->setValueAt(Vorname, DatenTyp("geändert"));
        QVERIFY(active()->SichernNoetig());
    }
    // The open case's autosave copy, as the autosave timer leaves it.
    // This run's autosave copy of the changed case.
    static QString writeAutosave()
    {
        // Saves at once instead of waiting for the timer. Callers keep the returned path, since
        // they check later whether that very file is gone or still there.
        AutoSave::saveNow();
        return AutoSave::getAutoSaveName();
    }
    void choose(const QString& path)
    {
        // A click on the file in the open dialog's recent page.
        const PROGRAM_MODE mode = QOR::Project::getCurrentModi();
        // The list has a single entry, so the first file button found is the one for path. The
        // page is a local and is gone when this returns; the tests then run the event loop before
        // they look at the result.
        LastFilePage page(true, false, mode, {qorDateiXmlEntry(path, mode, QDateTime::currentDateTime())}, nullptr);
        page.findChildren<rsFileButton*>().first()->click();
    }

private slots:
    void initTestCase() { rs_setAnyTest(true); }
    void init()
    {
        m_home.reset(new testkit::TempHome);
        // The mode bits these tests work with: 0x1 is the current mode after the reset, 0x2 serves
        // as the other mode, and 0x10000 is the target of the switchModeTo test.
        testkit::resetProgram(0x1 | 0x2 | 0x10000);
        rsLastProjectList::reload();
        m_win.reset(new rsDroMainWindow);
        rs_setCommonMainWindow(m_win.get());
        LockFile::cleanUpLockFile();
    }
    void cleanup()
    {
        LockFile::cleanUpLockFile();
        // Cleared before the window is deleted, so the program-wide pointer doesn't outlive its
        // window.
        rs_setCommonMainWindow(nullptr);
        m_win.reset();
        m_home.reset();
    }

    // The full successful path: the save question is declined, the password accepted, the chosen
    // case opened, and the old case's lock and autosave copy are gone.
    void recentCaseAsksToSaveChecksPasswordAndOpens()
    {
        const QString old = makeCase("alt.tl20", "Alt");
        // The space in the name is deliberate test input: the window title must begin with "Neu
        // Fall - ", the file name without its extension.
        const QString chosen = makeCase("Neu Fall.tl20", "Neu", QStringLiteral("geheim"));
        openChanged(old);
        QCOMPARE(LockFile::heldFile(), old);

        const QString autosave = writeAutosave();
        QVERIFY(QFile::exists(autosave));
        testkit::InteractionScript s;
        // Queued in the order the flow asks: the save question first, the password second. The
        // checks on asked().at(0) and at(1) below confirm that order.
        s.answerButton(QStringLiteral("Nein")).answerText(QStringLiteral("geheim"));
        // Emptied just before the click, so the search for the password further down covers what
        // this flow logs.
        QorPlatformApi::LogSink::clear();
        choose(chosen);
        // The case need not be open when the click returns. QTRY_COMPARE keeps the event loop
        // running until the name matches or its time limit is reached.
        QTRY_COMPARE(m_win->getFName(), chosen);
        // With "Nein" the changes are given up, so their autosave copy has to go once the other
        // case is open.
        QVERIFY(!QFile::exists(autosave));

        QCOMPARE(s.unexpected(), 0);
        QCOMPARE(s.asked().size(), 2);
        QCOMPARE(s.asked().at(0).text, QStringLiteral("Möchten Sie die erfassten Daten speichern?"));
        QCOMPARE(s.asked().at(0).buttons, (QStringList{"Ja", "Nein", "Abbrechen"}));
        QCOMPARE(s.asked().at(1).kind, QorServices::Question::Password);
        QVERIFY(s.asked().at(1).detail.contains(QStringLiteral("Haustier")));
        QCOMPARE(active()->value(Vorname).getText(), QStringLiteral("Neu"));
        QVERIFY(m_win->windowTitle().startsWith(QStringLiteral("Neu Fall - ")));
        QVERIFY(LockFile::heldFile() != old);
        // The lock is a file beside the case, named by the full case path plus ".lck".
        QVERIFY(!QFile::exists(old + ".lck"));
        QCOMPARE(m_win->property("fromBackstage").toString(), QStringLiteral("1"));
        // The password went nowhere: not into the options, not into the log.
        QCOMPARE(opt()->getOptionString(QStringLiteral("TempPasswort"), QStringLiteral("Private")), QString());
        for (const QString& line : testkit::logLines())
            QVERIFY2(!line.contains(QStringLiteral("geheim")), qPrintable(line));
        // Read as raw bytes, so the password would be found under whatever key it had been written
        // in plain form.
        QFile ini(opt()->fileName());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY(!ini.readAll().contains("geheim"));
    }

    void refusedPasswordLeavesTheOldCaseAsItWas_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("cancelled") << true;
        QTest::newRow("wrong three times") << false;
    }
    // Answering "Nein" to the save question must not discard anything yet. Until the new case is
    // really open, the old one keeps its name, lock, autosave copy and unsaved change.
    void refusedPasswordLeavesTheOldCaseAsItWas()
    {
        QFETCH(bool, cancel);
        const QString old = makeCase("alt.tl20", "Alt");
        const QString chosen = makeCase("neu.tl20", "Neu", QStringLiteral("geheim"));
        openChanged(old);
        const QString autosave = writeAutosave();
        QorPlatformApi::LogSink::clear();

        testkit::InteractionScript s;
        s.answerButton(QStringLiteral("Nein"));
        if (cancel) {
            s.answerButton(QStringLiteral("Abbrechen"));
        } else {
            // Each wrong password takes two answers, the text and then a button on the message
            // after it. With the "Nein" that makes seven queued answers, and pending() being 0
            // proves that all three attempts took place.
            for (int i = 0; i < 3; ++i)
                s.answerText(QStringLiteral("falsch")).answerButton(0);
        }
        choose(chosen);
        // Nothing is expected to change, so a QTRY check would pass before the flow had run. The
        // second pass picks up events posted while the first was handled.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(s.unexpected(), 0);
        QCOMPARE(s.pending(), 0);
        QCOMPARE(m_win->getFName(), old);
        QCOMPARE(LockFile::heldFile(), old);
        QVERIFY(QFile::exists(old + ".lck"));
        QVERIFY(QFile::exists(autosave));
        QCOMPARE(active()->value(Vorname).getText(), QStringLiteral("geändert"));
        QCOMPARE(m_win->property("openAlsKopie").toBool(), false);
        QVERIFY(!m_win->frameworkCommands().contains(1316));
    }

    // Choosing the case that is already open must neither ask anything nor reload the file, as a
    // reload would lose the unsaved change checked at the end.
    void theOpenCaseAgainOnlyRefreshes()
    {
        const QString old = makeCase("alt.tl20", "Alt");
        openChanged(old);
        // Opening the case may have left commands in the list; only those caused by the click
        // should count.
        m_win->clearFrameworkCommands();
        testkit::InteractionScript s;
        choose(old);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(s.asked().size(), 0);
        QVERIFY(!m_win->frameworkCommands().contains(1316));
        QCOMPARE(m_win->getFName(), old);
        QVERIFY(active()->SichernNoetig());
    }

    void saveQuestionNotAnsweredByASaveStops_data()
    {
        QTest::addColumn<bool>("saveFails");
        QTest::newRow("cancelled") << false;
        QTest::newRow("yes, but the case's folder is gone") << true;
    }
    // Either way the save question ends without a saved file, so the flow has to stop and leave
    // the old case open, locked and still marked as changed.
    void saveQuestionNotAnsweredByASaveStops()
    {
        QFETCH(bool, saveFails);
        QVERIFY(QDir(m_home->path()).mkpath(QStringLiteral("Ordner")));
        // Only the old case lies in the subfolder, so removing that folder later leaves the chosen
        // file in place.
        const QString old = makeCase("Ordner/alt.tl20", "Alt");
        const QString chosen = makeCase("neu.tl20", "Neu");
        openChanged(old);
        opt()->updateOptionData(QStringLiteral("DatenuebernahmeDateiAusProgrammAuswahl"), QStringLiteral("Private"), chosen);
        // Set to true beforehand, so the check for false below shows that a stopped flow resets
        // it.
        m_win->setProperty("openAlsKopie", true);
        testkit::InteractionScript s;
        // Its folder gone, the named case is saved as: the chooser is closed.
        if (saveFails) {
            // Removed after the case was opened, so the case is in memory while its path no longer
            // exists. The lock file went with the folder, hence the later check asks heldFile()
            // and doesn't look on disk.
            QVERIFY(QDir(QFileInfo(old).absolutePath()).removeRecursively());
            s.answerButton(QStringLiteral("Ja")).answerClose();
        } else
            s.answerButton(QStringLiteral("Abbrechen"));
        m_win->slotHandleModiSelection(0x1, 1316, QStringLiteral("NOTAVAILABLE"));
        QCoreApplication::processEvents();
        QCOMPARE(s.pending(), 0);
        QCOMPARE(m_win->getFName(), old);
        QCOMPARE(LockFile::heldFile(), old);
        QCOMPARE(m_win->property("openAlsKopie").toBool(), false);
        // The two ways of stopping differ here: after "Ja" with the chooser closed the property
        // reads "1", after "Abbrechen" it reads "0".
        QCOMPARE(m_win->property("fromBackstage").toString(), saveFails ? QStringLiteral("1") : QStringLiteral("0"));
        QVERIFY(active()->SichernNoetig());
        QVERIFY(!m_win->frameworkCommands().contains(1316));
    }

    void commandInTheSameModeIsPosted_data()
    {
        // The column type must match the row literals exactly, hence the ul suffixes; a plain 0
        // would be an int, which QTest rejects at run time.
        QTest::addColumn<unsigned long>("modi");
        QTest::addColumn<unsigned long>("command");
        QTest::addColumn<bool>("posted");
        QTest::newRow("mode 0, command 0: nothing") << 0ul << 0ul << false;
        QTest::newRow("mode 0 posts in the current mode") << 0ul << 4711ul << true;
        QTest::newRow("current mode posts") << 0x1ul << 4711ul << true;
        QTest::newRow("another mode, command 0: nothing") << 0x2ul << 0ul << false;
    }
    void commandInTheSameModeIsPosted()
    {
        QFETCH(unsigned long, modi);
        QFETCH(unsigned long, command);
        QFETCH(bool, posted);
        m_win->clearFrameworkCommands();
        QorPlatformApi::LogSink::clear();
        m_win->slotHandleModiSelection(modi, command, QString());
        QCoreApplication::processEvents();
        // For command 0 the left side is false whatever the list holds, matching posted = false.
        // For 4711 the list must really contain it.
        QCOMPARE(m_win->frameworkCommands().contains(int(command)) && command != 0, posted);
        QCOMPARE(QOR::Project::getCurrentModi(), 0x1ul);
        // Guards the last row: another mode with command 0 must not reach level 2 with an empty
        // command.
        QVERIFY(!testkit::logLines().contains(QStringLiteral("rsDroMainWindow::handelModiSelection(2, 0, -1, 0)")));
    }

    void anotherModeGoesToTheModeSwitcher_data()
    {
        QTest::addColumn<unsigned long>("command");
        QTest::addColumn<QString>("logged");
        // The logged call shows level and argument. Command 1293 gives level 1 with mode 0x2 as
        // the argument, while 3060 gives level 2 with the command itself.
        QTest::newRow("1293 hands the mode") << 1293ul << "rsDroMainWindow::handelModiSelection(1, 2, -1, 0)";
        QTest::newRow("other commands go as level 2") << 3060ul << "rsDroMainWindow::handelModiSelection(2, 3060, -1, 0)";
    }
    void anotherModeGoesToTheModeSwitcher()
    {
        QFETCH(unsigned long, command);
        QFETCH(QString, logged);
        opt()->updateOptionData(QStringLiteral("KeinFallAngelegt"), QStringLiteral("Private"), 1);
        QorPlatformApi::LogSink::clear();
        m_win->clearFrameworkCommands();
        m_win->slotHandleModiSelection(0x2, command, QString());
        QCoreApplication::processEvents();
        QVERIFY(testkit::logLines().contains(logged));
        QCOMPARE(m_win->selectedModi(), 0x2ul);
        QVERIFY(!m_win->frameworkCommands().contains(int(command)));
    }

    void ribbonBackstageClosesOnlyOnAModeSwitch_data()
    {
        QTest::addColumn<unsigned long>("modi");
        QTest::addColumn<bool>("stillShown");
        QTest::newRow("same mode") << 0x1ul << true;
        QTest::newRow("another mode") << 0x2ul << false;
    }
    void ribbonBackstageClosesOnlyOnAModeSwitch()
    {
        QFETCH(unsigned long, modi);
        QFETCH(bool, stillShown);
        // The ribbon replaces the toolbar before the backstage is shown; both are put back at the
        // end of the test.
        rsOptionsGlobal::setComponent(QStringLiteral("COMPONENTSDB_OPTION_FEAT_TOOLBAR"), false);
        rsOptionsGlobal::setComponent(QStringLiteral("COMPONENTSDB_OPTION_FEAT_RIBBON"), true);
        opt()->updateOptionData(QStringLiteral("KeinFallAngelegt"), QStringLiteral("Private"), 1);
        m_win->showBackStage();
        QVERIFY(rs_isBackStageActive());
        m_win->slotHandleModiSelection(modi, 4711, QString());
        QCoreApplication::processEvents();
        QCOMPARE(rs_isBackStageActive(), stillShown);
        // In the "same mode" row the backstage is still open at this point and has to be closed
        // here.
        m_win->closeBackStage(QStringLiteral("donotopen"));
        rsOptionsGlobal::setComponent(QStringLiteral("COMPONENTSDB_OPTION_FEAT_RIBBON"), false);
        rsOptionsGlobal::setComponent(QStringLiteral("COMPONENTSDB_OPTION_FEAT_TOOLBAR"), true);
    }

    void switchModeReinitialisesAndStartsANewCase()
    {
        const QString old = makeCase("alt.tl20", "Alt");
        // Opened without a change, unlike openChanged, so there is nothing unsaved when the mode
        // is switched.
        QCOMPARE(m_win->openFileFlow(old, 0, false), 1);
        LockFile::lockFile(old);
        QSignalSpy about(m_win.get(), SIGNAL(modeAboutToChanged(PROGRAM_MODE)));
        QorPlatformApi::LogSink::clear();
        // A refused switch, to the current mode or to 0, returns false and must not send the
        // signal. The spy is set up first, so its count is 0 here and 1 after the real switch.
        QVERIFY(!m_win->switchModeTo(0x1, 0));   // the current mode
        QVERIFY(!m_win->switchModeTo(0, 0));
        QCOMPARE(about.count(), 0);

        QVERIFY(m_win->switchModeTo(0x10000, 0));
        QCOMPARE(about.count(), 1);
        QCOMPARE(QOR::Project::getCurrentModi(), 0x10000ul);
        QCOMPARE(QOR::global::GetGlobal()->getRestartModi(), 0ul);
        QVERIFY(testkit::logLines().contains(QStringLiteral("rsDroMainWindow::init()")));
        QCOMPARE(opt()->getOptionInt(QStringLiteral("MainWindowInitInProgress"), QStringLiteral("Private")), 0);
        // The opened file held "Alt", so an empty first name shows that a new case has taken its
        // place.
        QVERIFY(active()->value(Vorname).getText().isEmpty());
        QVERIFY(!QFile::exists(old + ".lck"));   // the old case is given up
    }
};

// Supplies main and runs the private slots as tests. The class with Q_OBJECT is defined in this
// .cpp, so its moc file has to be included after it.
QTEST_MAIN(TestModiSelection)
#include "tst_modiselection.moc"
