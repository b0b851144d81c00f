/*
 * Qt tests that drive the main window's case-file flows: saving, opening, closing, recent files,
 * the password check, proposed names and the steps after a load. A test usually fills the active
 * case, writes a file through the window or DateiFabrik, runs one flow and then compares the case,
 * the window's file name and the options. Answers to dialogs are queued in a
 * testkit::InteractionScript before the flow starts, and the script's record of questions is
 * checked afterwards. Modes, header overrides, hooks and test flags are set through static or free
 * functions, so they outlive a window and are put back by the test itself or by init() and
 * cleanup().
 */
#include "qorplatformapi512/folders.h"
#include "mainapp/rsdromainwindow.h"
#include "datatakeover/duwizzarddata.h"
#include "datatakeover/duwizzarddialog.h"
#include "kbae20/ad0031_.h"
#include "kcore20/casefile/dateifabrik.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/casefile/rslastprojectlist.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/program/rsinet.h"
#include "kcore20/data/vezave.h"
#include "kgui20/casefile/lockfile.h"
#include "kgui20/mainwindow/rsevents.h"
#include "kgui20/mainwindow/rsmainwidgetfactory.h"
#include "kgui20/dataview/viewcontrollerbase.h"
#include "kcore20/options/rsoptionsdict.h"
#include "kcore20/options/venoini.h"
#include "testkit/localcloud.h"
#include "testkit/commandspy.h"
#include "testkit/testkit.h"
#include "kcore20/bookings/bookingplugin.h"
#include "kcore20/casefile/fallinfo.h"
#include "kcore20/data/rsadddatenbasebuildlist.h"
#include "kcore20/cloud/rszuzudidozarutils.h"
#include "kfabu20/fabuglobal.h"
#include "kgui20/dialogs/qorplausilistendialog.h"
#include "kgui20/mainwindow/rsprofilechangeaction.h"
#include "kgui20/mainwindow/rsribbontoolbarview.h"
#include "kgui20/dataview/verwaltung.h"
#include "kgui20/dataview/zwindialog.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/testflags.h"
#include "services/finance/core/orvikbankingplugin.h"
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QtTest>

namespace {
// The marker value for most tests: its text tells which case is in memory. With the escapes
// resolved the path reads Aa_[M]\Aa0001_\aa1_Vorname.
const char* const Vorname = "Aa_[M]\\Aa0001_\\aa1_Vorname";
// Looked up again on every call, so a test does not hold on to a case that rs_neuesProjekt() or a
// load has dealt with in between.
Vezave* active() { return GetVezavePtrGlobal(ProjektIndex::activeIndex()); }
// A value that was not set is expected to read as empty text; ioTestConversionMayReadANewerFile
// relies on that to recognise a refused load.
QString value(const char* path) { return active()->value(path).getText(); }

// An element whose recomputation changes its own data every time.
class DriftingElement : public DatenBase
{
public:
    // Each call adds one, so a counter saved as 1 becomes 2 and then 3. There is no stable result,
    // which is what the check for repeated updates needs to have something to report.
    void UpdateAll() override { setValue("zaehler", DatenTyp(getValue("zaehler").toInt() + 1)); }
};
// Built during static initialisation, so the prefix Tst0001_ is tied to DriftingElement before the
// first test stores a value under Tst_[M]\Tst0001_.
const rsAddDatenBaseBuildList driftingElement("Tst0001_", [] { return new DriftingElement; });
} // namespace

// Test object whose private slots QtTest finds by name: init() and cleanup() run around each data
// row, and a slot ending in _data fills the table for the test of the same name. The helpers above
// the slots are not tests and are called by them.
class TstVenoIo : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> m_home;
    // Declared after m_home, so that even implicit destruction, which goes in reverse order, takes
    // the window down before the directory it works in.
    std::unique_ptr<rsDroMainWindow> m_win;

    // Builds a path in the temporary home and creates nothing. It needs the m_home set by init().
    QString file(const QString& name) const { return m_home->path() + "/" + name; }
    // The close command (3079); true when the window has no case file afterwards.
    bool closeCase()
    {
        rsCommandEvt evt(3079);
        m_win->command(&evt);
        // Judged by the file name and not by the command's own result. A case that never had a
        // name gives true even when the close was called off, so a caller with an unnamed case has
        // to check the data instead.
        return m_win->getFName().isEmpty();
    }
    // Saves the active case under path through the window's save flow.
    void saveAs(const QString& path)
    {
        // Works as a first save: the window must have no file name, since the queued path answers
        // the save dialog. recentFileLoadByPath clears the name before its second call for this
        // reason.
        testkit::InteractionScript s;
        s.answerText(path);
        // A failing QCOMPARE returns from this helper only. The test is then marked as failed, but
        // the caller carries on with its next line.
        QCOMPARE(m_win->saveFlow(nullptr, ProjektIndex::activeIndex(), 0, QString()), 1);
        QCOMPARE(s.unexpected(), 0);
    }

private slots:
    void init()
    {
        // The home has to exist before the recent list is reloaded and the window is built, so
        // that both start from an empty directory and not from what an earlier test left.
        m_home.reset(new testkit::TempHome);
        // Tests that create further cases with ProjektIndex::neu() do not release them, so the
        // indexes start over here.
        ProjektIndex::resetAll();
        rsLastProjectList::reload();
        QOR::Project::setCurrentModi(0x1);
        // The mask is 0x10003. Tests that need 0x8, 0x200 or 0x4000000 replace it, and this line
        // brings it back for the next one. modeMissingFromEditionIsReported depends on 0x200 being
        // absent.
        QOR::Project::setAvailableModi(0x1 | 0x2 | 0x10000);
        m_win.reset(new rsDroMainWindow);
        LockFile::cleanUpLockFile();
    }
    void cleanup()
    {
        // The lock is released first, while the home that holds the .lck file still exists; the
        // window and then the home go last.
        LockFile::cleanUpLockFile();
        // Components are global switches and not part of the window. One left on by
        // refusedPassword or receiptBoxFollowsTheLoggedInAccount would send later tests down
        // another branch.
        for (const char* c : {"COMPONENTSDB_OPTION_FEAT_TOOLBAR", "COMPONENTSDB_OPTION_FEAT_RIBBON",
                              "COMPONENTSDB_OPTION_FEAT_BACKSTAGE", "COMPONENTSDB_OPTION_FEAT_VEZAVE_AUTOMATIK"})
            rsOptionsGlobal::setComponent(c, false);
        // cleanup() also runs when a failed check has left the test early, so the test flags and
        // the sub-test list do not reach the next row.
        rs_setIOTest(1, false);
        rs_setIOTest(0x10180, false);
        rs_setSubTests({});
        // Takes out the plugin that receiptBoxFollowsTheLoggedInAccount adds anew in each of its
        // rows.
        QOR::BookingFactory::instance()->clear();
        m_win.reset();
        m_home.reset();
    }

    // A case file of "Geschützt" with the password "geheim".
    QString protectedFile()
    {
        active()->setValueAt(Vorname, DatenTyp("Geschützt"));
        // The password has to be in the file properties before the save to go into the file. The
        // case also stays open in memory afterwards, so callers only set the window's name to look
        // as if the file had just been loaded.
        ProjektIndex::activeIndex().fileProperties()->setData("FallPasswort", "geheim");
        const QString path = file("geschuetzt.tl20");
        // QCOMPARE expands to a plain return, which does not compile in a function returning
        // QString, hence the void lambda. A failure ends only the lambda, and the path is still
        // returned.
        [&] { QCOMPARE(DateiFabrik::save(path, ProjektIndex::activeIndex(), false), DB_ERROR(0)); }();
        return path;
    }

    // A full round trip: save under a proposed name, close, reopen, and compare text, amount and
    // date with what was entered.
    void newCaseSavedClosedAndOpenedAgain()
    {
        Vezave* v = active();
        v->setValueAt(Vorname, DatenTyp("Erika"));
        v->setValueAt("Aa_[M]\\Aa0001_\\aa1_Name", DatenTyp("Mustermann"));
        // German notation, with the point for thousands and the comma for decimals: 1.234,56 must
        // come back as 123456 cents.
        v->setValueAt("Ad_[M]\\Sks0001_\\betrag", DatenTyp(EuroType::fromString("1.234,56")));
        v->setValueAt("Losst_[M]\\Bds003_[1](1)\\datum", DatenTyp(zDate(2020, 5, 4)));
        // Taken before the save and compared after reopening, so a value lost or added on the way
        // shows even if the ones checked by name are right.
        const int count = v->countVariables();
        {
            // A first save proposes the name from the persons, in the user's documents.
            testkit::InteractionScript s;
            s.answerText(file("erika"));
            QCOMPARE(m_win->saveFlow(nullptr, ProjektIndex::activeIndex(), 0, QString()), 1);
            QCOMPARE(s.asked().first().kind, QorServices::Question::SaveFile);
            QCOMPARE(s.asked().first().text, QDir(QorPlatformApi::Folders::documents()).filePath(QStringLiteral("Erika Mustermann.tl20")));
            // Both options at 1 show that a plain save of an unnamed case went through save-as and
            // was counted as a first save.
            QCOMPARE(rsOptionsGlobal::getInstance()->getOptionInt("SaveAsCalledBySave", "Private"), 1);
            QCOMPARE(rsOptionsGlobal::getInstance()->getOptionInt("SaveAsFirstSave", "Private"), 1);
        }
        const QString saved = file("erika.tl20");   // the extension is added
        QCOMPARE(m_win->getFName(), saved);
        QVERIFY(m_win->windowTitle().startsWith("erika"));
        // Positions in the recent list start at 1, and the file used last stands there.
        QCOMPARE(rsLastProjectList::instance()->path(1), saved);
        // The lock lies beside the case file for as long as the case is open; after closeCase()
        // below it must be gone.
        QVERIFY(QFile::exists(saved + ".lck"));
        QCOMPARE(active()->SichernNoetig(), 0);

        QVERIFY(closeCase());
        QVERIFY(active()->IstLeerAll());
        QVERIFY(m_win->getFName().isEmpty());
        QVERIFY(!QFile::exists(saved + ".lck"));

        QCOMPARE(m_win->openFileFlow(saved, 0, false), 1);
        QCOMPARE(active()->countVariables(), count);
        QCOMPARE(value(Vorname), QStringLiteral("Erika"));
        QCOMPARE(active()->value("Ad_[M]\\Sks0001_\\betrag").toEuro().getCent(), 123456LL);
        QCOMPARE(active()->value("Losst_[M]\\Bds003_[1](1)\\datum").toDate(), zDate(2020, 5, 4));
        QCOMPARE(m_win->getFName(), saved);
        // The fallback -1 tells an option that was never written from one written as 0; only the
        // latter passes.
        QCOMPARE(rsOptionsGlobal::getInstance()->getOptionInt("KeinFallAngelegt", "Private", -1), 0);
    }

    // Each row is one way to be refused, with the exact text shown for it. The kind "missing" has
    // no branch in the test, because there it is enough not to create bad.tl20.
    void openRefusesAndKeepsTheCase_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << "missing" << "Die Datei wurde nicht gefunden.";
        QTest::newRow("folder") << "folder" << "Der angegebene Name bezeichnet einen Ordner und keine Datei.";
        QTest::newRow("damaged") << "damaged" << "Die Datei ist beschädigt oder keine Falldatei dieses Programms.";
        QTest::newRow("newer") << "newer" << "Die Datei wurde mit einer neueren Programmversion gespeichert und kann mit dieser Version nicht geöffnet werden. Bitte aktualisieren Sie das Programm.";
    }
    void openRefusesAndKeepsTheCase()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        const QString bad = file("bad.tl20");
        if (kind == "folder") {
            // Creates a directory that bears the name of a case file.
            QDir().mkpath(bad);
        } else if (kind == "damaged") {
            QFile f(bad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("kein Fall");
        } else if (kind == "newer") {
            // With data version 21 in its header the file counts as newer than the program. It is
            // written from a fresh index to leave the active case alone, and the override is
            // removed at once because it would otherwise also mark the saveAs() below.
            DateiFabrik::setHeaderOverride({{"dataMajor", 21}});
            QCOMPARE(DateiFabrik::save(bad, ProjektIndex::neu(), false), DB_ERROR(0));
            DateiFabrik::setHeaderOverride({});
        }
        active()->setValueAt(Vorname, DatenTyp("Offen"));
        // Saving gives the open case a name to compare later and leaves no unsaved changes, so the
        // error message can be the one question the open raises.
        saveAs(file("offen.tl20"));
        testkit::InteractionScript s;
        s.answerButton(0);
        // openFileFlow returns 0 for a refused file and 1 for an opened one. Both the value and
        // the name are then compared, since a refusal must leave neither changed.
        QCOMPARE(m_win->openFileFlow(bad, 0, false), 0);
        QCOMPARE(s.asked().size(), 1);
        QCOMPARE(s.last().title, QStringLiteral("Fehler"));
        QCOMPARE(s.last().text, message);
        QCOMPARE(value(Vorname), QStringLiteral("Offen"));
        QCOMPARE(m_win->getFName(), file("offen.tl20"));
    }

    void saveChecksFolderAndLockThenAsksForAName()
    {
        const QString held = file("gesperrt.tl20");
        QProcess other;
        // A real process supplies a pid that is running and is not this program's, so that the
        // lock looks held by someone else.
        other.start("sleep", {"30"});
        // processId() is only valid once the process has started.
        QVERIFY(other.waitForStarted());
        {
            // The inner block closes the file, so the lock is completely on disk before saveFlow()
            // looks at it.
            QFile f(held + ".lck");
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The lock names this machine as host, because a pid can only be compared on the
            // machine where it was given out.
            f.write(QStringLiteral("{\"user\":\"u\",\"host\":\"%1\",\"pid\":%2}").arg(QSysInfo::machineHostName()).arg(other.processId()).toUtf8());
        }
        // Only the name is set and nothing is written, so the save goes straight for the held file
        // without asking for a name first.
        m_win->setFName(held);
        active()->setValueAt(Vorname, DatenTyp("X"));
        testkit::InteractionScript s;
        // Answers are used in order: the first closes the message about the lock, the second names
        // the file in the save dialog that follows.
        s.answerButton(0).answerText(file("anders.tl20"));
        QCOMPARE(m_win->saveFlow(nullptr, ProjektIndex::activeIndex(), 0, QString()), 1);
        QCOMPARE(s.asked().size(), 2);
        QVERIFY(s.asked()[0].text.contains("Die Datei ist durch ein anderes Programm gesperrt."));
        QVERIFY(s.asked()[0].text.contains("<ul>"));   // the long message outside the client editor
        QCOMPARE(s.asked()[1].kind, QorServices::Question::SaveFile);
        QCOMPARE(m_win->getFName(), file("anders.tl20"));
        // The refused target must not have been created; the data went to anders.tl20.
        QVERIFY(!QFile::exists(held));
        other.kill();
        other.waitForFinished();

        // Missing folder and a held lock both show, then the save dialog; cancelling keeps the name.
        m_win->setFName(file("fehlt/x.tl20"));
        testkit::InteractionScript s2;
        // Closing the save dialog counts as a cancelled save, so the flow returns 0.
        s2.answerButton(0).answerClose();
        QCOMPARE(m_win->saveFlow(nullptr, ProjektIndex::activeIndex(), 0, QString()), 0);
        QCOMPARE(s2.asked()[0].text, QStringLiteral("Das angegebene Verzeichnis existiert nicht."));
        QCOMPARE(m_win->getFName(), file("fehlt/x.tl20"));

        // A write-protected medium goes to save-as with its message.
        m_win->setFName(file("anders.tl20"));
        // The status flag alone plays the write-protected medium here. The file was written
        // successfully further up, so the message can only come from the flag.
        m_win->statusFlags().set(0x2);
        testkit::InteractionScript s3;
        s3.answerButton(0).answerClose();
        QCOMPARE(m_win->saveFlow(nullptr, ProjektIndex::activeIndex(), 0, QString()), 0);
        QCOMPARE(s3.asked()[0].text, QStringLiteral("Der Datenträger ist schreibgeschützt."));
    }

    void refusedReplaceKeepsTheWindowsFile()
    {
        QFile existing(file("fall.tl20"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("fremd");
        existing.close();
        // Without its extension the name "fall" does not match the file on disk. The flow adds
        // .tl20, meets the existing fall.tl20 and has to ask before replacing it.
        m_win->setFName(file("fall"));
        active()->setValueAt(Vorname, DatenTyp("X"));
        testkit::InteractionScript s;
        s.answerButton("Abbrechen");
        QCOMPARE(m_win->saveFlow(nullptr, ProjektIndex::activeIndex(), 0, QString()), 0);
        QCOMPARE(s.last().text, QStringLiteral("Die Datei existiert schon. Möchten Sie diese Datei ersetzen?"));
        // The name is not switched to the other file, so the next save cannot overwrite it.
        QCOMPARE(m_win->getFName(), file("fall"));
        // The same QFile object is opened again after its close(). The content must still be the
        // five bytes written above.
        existing.open(QIODevice::ReadOnly);
        QCOMPARE(existing.readAll(), QByteArray("fremd"));
    }

    void saveAsWithFlagWritesTheChosenFile()
    {
        active()->setValueAt(Vorname, DatenTyp("Kopie"));
        saveAs(file("haupt.tl20"));
        // saveAs() has put haupt.tl20 into the recent list. Reloading the list and removing its
        // store clears that, so an entry found at the end could only come from the copy.
        rsLastProjectList::reload();
        QFile::remove(rsLastProjectList::storePath());
        testkit::InteractionScript s;
        s.answerText(file("kopie.tl20"));
        // With the third argument at 1 the file is written as a copy: the window keeps haupt.tl20
        // as its name, and the next save goes there and not to kopie.tl20.
        QCOMPARE(m_win->saveAsFlow(nullptr, ProjektIndex::activeIndex(), 1, QString()), 1);
        QVERIFY(QFile::exists(file("kopie.tl20")));
        QCOMPARE(m_win->getFName(), file("haupt.tl20"));
        QVERIFY(rsLastProjectList::instance()->entries().isEmpty());
    }

    void interruptedSaveLeavesPreviousFileOpenable()
    {
        active()->setValueAt(Vorname, DatenTyp("Alt"));
        saveAs(file("f.tl20"));
        active()->setValueAt(Vorname, DatenTyp("Neu"));
        // A hook that returns false breaks the save off. The file must then still hold "Alt", so a
        // save may not damage the previous file before the new one is complete.
        DateiFabrik::setSaveInterruptHook([](const QString&) { return false; });
        testkit::InteractionScript s;
        s.answerButton(0);
        QCOMPARE(m_win->saveFlow(nullptr, ProjektIndex::activeIndex(), 0, QString()), 0);
        // The hook is static and would break off later saves as well.
        DateiFabrik::setSaveInterruptHook(nullptr);
        // A save that failed must leave the case marked as changed, or closing would drop "Neu"
        // without a question.
        QVERIFY(active()->SichernNoetig() != 0);
        // Empties the case without asking, so the name read below can only come from the file and
        // no unsaved changes get in the way of opening it.
        rs_neuesProjekt(ProjektIndex::activeIndex());
        QCOMPARE(m_win->openFileFlow(file("f.tl20"), 0, false), 1);
        QCOMPARE(value(Vorname), QStringLiteral("Alt"));
    }

    // The result column says whether closing may go on, the saved column whether the file then
    // holds the new name. Discarding allows the close without writing; cancelling does neither.
    void closeQuestion_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("saved");
        QTest::newRow("save") << "Speichern" << true << true;
        QTest::newRow("discard") << "Nicht speichern" << true << false;
        QTest::newRow("cancel") << "Abbrechen" << false << false;
    }
    void closeQuestion()
    {
        QFETCH(QString, answer);
        QFETCH(bool, result);
        QFETCH(bool, saved);
        active()->setValueAt(Vorname, DatenTyp("Alt"));
        saveAs(file("c.tl20"));
        active()->setValueAt(Vorname, DatenTyp("Neu"));
        // A stale "no case" flag must not hide the changes.
        rsOptionsGlobal::getInstance()->updateOptionData("KeinFallAngelegt", "Private", 1);
        testkit::InteractionScript s;
        s.answerButton(answer);
        // askSaveBeforeClose() only settles the question and does not empty the case, so the new
        // name is still readable at the end in all three rows.
        QCOMPARE(m_win->askSaveBeforeClose(), result);
        QCOMPARE(s.asked().size(), 1);
        QCOMPARE(s.last().title, QStringLiteral("Achtung"));
        QCOMPARE(active()->SichernNoetig() == 0, saved);
        const DateiFabrik::TellumarProjectInfo h(file("c.tl20"));
        // The file is loaded into a second index, so what is on disk can be compared while the
        // open case with its changes stays untouched.
        const ProjektIndex other = ProjektIndex::neu();
        QCOMPARE(DateiFabrik::load(file("c.tl20"), other, VORJAHRESDATEN_NEIN, nullptr, 0), DB_ERROR(0));
        QCOMPARE(GetVezavePtrGlobal(other)->value(Vorname).getText(), saved ? QStringLiteral("Neu") : QStringLiteral("Alt"));
        QCOMPARE(value(Vorname), QStringLiteral("Neu"));   // the case is still open
    }

    void closeQuestionFailedSaveKeepsCase()
    {
        // The case has no file name yet, so choosing to save leads on to the save dialog.
        // Cancelling that means nothing was saved, and the close must be given up.
        active()->setValueAt(Vorname, DatenTyp("Nie gespeichert"));
        testkit::InteractionScript s;
        s.answerButton("Speichern").answerClose();   // the save dialog is cancelled
        closeCase();
        QCOMPARE(value(Vorname), QStringLiteral("Nie gespeichert"));
        // Nothing to save: no question at all.
        active()->ClearSichernNoetig();
        // Holds no answers; it is there to record any question that is asked although nothing has
        // changed.
        testkit::InteractionScript quiet;
        QVERIFY(m_win->askSaveBeforeClose());
        QCOMPARE(quiet.asked().size(), 0);
    }

    void modeMissingFromEditionIsReported()
    {
        // Saving under mode 0x200 writes that mode into the file. Back in mode 0x1, the available
        // modes from init() do not contain it, so the check has to refuse.
        QOR::Project::setCurrentModi(0x200);
        QCOMPARE(DateiFabrik::save(file("eur.eur20"), ProjektIndex::activeIndex(), false), DB_ERROR(0));
        QOR::Project::setCurrentModi(0x1);
        testkit::InteractionScript s;
        s.answerButton(0);
        QVERIFY(!m_win->checkModeBeforeLoading(file("eur.eur20")));
        QCOMPARE(s.asked().size(), 1);
        QVERIFY(s.last().text.contains("nicht enthalten"));
        // An empty option shows that the refused file was not handed on to the mode switch.
        QVERIFY(rsOptionsGlobal::getInstance()->getOptionString("DatenuebernahmeDateiAusProgrammAuswahl", "Private").isEmpty());
    }

    void previousYearFileIsTakenOverUnnamed()
    {
        // The header year 2019 turns a file saved just now into one from the year before the
        // program's 2020, which sends the open into the takeover.
        DateiFabrik::setHeaderOverride({{"programYear", 2019}});
        active()->setValueAt(Vorname, DatenTyp("Vorjahr"));
        QCOMPARE(DateiFabrik::save(file("vj.tl19"), ProjektIndex::activeIndex(), false), DB_ERROR(0));
        DateiFabrik::setHeaderOverride({});
        // Emptied first, so "Vorjahr" can only return through the takeover.
        rs_neuesProjekt(ProjektIndex::activeIndex());
        // The loaded source goes on into the full takeover wizard, which the user finishes.
        QString wizardSource;
        // The driver is called with the wizard in place of a user. It captures locals by reference
        // and therefore has to be removed before the test ends; a failed QVERIFY inside it leaves
        // only the lambda.
        qorOverlayWizzardBase::setTestDriver([&](qorOverlayWizzardBase* b) {
            auto* w = qobject_cast<DUWizzardDialog*>(b);
            QVERIFY(w);
            wizardSource = w->data()->due_fallpath;
            // Presses forward until the wizard reports that it is finished. The limit of five
            // keeps the test from looping on a wizard that never gets there.
            for (int i = 0; i < 5 && !w->isSet(qorOverlayWizzardBase::FinishedFlag); ++i)
                w->handleButtonAction(qorOverlayWizzardBase::BtnForward);
        });
        testkit::InteractionScript offer;
        // Declining the save leaves the new case without a name, so the previous year's file
        // cannot be overwritten by the next save.
        offer.answerButton(QStringLiteral("Nein"));   // the save offer after the takeover
        QCOMPARE(m_win->openFileFlow(file("vj.tl19"), 0, false), 1);
        qorOverlayWizzardBase::setTestDriver(nullptr);
        QCOMPARE(QFileInfo(wizardSource).fileName(), QStringLiteral("vj.tl19"));
        QCOMPARE(value(Vorname), QStringLiteral("Vorjahr"));
        QVERIFY(m_win->getFName().isEmpty());
        // This route sets the option to 8. The failing takeover further down starts from 0 and
        // must leave it at 0.
        QCOMPARE(rsOptionsGlobal::getInstance()->getOptionInt("DatenuebernahmeAusProgrammAuswahl", "Private"), 8);
        // The after-takeover step runs next and marks the new case as changed.
        QTRY_VERIFY(rsOptionsGlobal::getInstance()->getOptionString("DatenuebernahmeDateiAusProgrammAuswahl", "Private").isEmpty());
        // Valid only after the wait above has turned the event loop, because the step that marks
        // the case runs after openFileFlow() has returned.
        QVERIFY(active()->SichernNoetig());
        QCOMPARE(value(Vorname), QStringLiteral("Vorjahr"));

        // A takeover source that fails to load ends the flow with its message.
        QFile f(file("kaputt.tl19"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        // A file of one byte has no header to tell its year, so the option is set for this call
        // and reset at the end of the test.
        rsOptionsGlobal::getInstance()->updateOptionData("DUE_ERZWINGEN", "Private", true);
        rsOptionsGlobal::getInstance()->updateOptionData("DatenuebernahmeAusProgrammAuswahl", "Private", 0);
        testkit::InteractionScript s;
        s.answerButton(0);
        QCOMPARE(m_win->openFileFlow(file("kaputt.tl19"), 0, false), 0);
        QCOMPARE(s.asked().size(), 1);
        QCOMPARE(rsOptionsGlobal::getInstance()->getOptionInt("DatenuebernahmeAusProgrammAuswahl", "Private"), 0);
        QCOMPARE(value(Vorname), QStringLiteral("Vorjahr"));
        rsOptionsGlobal::getInstance()->updateOptionData("DUE_ERZWINGEN", "Private", false);
    }

    // A previous-year logbook goes to the logbook takeover wizard; only a finished takeover
    // switches into the logbook mode with the file.
    void previousYearLogbookRoute_data()
    {
        // The button is an index into the wizard's answers, and the state is what openFileFlow
        // returns here: 16 for a finished takeover and 128 for a cancelled one, in place of the
        // usual 1 and 0.
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("state");
        QTest::newRow("finished") << 0 << 16;
        QTest::newRow("cancelled") << 1 << 128;
    }
    void previousYearLogbookRoute()
    {
        QFETCH(int, button);
        QFETCH(int, state);
        // Adds the logbook mode 0x4000000 to the available ones; without it the file would meet
        // the refusal for a mode the edition does not have.
        QOR::Project::setAvailableModi(0x1 | 0x2 | 0x10000 | 0x4000000);
        FabuGlobal fabu;
        // The global pointer refers to an object on this stack frame, so it has to be taken back
        // before the function returns.
        FabuGlobal::setActive(&fabu);
        // The case is saved in mode 0x1; the override alone makes it a logbook of 2019.
        DateiFabrik::setHeaderOverride({{"programYear", 2019}, {"programMode", qulonglong(0x4000000)}});
        QCOMPARE(DateiFabrik::save(file("fahrten.fb19"), ProjektIndex::activeIndex(), false), DB_ERROR(0));
        DateiFabrik::setHeaderOverride({});
        testkit::InteractionScript s;
        s.answerButton(button);
        // Spare answers for whatever follows the first question. The test looks at the first
        // question alone and not at how many of these were used.
        for (int i = 0; i < 4; ++i)
            s.answerButton(1);
        QCOMPARE(m_win->openFileFlow(file("fahrten.fb19"), 0, false), state);
        QCOMPARE(s.asked().at(0).title, QStringLiteral("Datenübernahmeassistent Fahrtenbuch"));
        FabuGlobal::setActive(nullptr);
        // The mode selection opens the named file in the logbook mode.
        QCOMPARE(rsOptionsGlobal::getInstance()->getOptionString("DatenuebernahmeDateiAusProgrammAuswahl", "Private"),
                 state == 16 ? file("fahrten.fb19") : QString());
    }

    // Checks how a new case is completed and tidied: tax office and state are derived from the tax
    // number, a missing spouse address is filled in, and incomplete or empty elements are removed.
    void newCaseInitialisation()
    {
        Vezave* v = active();
        v->setValueAt("Aa_[M]\\Aa0001_\\aa1_Bundesland", DatenTyp(1));
        v->setValueAt("Aa_[M]\\Aa0001_\\aa1_Familienstand", DatenTyp(1));
        v->setValueAt("Aa_[M]\\Aa0001_\\aa1_Strasse", DatenTyp("Hauptstr."));
        v->setValueAt("Aa_[M]\\Aa0001_\\aa1_Wohnort", DatenTyp("Ulm"));
        v->setValueAt("Aa_[M]\\Aa0006_\\aa6_Vorname", DatenTyp("Max"));
        v->setValueAt("Aa_[M]\\Aa0006_\\aa6_Bundesland", DatenTyp(3));
        // The leading four digits are the tax office. 9181081508155 therefore gives office 9181
        // and state 2, and both are checked below.
        v->setValueAt("Ad_[M]\\Ad0031_[1]\\ad31_StNr", DatenTyp("9181081508155"));
        v->setValueAt("Ad_[M]\\Ad0031_[2]\\ad31_FaNr", DatenTyp("2801"));   // tax number missing
        v->setValueAt("Eur_[M]\\Ad0031_[1]\\ad31_StNr", DatenTyp("2893081508155"));
        // Without a second argument GetDB() is used to create the element. The checks after
        // initNewCase() pass true, so that they only look for it and do not bring it back.
        v->GetDB("Ad_[M]\\Ad0010_[1]");
        QVERIFY(v->GetDB("Eur_[M]\\Ad0031_[2]"));   // empty
        GetFensterStack(1)->push(new zWinDialog);   // a dialog still open from the case before
        // The counter keeps running across tests, so only the difference of one is meaningful.
        const int startActions = rsInet::actionsOnStartCalls();
        QCOMPARE(m_win->initNewCase(nullptr), 1);
        QCOMPARE(GetFensterStack(1)->count(), 0);
        QCOMPARE(rsInet::actionsOnStartCalls(), startActions + 1);
        // Taxpayer 1, taxpayer's EÜR element 1 (BW from 2893), spouse 3; the empty spouse EÜR element is gone.
        QCOMPARE(QOR::global::GetGlobal()->getBundesland(), 3);
        // The spouse was entered without a town; Ulm is taken over from the taxpayer.
        QCOMPARE(v->value("Aa_[M]\\Aa0006_\\aa6_Wohnort").getText(), QStringLiteral("Ulm"));
        QCOMPARE(v->value("Ad_[M]\\Ad0031_[1]\\ad31_FaNr").getText(), QStringLiteral("9181"));
        QCOMPARE(v->value("Ad_[M]\\Ad0031_[1]\\ad31_Bundesland").toInt(), 2);
        // Element 2 had an office but no tax number and is dropped like the empty ones, while the
        // complete element 1 stays.
        QVERIFY(!v->GetDB("Ad_[M]\\Ad0031_[2]", true));
        QVERIFY(!v->GetDB("Ad_[M]\\Ad0010_[1]", true));
        QVERIFY(!v->GetDB("Eur_[M]\\Ad0031_[2]", true));
        QCOMPARE(v->GetDB("Aa_[M]\\Aa0001_")->getEditingStatus(), 5);

        // Without the spouse's data the last state is the taxpayer's EÜR one; a single taxpayer loses the spouse.
        rs_neuesProjekt(ProjektIndex::activeIndex());
        // Fetched again because the project was emptied; the earlier pointer is not relied on.
        v = active();
        v->setValueAt("Aa_[M]\\Aa0001_\\aa1_Bundesland", DatenTyp(1));
        // Marital status 6 stands for the single taxpayer, against 1 above. initNewCase() then
        // removes the spouse's element, so the spouse's state 3 no longer counts and the state 2
        // from tax number 9181 remains.
        v->setValueAt("Aa_[M]\\Aa0001_\\aa1_Familienstand", DatenTyp(6));
        v->setValueAt("Aa_[M]\\Aa0006_\\aa6_Vorname", DatenTyp("Max"));
        v->setValueAt("Aa_[M]\\Aa0006_\\aa6_Bundesland", DatenTyp(3));
        v->setValueAt("Eur_[M]\\Ad0031_[1]\\ad31_StNr", DatenTyp("9181081508155"));
        m_win->initNewCase(nullptr);
        QVERIFY(!v->GetDB("Aa_[M]\\Aa0006_", true));
        QCOMPARE(QOR::global::GetGlobal()->getBundesland(), 2);
    }

    void recentFileEntry_data()
    {
        // Command 1401 is the first entry of the recent list and 1402 the second, which does not
        // exist as only one file was saved. 1316 without a path belongs to no entry and must do
        // nothing.
        QTest::addColumn<int>("command");
        QTest::addColumn<bool>("deleteFile");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("message");
        QTest::newRow("entry 1") << 1401 << false << true << QString();
        QTest::newRow("file gone") << 1401 << true << false << QStringLiteral("Die Datei wurde nicht gefunden.");
        QTest::newRow("no entry") << 1402 << false << false << QString();
        QTest::newRow("not a menu entry") << 1316 << false << false << QString();
    }
    void recentFileEntry()
    {
        QFETCH(int, command);
        QFETCH(bool, deleteFile);
        QFETCH(bool, stored);
        QFETCH(QString, message);
        const QString saved = file("zuletzt.tl20");
        active()->setValueAt(Vorname, DatenTyp("Zuletzt"));
        saveAs(saved);
        QVERIFY(closeCase());
        if (deleteFile)
            QVERIFY(QFile::remove(saved));
        // The last project and the takeover file are both emptied, so a path found in them
        // afterwards was written by this command.
        VenoIni::getInstance()->writeString(VenoIni::mainSection(), "LastProject", QString());
        rsOptionsGlobal::getInstance()->updateOptionData("DatenuebernahmeDateiAusProgrammAuswahl", "Private", QString());
        m_win->clearGuiUpdates();
        testkit::InteractionScript s;
        if (!message.isEmpty())
            s.answerButton(0);
        rsCommandEvt evt(command);
        // The return value 1 means that the command was handled; it is the same for a missing file
        // or entry, so the outcome has to be read from the options.
        QCOMPARE(m_win->MenuLastProject(&evt), 1);
        QCOMPARE(s.unexpected(), 0);
        QCOMPARE(s.asked().isEmpty(), message.isEmpty());
        if (!message.isEmpty())
            QCOMPARE(s.last().text, message);
        // The entry only stores the path and hands over to the mode switch; nothing is loaded here.
        QVERIFY(m_win->getFName().isEmpty());
        QCOMPARE(VenoIni::getInstance()->readString(VenoIni::mainSection(), "LastProject"), stored ? saved : QString());
        QCOMPARE(rsOptionsGlobal::getInstance()->getOptionString("DatenuebernahmeDateiAusProgrammAuswahl", "Private"),
                 stored ? saved : QString());
        // A file that has gone is also taken off the list, which leaves the first position empty.
        // The other rows keep the entry.
        QCOMPARE(rsLastProjectList::instance()->path(1), deleteFile ? QString() : saved);
        QVERIFY(!m_win->guiUpdates().contains(0x400));
    }

    void recentFileLoadByPath()
    {
        const QString good = file("gut.tl20");
        const QString other = file("anderer.tl20");
        // anderer.tl20 is saved first and gut.tl20 second, so anderer.tl20 is not at the top of
        // the recent list until loading it moves it there.
        active()->setValueAt(Vorname, DatenTyp("Anderer"));
        saveAs(other);
        active()->setValueAt(Vorname, DatenTyp("Gut"));
        // Without a name the next save asks for one; otherwise it would write "Gut" into
        // anderer.tl20.
        m_win->setFName(QString());
        saveAs(good);
        const QString bad = file("kaputt.tl20");
        {
            QFile f(bad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("kein Fall");
        }
        {
            // A file that does not load leaves the open case and its name alone.
            testkit::InteractionScript s;
            s.answerButton(0);
            // With a path as second argument, command 1316 loads that file at once, unlike the
            // menu entries, which only store it for the mode switch.
            rsCommandEvt evt(1316, bad);
            QCOMPARE(m_win->MenuLastProject(&evt), 1);
            QCOMPARE(s.asked().size(), 1);
            QCOMPARE(m_win->getFName(), good);
            QCOMPARE(value(Vorname), QStringLiteral("Gut"));
        }
        rsCommandEvt evt(1316, other);
        QCOMPARE(m_win->MenuLastProject(&evt), 1);
        QCOMPARE(m_win->getFName(), other);
        QCOMPARE(value(Vorname), QStringLiteral("Anderer"));
        QCOMPARE(rsLastProjectList::instance()->path(1), other);
        QCOMPARE(m_win->toolbarBuilds().last(), 0);
    }

    void afterLoadBuildsFormEntryOnce_data()
    {
        // Viewer 19 needs the form application, so command 3019 is posted once when that is
        // missing. With the application present, or with another viewer, nothing is posted.
        QTest::addColumn<int>("viewer");
        QTest::addColumn<bool>("formApp");
        QTest::addColumn<bool>("posted");
        QTest::newRow("form entry, not built") << 19 << false << true;
        QTest::newRow("form entry, built") << 19 << true << false;
        QTest::newRow("other viewer") << 15 << false << false;
    }
    void afterLoadBuildsFormEntryOnce()
    {
        QFETCH(int, viewer);
        QFETCH(bool, formApp);
        QFETCH(bool, posted);
        // Controller and application object live on the stack, so the window and the factory must
        // get their former state back before the test returns.
        ViewControllerBase vc(m_win.get());
        ViewControllerBase* previous = m_win->getViewController();
        m_win->setViewController(&vc);
        vc.selectViewer(viewer);
        QObject app;
        rsMainWidgetFactory::getMainWidgetFactory()->setFormularApp(formApp ? &app : nullptr);
        testkit::CommandSpy spy(m_win.get());
        m_win->MenuLastProject_AfterLadenDB(1);
        // The command is posted and not sent directly, so the window's queue has to be worked off
        // while the spy is still watching.
        QCoreApplication::sendPostedEvents(m_win.get());
        m_win->removeEventFilter(&spy);
        // Everything is put back before the comparison, because a failing QCOMPARE returns at
        // once.
        m_win->setViewController(previous);
        rsMainWidgetFactory::getMainWidgetFactory()->setFormularApp(nullptr);
        QCOMPARE(spy.ids().contains(3019), posted);
    }

    void sampleCaseAfterLoad_data()
    {
        // Kind 3 is marked by VaStFall and a window property, kind 5 by BankingFall, and kind 4 by
        // a window property alone. Only the plain kind 0 ends with editing status 3.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("vast");
        QTest::addColumn<bool>("banking");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("property");
        QTest::newRow("certificates") << 3 << true << false << 0 << "mustervast";
        QTest::newRow("notice") << 4 << false << false << 0 << "musterbescheid";
        QTest::newRow("banking") << 5 << false << true << 0 << QString();
        QTest::newRow("plain") << 0 << false << false << 3 << QString();
    }
    void sampleCaseAfterLoad()
    {
        QFETCH(int, kind);
        QFETCH(bool, vast);
        QFETCH(bool, banking);
        QFETCH(int, status);
        QFETCH(QString, property);
        active()->setValueAt(Vorname, DatenTyp("Muster"));
        saveAs(file("muster.tl20"));
        rsXMLOptionsDict* props = ProjektIndex::activeIndex().fileProperties();
        // The two entries show what is kept: the list of submissions survives the conversion into
        // a sample, while the old case name must not.
        props->setData("AbgabeAbgabeliste", QStringList{"ESt"});
        props->setData("FallName", "alt");
        auto* o = rsOptionsGlobal::getInstance();
        o->updateOptionDataNotPersistent("MusterfallGeneratorAktiv", "Private", 1);
        // Any number other than 0 would do here; it makes the reset to 0 visible.
        o->updateOptionDataNotPersistent("MusterfallCountChanges", "Private", 7);
        m_win->setProperty("MusterfallType", kind);
        m_win->slotDoAfterLaden();
        // The name is dropped and the case marked as changed, so the next save asks for a file and
        // does not write over the sample.
        QVERIFY(m_win->getFName().isEmpty());
        QVERIFY(active()->SichernNoetig());
        QCOMPARE(o->getOptionInt("MusterfallGeneratorAktiv", "Private"), 0);
        QCOMPARE(o->getOptionInt("MusterfallCountChanges", "Private"), 0);
        QCOMPARE(o->getOptionInt("DatenuebernahmeVastBelege", "Printer"), 0);
        QCOMPARE(o->getOptionInt("DatenuebernahmeBescheid", "Printer"), 0);
        QCOMPARE(o->getOptionInt("KeinFallAngelegt", "Private", -1), 0);
        // Fetched again, as the slot may have replaced the dictionary that props pointed to.
        props = ProjektIndex::activeIndex().fileProperties();
        QCOMPARE(props->getData("Musterfall").toInt(), 1);
        QCOMPARE(props->getData("VaStFall").toInt(), vast ? 1 : 0);
        QCOMPARE(props->getData("BankingFall").toInt(), banking ? 1 : 0);
        QVERIFY(props->getData("FallName").toString() != "alt");
        QCOMPARE(props->getData("AbgabeAbgabeliste").toStringList(), QStringList{"ESt"});
        QCOMPARE(active()->GetDB("Aa_[M]\\Aa0001_")->getEditingStatus(), status);
        if (!property.isEmpty())
            QVERIFY(m_win->property(property.toLatin1()).toBool());
        // Consumed: the next load is an ordinary one.
        m_win->setFName(file("muster.tl20"));
        m_win->slotDoAfterLaden();
        QCOMPARE(m_win->getFName(), file("muster.tl20"));
    }

    void refusedPassword_data()
    {
        // The posted column says whether a refused password brings up command 3079. Backstage does
        // so on its own, a ribbon alone needs its widget, and toolbar with ribbon needs the view.
        // In the first row view and widget both exist, yet toolbar alone posts nothing.
        QTest::addColumn<QStringList>("components");
        QTest::addColumn<bool>("ribbonView");
        QTest::addColumn<bool>("ribbonWidget");
        QTest::addColumn<bool>("posted");
        const QString toolbar = "COMPONENTSDB_OPTION_FEAT_TOOLBAR", ribbon = "COMPONENTSDB_OPTION_FEAT_RIBBON",
                      backstage = "COMPONENTSDB_OPTION_FEAT_BACKSTAGE";
        QTest::newRow("toolbar only") << QStringList{toolbar} << true << true << false;
        QTest::newRow("backstage") << QStringList{backstage} << false << false << true;
        QTest::newRow("ribbon with its widget") << QStringList{ribbon} << false << true << true;
        QTest::newRow("ribbon without widget") << QStringList{ribbon} << false << false << false;
        QTest::newRow("toolbar ribbon with view") << QStringList{toolbar, ribbon} << true << false << true;
        QTest::newRow("toolbar ribbon, no view") << QStringList{toolbar, ribbon} << false << false << false;
    }
    void refusedPassword()
    {
        QFETCH(QStringList, components);
        QFETCH(bool, ribbonView);
        QFETCH(bool, ribbonWidget);
        QFETCH(bool, posted);
        const QString path = protectedFile();
        for (const QString& c : components)
            rsOptionsGlobal::setComponent(c, true);
        // The view is only created and not passed to the window, so the flow has to notice by
        // itself that one exists.
        std::unique_ptr<rsRibbonToolbarView> view(ribbonView ? new rsRibbonToolbarView : nullptr);
        QWidget* ribbon = nullptr;
        if (ribbonWidget) {
            ribbon = new QWidget(m_win.get());
            // The object name marks this child of the window as the ribbon; nothing else connects
            // the two.
            ribbon->setObjectName("rsRibbonWidget");
        }
        m_win->setFName(path);
        // The option is the request to ask for the password. With it unset,
        // checkPasswordAfterLoad() would let the case through without a dialog.
        rsOptionsGlobal::getInstance()->updateOptionData("PasswortAbgefragt", "Private", 1);
        testkit::CommandSpy spy(m_win.get());
        testkit::InteractionScript s;
        s.answerClose();
        QVERIFY(!m_win->checkPasswordAfterLoad(1));
        QCoreApplication::sendPostedEvents(m_win.get());
        m_win->removeEventFilter(&spy);
        QCOMPARE(s.asked().size(), 1);
        QCOMPARE(s.last().kind, QorServices::Question::Password);
        QCOMPARE(spy.ids().contains(3079), posted);
        // protectedFile() left its data in memory, so an empty case and an empty name prove that a
        // refusal really removes them. The request is used up as well.
        QVERIFY(m_win->getFName().isEmpty());
        QVERIFY(active()->IstLeerAll());
        QCOMPARE(rsOptionsGlobal::getInstance()->getOptionInt("PasswortAbgefragt", "Private", -1), 0);
        // Deleting a null pointer does nothing, so the rows without a widget need no test here.
        delete ribbon;
    }

    void rightPasswordKeepsTheCase()
    {
        const QString path = protectedFile();
        m_win->setFName(path);
        rsOptionsGlobal::getInstance()->updateOptionData("PasswortAbgefragt", "Private", 1);
        testkit::InteractionScript s;
        // A wrong password, the button that closes the message about it, and then the right one:
        // the dialog has to offer another try.
        s.answerText("falsch").answerButton(0).answerText("geheim");
        QVERIFY(m_win->checkPasswordAfterLoad(1));
        QCOMPARE(s.unexpected(), 0);
        QCOMPARE(value(Vorname), QStringLiteral("Geschützt"));
        QCOMPARE(m_win->getFName(), path);
        // The after-load slot runs from the event loop: its profile action shows it ran.
        rsProfileChangeAction::clearProcessedActions();
        // The slot was only scheduled, so the list of actions could be cleared after
        // checkPasswordAfterLoad() and still catch it. QTRY_VERIFY keeps the event loop turning
        // until action 21 appears.
        QTRY_VERIFY(rsProfileChangeAction::processedActions().contains(21));
        // Without the request nothing is asked and mode 2 schedules nothing.
        rsProfileChangeAction::clearProcessedActions();
        testkit::InteractionScript quiet;
        QVERIFY(m_win->checkPasswordAfterLoad(2));
        // Gives a wrongly scheduled slot the chance to run before the list is checked for being
        // empty.
        QCoreApplication::processEvents();
        QCOMPARE(quiet.asked().size(), 0);
        QVERIFY(rsProfileChangeAction::processedActions().isEmpty());
    }

    void afterLoadClosesPlausiListsAndUpdatesProfiles_data()
    {
        // The status column tells whether the edition also refreshes the profile status: the
        // logbook and cash book editions do, the tax return does not.
        QTest::addColumn<QString>("edition");
        QTest::addColumn<bool>("status");
        QTest::newRow("logbook edition") << "KQ_FABU_2020" << true;
        QTest::newRow("cash book edition") << "KQ_KASSE" << true;
        QTest::newRow("tax return") << "KQ_VEZAVE" << false;
    }
    void afterLoadClosesPlausiListsAndUpdatesProfiles()
    {
        QFETCH(QString, edition);
        QFETCH(bool, status);
        GlobalInst* g = QOR::global::GetGlobal();
        const QString previous = g->getProgramId();
        g->setProgramId(edition);
        // The list is opened both as a dialog and as a flyout, because each has its own open state
        // and both must be closed by the load.
        qorPlausilistenDialog::open(nullptr, "Prüfliste", 1, 0, false, false, 1);
        qorPlausilistenFlyout::open(nullptr, "Prüfliste", 1, 0, false, false, 1);
        const int updates = rsOptionsGlobal::getProfilesDict()->statusUpdates();
        rsProfileChangeAction::clearProcessedActions();
        m_win->setProperty("openAlsKopie", true);
        m_win->setFName(file("kopie.tl20"));
        m_win->slotDoAfterLaden();
        // The program id is global, so it is restored before the first check can end the test.
        g->setProgramId(previous);
        QCOMPARE(rsProfileChangeAction::processedActions(), QList<int>{21});
        QCOMPARE(rsOptionsGlobal::getProfilesDict()->statusUpdates() - updates, status ? 1 : 0);
        QVERIFY(!qorPlausilistenDialog::isOpen());
        QVERIFY(!qorPlausilistenFlyout::isOpen());
        // Opened as a copy: the name stays without test flag 0x4.
        QCOMPARE(m_win->getFName(), file("kopie.tl20"));
        // The mark is used up by this load, so the next one is treated as an ordinary file.
        QVERIFY(!m_win->property("openAlsKopie").toBool());
    }

    void receiptBoxFollowsTheLoggedInAccount_data()
    {
        // The box needs a status of 0 and items that belong to the logged-in account; the scan app
        // needs the box as well. In the last row the app status is 0, but box status 2 switches
        // both off.
        QTest::addColumn<bool>("ownAccount");
        QTest::addColumn<int>("boxStatus");
        QTest::addColumn<int>("appStatus");
        QTest::addColumn<bool>("box");
        QTest::addColumn<bool>("scanApp");
        QTest::newRow("own account, app in use") << true << 0 << 0 << true << true;
        QTest::newRow("own account, no app") << true << 0 << 1 << true << false;
        QTest::newRow("other account") << false << 0 << 0 << false << false;
        QTest::newRow("box not available") << true << 2 << 0 << false << false;
    }
    void receiptBoxFollowsTheLoggedInAccount()
    {
        QFETCH(bool, ownAccount);
        QFETCH(int, boxStatus);
        QFETCH(int, appStatus);
        QFETCH(bool, box);
        QFETCH(bool, scanApp);
        rsOptionsGlobal::setComponent("COMPONENTSDB_OPTION_FEAT_VEZAVE_AUTOMATIK", true);
        auto* plugin = new QOR::OrvikBankingPlugin;
        // The pointer is still used after it has been added, to fill the box below; cleanup()
        // empties the factory later.
        QOR::BookingFactory::instance()->addPlugin(QOR::BookingPluginType::Orvik, plugin);
        testkit::LocalCloud cloud;
        cloud.setStatus(0, 0, boxStatus, appStatus);
        const QJsonObject o{{"id", "r1"}, {"type", "RECEIPT"}, {"date", "2020-03-01"}, {"amount", "-19.99"},
                            {"taxCategoryId", "1020256"}, {"taxYears", QJsonArray{2020}}};
        const QOR::BoxItem receipt(QString::fromUtf8(QJsonDocument(o).toJson()), true);
        int c1 = 0, c2 = 0, c3 = 0;
        QVERIFY(plugin->setBoxItems(ownAccount ? cloud.id() : QOR::UserGlobalId("fremd"), "Anna", QOR::BoxItem::Receipt,
                                    {receipt}, 1, c1, c2, c3));
        // Makes sure the receipt is stored in every row. A box reported as inactive is then due to
        // the account or the status and not to missing items.
        QVERIFY(plugin->countBoxItems(QOR::BoxItem::Receipt, QOR::BoxItemSearchType::AllItems,
                                      QOR::BoxItemAssignType::AnyAssignment) > 0);
        m_win->slotDoAfterLaden();
        QCOMPARE(rsZuzudiDozarUtils::isOrvikBoxEingerichtetUndAktiv(), box);
        QCOMPARE(rsZuzudiDozarUtils::isScanAppAktiv(), scanApp);
        // Compares two booleans: with an active box the account must be the logged-in one, and
        // without it the id must differ.
        QCOMPARE(rsZuzudiDozarUtils::getOrvikBoxZelmkontoId() == cloud.id(), box);
    }

    void sampleNoticeLooksFresh()
    {
        // The clock stays at 10 March 2021 until the test ends, which makes the date written into
        // the notice predictable.
        testkit::FixedClock clock(QDateTime(QDate(2021, 3, 10), QTime(9, 30)));
        active()->setValueAt("Losst_[M]\\Bds0001_\\Bds0003_[1]\\bds_Bescheiddatum", DatenTyp(zDate(2020, 1, 1)));
        active()->setValueAt("Losst_[M]\\Bds0001_\\Bds0003_[2]\\bds_Bescheiddatum", DatenTyp(zDate(2020, 1, 1)));
        rsOptionsGlobal::getInstance()->updateOptionDataNotPersistent("MusterfallGeneratorAktiv", "Private", 1);
        m_win->setProperty("MusterfallType", 4);
        m_win->slotDoAfterLaden();
        // Three days before the fixed clock: 10 March becomes 7 March 2021. Only the first notice
        // is changed; the second keeps 1 January 2020.
        QCOMPARE(active()->value("Losst_[M]\\Bds0001_\\Bds0003_[1]\\bds_Bescheiddatum").toDate(), zDate(2021, 3, 7));
        QVERIFY(!active()->value("Losst_[M]\\Bds0001_\\Bds0003_[1]\\bds_Uebermittlungszeitpunkt").getText().isEmpty());
        QCOMPARE(active()->value("Losst_[M]\\Bds0001_\\Bds0003_[2]\\bds_Bescheiddatum").toDate(), zDate(2020, 1, 1));
        QVERIFY(m_win->property("musterbescheid").toBool());
    }

    void recentFileLoadClosesTheDialogs()
    {
        active()->setValueAt(Vorname, DatenTyp("Zuletzt"));
        saveAs(file("z.tl20"));
        Verwaltung* stack = GetFensterStack(1);
        // A QPointer turns null when its object is deleted, so the end of the dialog can be seen
        // without touching freed memory.
        QPointer<zWinDialog> dlg = new zWinDialog;
        stack->push(dlg);
        const int kills = stack->killAllCount();
        rsCommandEvt evt(1316, file("z.tl20"));
        QCOMPARE(m_win->MenuLastProject(&evt), 1);
        QCOMPARE(stack->killAllCount(), kills + 1);
        QCOMPARE(stack->count(), 0);
        // Qt holds back deferred deletes until control returns to the event loop, so they are
        // delivered here explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(dlg.isNull());
    }

    void ioTestLoadLogsInsteadOfAsking_data()
    {
        // The logged text is searched for as part of the whole log. For the damaged file it
        // contains the error code -3, which would otherwise lead to a message box.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("logged");
        QTest::newRow("opened") << "good" << "try open";
        QTest::newRow("damaged") << "damaged" << "open   -3";
        QTest::newRow("missing") << "missing" << "Datei nicht gefunden.";
    }
    void ioTestLoadLogsInsteadOfAsking()
    {
        QFETCH(QString, kind);
        QFETCH(QString, logged);
        const QString path = file("io.tl20");
        if (kind == "good") {
            active()->setValueAt(Vorname, DatenTyp("IO"));
            QCOMPARE(DateiFabrik::save(path, ProjektIndex::activeIndex(), false), DB_ERROR(0));
        } else if (kind == "damaged") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("kein Fall");
        }
        // The test flags are switched on after the file has been written, and the log is cleared
        // after that, so the entries belong to the load alone.
        rs_setAnyTest(true);
        rs_setIOTest(1, true);
        QorPlatformApi::LogSink::clear();
        m_win->clearGuiUpdates();
        testkit::InteractionScript s;
        if (kind == "missing")
            s.answerButton(0);   // the missing file is still reported
        const int res = m_win->openFileFlow(path, 1, false);
        // Switched off before the checks, as cleanup() does not reset this flag.
        rs_setAnyTest(false);
        QCOMPARE(res, kind == "good" ? 1 : 0);
        QCOMPARE(s.asked().size(), kind == "missing" ? 1 : 0);
        QVERIFY2(QorPlatformApi::LogSink::logTexts().join('\n').contains(logged),
                 qPrintable(QorPlatformApi::LogSink::logTexts().join('\n')));
        if (kind == "good") {
            const QStringList log = QorPlatformApi::LogSink::texts(QorPlatformApi::LogSink::Info);
            QVERIFY(log.indexOf("try LoadProject") < log.indexOf("try open"));
            QVERIFY(log.contains("try dumpHistory"));
            QVERIFY(QorPlatformApi::LogSink::texts(QorPlatformApi::LogSink::FatalError).isEmpty());
            // No GUI switch while the test runs.
            QVERIFY(!m_win->guiUpdates().contains(0xe));
        }
    }

    void ioTestConversionMayReadANewerFile_data()
    {
        QTest::addColumn<QString>("programVersion");
        QTest::addColumn<int>("fileBuild");
        QTest::addColumn<int>("result");
        QTest::newRow("older program, file build not newer") << "20.1.0.5" << 5 << 1;
        QTest::newRow("older program, newer file build") << "20.1.0.5" << 6 << 0;
        QTest::newRow("same major") << "21.0.0.9" << 1 << 0;
    }
    void ioTestConversionMayReadANewerFile()
    {
        QFETCH(QString, programVersion);
        QFETCH(int, fileBuild);
        QFETCH(int, result);
        const QString path = file("neu.tl20");
        DateiFabrik::setHeaderOverride({{"dataMajor", 21}, {"build", fileBuild}});
        active()->setValueAt(Vorname, DatenTyp("Neuer"));
        QCOMPARE(DateiFabrik::save(path, ProjektIndex::activeIndex(), false), DB_ERROR(0));
        DateiFabrik::setHeaderOverride({});
        // Emptied so that a refused load leaves no name behind, which is what the last comparison
        // expects for a result of 0.
        rs_neuesProjekt(ProjektIndex::activeIndex());
        const QString previous = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion(programVersion);
        rs_setAnyTest(true);
        rs_setIOTest(1, true);
        // The third argument is true only in this test and asks for the conversion; the other
        // opens pass false and would not read a newer file.
        const int res = m_win->openFileFlow(path, 1, true);
        rs_setAnyTest(false);
        QCoreApplication::setApplicationVersion(previous);
        QCOMPARE(res, result);
        QCOMPARE(value(Vorname), result ? QStringLiteral("Neuer") : QString());
    }

    void defaultFileName_data()
    {
        // Mode 1 gives .tl20, 8 gives .gef20 and 0x200 gives .eur20 with " - EÜR" after the
        // persons' names. What-if mode goes before the names, and without names the proposal is
        // numbered.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("spouseFirst");
        QTest::addColumn<QString>("earlier");
        QTest::addColumn<bool>("planspiel");
        QTest::addColumn<QString>("expected");
        QTest::newRow("taxpayer") << 1 << "Erika" << "Mustermann" << "" << "" << false << "Erika Mustermann.tl20";
        QTest::newRow("couple") << 1 << "Erika" << "Mustermann" << "Max" << "" << false << "Erika und Max Mustermann.tl20";
        QTest::newRow("invalid characters") << 1 << "Erika:" << "Muster*mann?" << "" << "" << false << "Erika Mustermann.tl20";
        QTest::newRow("what-if") << 1 << "Erika" << "Mustermann" << "" << "" << true << "Planspiel1.tl20";
        QTest::newRow("no names") << 1 << "" << "" << "" << "" << false << "Datei1.tl20";
        QTest::newRow("findings, partnership") << 8 << "" << "" << "" << "" << false << "Müller GbR.gef20";
        QTest::newRow("EÜR, persons") << 0x200 << "Erika" << "Mustermann" << "" << "" << false << "Erika Mustermann - EÜR.eur20";
        QTest::newRow("earlier name is the default") << 0x200 << "Erika" << "Mustermann" << ""
                                                     << "/alt/Erika Mustermann - EÜR 2020.eur20" << false
                                                     << "Erika Mustermann - EÜR.eur20";
        // An earlier name that differs from the default is kept without its folder. If it ends in
        // the year, that is cut off: "Praxis - EÜR 2020" becomes "Praxis - EÜR".
        QTest::newRow("earlier name wins") << 0x200 << "Erika" << "Mustermann" << "" << "/alt/Praxis Dr. M.eur20" << false
                                           << "Praxis Dr. M.eur20";
        QTest::newRow("earlier name with the year") << 0x200 << "Erika" << "Mustermann" << ""
                                                    << "/alt/Praxis - EÜR 2020.eur20" << false << "Praxis - EÜR.eur20";
    }
    void defaultFileName()
    {
        QFETCH(int, mode);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, spouseFirst);
        QFETCH(QString, earlier);
        QFETCH(bool, planspiel);
        QFETCH(QString, expected);
        QOR::Project::setAvailableModi(0x1 | 0x2 | 0x8 | 0x10000 | 0x200);
        QOR::Project::setCurrentModi(mode);
        Vezave* v = active();
        // Set in every row although only mode 8 uses it, so the other rows also show that the
        // partnership's name does not slip into their proposals.
        v->setValueAt("Gef_[M]\\Gef0001_\\gef1_Bezeichnung", DatenTyp("Müller GbR"));
        if (!first.isEmpty())
            v->setValueAt(Vorname, DatenTyp(first));
        if (!last.isEmpty())
            v->setValueAt("Aa_[M]\\Aa0001_\\aa1_Name", DatenTyp(last));
        if (!spouseFirst.isEmpty()) {
            v->setValueAt("Aa_[M]\\Aa0006_\\aa6_Vorname", DatenTyp(spouseFirst));
            // The spouse gets the taxpayer's surname, which lets the proposal name it once: "Erika
            // und Max Mustermann".
            v->setValueAt("Aa_[M]\\Aa0006_\\aa6_abweichenderFName", DatenTyp(last));
        }
        if (!earlier.isEmpty()) {
            // The original name is stored together with the mode it was used in, here the current
            // one.
            ProjektIndex::activeIndex().fileProperties()->setData("FallUrspruenglicherModi", mode);
            ProjektIndex::activeIndex().fileProperties()->setData("FallUrspruenglicherName", earlier);
        }
        m_win->setPlanspielModus(planspiel);
        QCOMPARE(m_win->getDefaultFileName(ProjektIndex::activeIndex()), expected);
        m_win->setPlanspielModus(false);
        QOR::Project::setCurrentModi(0x1);
    }

    void defaultFileNameAfterEurTakeoverAndNumbering()
    {
        QOR::Project::setAvailableModi(0x1 | 0x200);
        QOR::Project::setCurrentModi(0x200);
        // The name comes from a file of the previous year. Its closing 2019 becomes 2020 and
        // .eur19 becomes .eur20, whereas a year in the middle of the name is left as it is.
        m_win->setProjectDueFilename("/vj/Praxis EÜR 2019.eur19");
        QCOMPARE(m_win->getDefaultFileName(ProjektIndex::activeIndex()), QStringLiteral("Praxis EÜR 2020.eur20"));
        // Used once: the next proposal is a numbered one again, past the files that exist.
        const QString dir = QOR::global::GetGlobal()->getSaveDir();
        QDir().mkpath(dir);
        // Empty files are enough to occupy a number: with 1 and 2 taken the proposal moves on to
        // 3. fromUtf8() is needed for the umlaut in the names.
        for (const char* taken : {"Datei1 - EÜR.eur20", "Datei2 - EÜR.eur20"}) {
            QFile f(QDir(dir).filePath(QString::fromUtf8(taken)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QCOMPARE(m_win->getDefaultFileName(ProjektIndex::activeIndex()), QStringLiteral("Datei3 - EÜR.eur20"));
        // The year elsewhere in the name stays.
        m_win->setProjectDueFilename("/vj/EÜR 2019 Praxis.eur19");
        QCOMPARE(m_win->getDefaultFileName(ProjektIndex::activeIndex()), QStringLiteral("EÜR 2019 Praxis.eur20"));
        QOR::Project::setCurrentModi(0x1);
    }

    void defaultFileNameOfALogbookIsTheFirstVehicle()
    {
        QOR::Project::setAvailableModi(0x1 | 0x4000000);
        QOR::Project::setCurrentModi(0x4000000);
        FabuGlobal fabu;
        QVERIFY(fabu.open(file("fabu.db")));
        FabuGlobal::setActive(&fabu);
        {
            // The block ends the query before the proposal reads the same table through the same
            // connection.
            QSqlQuery q(*fabu.GetDBConnectFabu_Ptr());
            QVERIFY(q.exec("INSERT INTO fabuFahrzeuge (FahrzeugID, Kennzeichen, fzGeloescht) VALUES (1, 'M-AB 1', 1)"));
            // The first vehicle not marked as deleted. M:CD/2 loses the colon and the slash, which
            // gives MCD2 in the proposed name.
            QVERIFY(q.exec("INSERT INTO fabuFahrzeuge (FahrzeugID, Kennzeichen, fzGeloescht) VALUES (2, 'M:CD/2', 0)"));
            QVERIFY(q.exec("INSERT INTO fabuFahrzeuge (FahrzeugID, Kennzeichen, fzGeloescht) VALUES (3, 'M-EF 3', 0)"));
        }
        // The deleted vehicle is passed over; the plate loses what a file name may not hold.
        const QString name = m_win->getDefaultFileName(ProjektIndex::activeIndex());
        FabuGlobal::setActive(nullptr);
        QOR::Project::setCurrentModi(0x1);
        QCOMPARE(name, QStringLiteral("MCD2 - Fahrtenbuch.fab20"));
    }

    // The file is saved in mode 0x200 and opened from mode 0x1; with the sub-test "eue" the IO
    // test has to switch to the file's mode by itself.
    void ioTestOfEurCasesLoadsInTheEurMode()
    {
        QOR::Project::setAvailableModi(0x1 | 0x200);
        QOR::Project::setCurrentModi(0x200);
        active()->setValueAt("Eur_[M]\\Ad0031_[1]\\ad31_StNr", DatenTyp("2893081508155"));
        // Written into the file so that the load has something to clear: afterwards these bits
        // must be gone and those of 0xa0000 set.
        active()->GetDB("Eur_[M]\\Ad0031_[1]")->setFlags(0x600000);
        QCOMPARE(DateiFabrik::save(file("praxis.eur20"), ProjektIndex::activeIndex(), false), DB_ERROR(0));
        QOR::Project::setCurrentModi(0x1);
        rs_neuesProjekt(ProjektIndex::activeIndex());
        rs_setAnyTest(true);
        rs_setIOTest(1, true);
        rs_setSubTests({"eue"});
        const int res = m_win->openFileFlow(file("praxis.eur20"), 1, false);
        rs_setAnyTest(false);
        QCOMPARE(res, 1);
        QCOMPARE(QOR::Project::getCurrentModi(), 0x200ul);
        const unsigned long flags = active()->GetDB("Eur_[M]\\Ad0031_[1]", true)->flags();
        // Comparing with the whole mask demands both of its bits, 0x80000 and 0x20000; a test for
        // non-zero would accept one.
        QCOMPARE(flags & 0xa0000ul, 0xa0000ul);
        QCOMPARE(flags & 0x600000ul, 0ul);
        QOR::Project::setCurrentModi(0x1);
    }

    void ioTestReportsARecomputationThatChangesData()
    {
        // Storing a value under Tst0001_ brings in the DriftingElement, whose counter starts at 1
        // and rises with every update.
        active()->setValueAt("Tst_[M]\\Tst0001_\\zaehler", DatenTyp(1));
        QCOMPARE(DateiFabrik::save(file("drift.tl20"), ProjektIndex::activeIndex(), false), DB_ERROR(0));
        rs_setAnyTest(true);
        rs_setIOTest(1, true);
        // The log is emptied so that the single fatal entry expected below belongs to this load.
        QorPlatformApi::LogSink::clear();
        // The drift is only reported; the file still counts as opened.
        QCOMPARE(m_win->openFileFlow(file("drift.tl20"), 1, false), 1);
        rs_setAnyTest(false);
        const QStringList fatal = QorPlatformApi::LogSink::texts(QorPlatformApi::LogSink::FatalError);
        QCOMPARE(fatal.size(), 1);
        QVERIFY(fatal.first().startsWith("Wiederholter Aufruf von Updateall ändert Daten: "));
        QVERIFY(fatal.first().contains("Tst0001_\\zaehler"));
    }
};

// Supplies main() with the application object and runs the slots. The moc file is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TstVenoIo)
#include "tst_venoio.moc"
