// Moving the open case into the cloud storage and back, and the short cloud actions.
#include "mainapp/rsdromainwindow.h"
#include "kcore20/cloud/cloudfile.h"
#include "kcore20/casefile/dateifabrik.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/casefile/qordateixml.h"
#include "kcore20/casefile/rslastprojectlist.h"
#include "kcore20/parser/replacedefbase.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kcore20/text/rsglobalpath.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/cloud/rszuzudidozarutils.h"
#include "kcore20/data/vezave.h"
#include "kgui20/casefile/lockfile.h"
#include "kgui20/help/venohelp.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/testflags.h"
#include "testkit/localcloud.h"
#include "testkit/testkit.h"
#include <QApplication>
#include <QTextBrowser>
#include <QtTest>

namespace {
using Error = rsCloudAccessManager::Error;
// The doubled backslashes are C++ escapes, so the key itself holds single ones. The case field has
// to be addressed in exactly this spelling.
const char* const Vorname = "Aa_[M]\\Aa0001_\\aa1_Vorname";
rsCloudAccessManager* cloud() { return rsCloudAccessManager::getInstance(); }
// Expands the macros in an expected text before it is compared, so a check follows whatever
// $TR(...) currently yields. Use it for titles only: the file name in moveIntoTheCloud() must come
// out with its macro untouched.
QString expanded(const char* text) { return rs_replaceMacroText(QString::fromUtf8(text)); }
} // namespace

// Drives the main window through moves between a local file and a cloud account and through the
// textual short commands. Each test, and each data row, starts from the state init() builds and is
// undone by cleanup(). An InteractionScript answers and records the questions a call raises; the
// checks then compare the window's file name, the files on disk, the cases in the account's folder
// and the lock state. Most tests begin with openLocalCase(), because a move needs a case that is
// saved and open.
class TestCloudMove : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> m_home;
    // The account's folder() lies on disk, where storedCases() can count. fail() and timeOut()
    // take the name of the cloud operation that is to go wrong, and clearFailures() takes this
    // back.
    std::unique_ptr<testkit::LocalCloud> m_account;
    // Declared after the home and the account, so the window is also destroyed before them if
    // cleanup() has not reset it.
    std::unique_ptr<rsDroMainWindow> m_win;
    // Keeps the path the case had before a move, so a test can tell afterwards whether the local
    // file is still there.
    QString m_local;

    // Creates a case with one value, saves it in the temporary home and opens it in the window.
    // QCOMPARE only returns from the function it stands in: if a check fails here the test is
    // marked as failed, but the calling test goes on with its next line.
    void openLocalCase()
    {
        rs_neuesProjekt(ProjektIndex::activeIndex());
        GetVezavePtrGlobal(ProjektIndex::activeIndex())->setValueAt(Vorname, DatenTyp("Anna"));
        m_local = m_home->path() + "/fall.tl20";
        // The two calls report success differently: save() with 0, openFileFlow() with 1.
        QCOMPARE(DateiFabrik::save(m_local, ProjektIndex::activeIndex(), false), 0);
        QCOMPARE(m_win->openFileFlow(m_local, 0, false), 1);
        QCOMPARE(m_win->getFName(), m_local);
    }
    // Takes one .json file directly under "cases" as one stored case. A folder that does not exist
    // gives an empty list and so 0, which means the failure tests need not care whether it was
    // ever created.
    int storedCases() const { return QDir(m_account->folder() + "/cases").entryList({"*.json"}, QDir::Files).size(); }

private slots:
    void initTestCase() { rs_setAnyTest(true); }
    // Builds from the outside in: the temporary home, then the global state (recent list,
    // projects, program, mode), then the account, and the window last, when everything it may look
    // at is in place. The mode is set anew each time because moveIntoTheCloudFails() changes it.
    void init()
    {
        m_home.reset(new testkit::TempHome);
        rsLastProjectList::reload();
        ProjektIndex::resetAll();
        QOR::global::GetGlobal()->setProgramId(QStringLiteral("KQ_TELLUMAR"));
        QOR::Project::setAvailableModi(0x1);
        QOR::Project::setCurrentModi(0x1);
        m_account.reset(new testkit::LocalCloud);
        m_win.reset(new rsDroMainWindow);
        // Only a raw pointer is registered; m_win stays the owner. That is why cleanup() has to
        // withdraw it before the window is destroyed.
        rs_setCommonMainWindow(m_win.get());
    }
    // Undoes init() in reverse. The global window pointer is cleared before the window goes, so it
    // never points to a deleted object, and the window goes before the account and the home it
    // worked with.
    void cleanup()
    {
        LockFile::cleanUpLockFile();
        rs_setCommonMainWindow(nullptr);
        m_win.reset();
        m_account.reset();
        m_home.reset();
    }

    void moveIntoTheCloud()
    {
        openLocalCase();
        testkit::InteractionScript s;
        m_win->moveOpenFileToCloud(QStringLiteral("Meine <b>Steuer</b> $TR(ORVIK_WEB).tl20"));
        // Exactly one question is recorded, the closing message, so a successful move asks nothing
        // beforehand.
        QCOMPARE(s.asked().size(), 1);
        QCOMPARE(s.last().title, QStringLiteral("Datei verschoben"));
        // The name is data: shown as written, neither markup nor macro.
        QVERIFY(s.last().text.contains(QStringLiteral("Meine &lt;b&gt;Steuer&lt;/b&gt; $TR(ORVIK_WEB).tl20")));
        QVERIFY(!QFile::exists(m_local));
        // After the move the window works on a copy in the cloud directory. The record of the
        // stored case lies beside it in a file with ".acc" appended to the full name, from which
        // the next lines read it.
        const QString now = m_win->getFName();
        QVERIFY(now.startsWith(rsZuzudiDozarUtils::cloudFileDirectory(false)));
        QVERIFY(rsZuzudiDozarUtils::isZuzudiDozarFall(now));
        const cloudFile stored = cloudFile::fromAccFile(now + ".acc");
        // The tests take 1 as "locked for this computer"; the move must leave the case in that
        // state because it is still open here.
        QCOMPARE(cloud()->lockState(stored), 1);
        QCOMPARE(storedCases(), 1);
    }

    void moveIntoTheCloudFails_data()
    {
        QTest::addColumn<QString>("fault");
        // "mode" and "timeout" are handled by the test itself; any other value is passed to fail()
        // as an operation name, so a new row has to use a name the account knows.
        QTest::newRow("mode without tax type") << "mode";
        QTest::newRow("no id") << "getFileId";
        QTest::newRow("lock refused") << "lockFile";
        QTest::newRow("upload fails") << "upload";
        QTest::newRow("upload times out, stopped") << "timeout";
    }
    // Nothing is lost: the local file stays, the case keeps its name, the cloud keeps no half case.
    void moveIntoTheCloudFails()
    {
        QFETCH(QString, fault);
        openLocalCase();
        const QByteArray before = [&] {
            QFile f(m_local);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        // The fault is set only now, after openLocalCase(), so saving and opening run undisturbed
        // and the move alone meets it.
        if (fault == "mode") {
            QOR::Project::setCurrentModi(0x200);
        } else if (fault == "timeout") {
            // This form of connect compares the signatures as text at run time. A misspelled type
            // would still compile, but the slot would never be called. init() does not make the
            // connection, so the timeout row makes its own.
            connect(cloud(), SIGNAL(timeout(QNetworkReply*, QTimer*)), m_win.get(), SLOT(cloudTimeout(QNetworkReply*, QTimer*)));
            m_account->timeOut("upload");
        } else {
            m_account->fail(fault, Error::ServerError);
        }
        testkit::InteractionScript s;
        // The timeout raises a question before the final message, and "Nein" ends the waiting.
        // Only this row needs an answer prepared.
        if (fault == "timeout")
            s.answerButton("Nein");
        m_win->moveOpenFileToCloud(QStringLiteral("Steuer"));
        // Each fault ends in the same message. The last question is checked instead of their
        // number, since the timeout row has one more.
        QCOMPARE(s.last().title, expanded("$TR(ORVIK_WEB)"));
        QCOMPARE(s.last().text, QStringLiteral("Beim Verschieben der Datei ist ein Fehler aufgetreten. Bitte versuchen Sie es erneut."));
        QVERIFY(QFile::exists(m_local));
        QCOMPARE(m_win->getFName(), m_local);
        QCOMPARE(storedCases(), 0);
        // A failed move must not leave a working copy behind either, whichever step it had
        // reached.
        QVERIFY(QDir(rsZuzudiDozarUtils::cloudFileDirectory(false)).entryList({"*.tl20"}, QDir::Files).isEmpty());
        Q_UNUSED(before)
    }

    void moveToThisComputer()
    {
        openLocalCase();
        {
            // The script lives in a block of its own, so it is gone before the next one is created
            // and the checks below see only the questions of the move back.
            testkit::InteractionScript s;
            m_win->moveOpenFileToCloud(QStringLiteral("Steuer"));
        }
        // Has to be read before moving back, because afterwards the window carries the target's
        // name.
        const QString working = m_win->getFName();
        const QString target = m_home->path() + "/zurueck.tl20";
        testkit::InteractionScript s;
        m_win->moveOpenFileToLocalRechner(target);
        QCOMPARE(s.last().title, QStringLiteral("Datei verschoben"));
        QVERIFY(s.last().text.contains(QStringLiteral("zurueck.tl20")));
        // This is the notice moveToThisComputerFails() expects when the cloud copy could not be
        // deleted. Its absence belongs to storedCases() being 0 below.
        QVERIFY(!s.last().text.contains(QStringLiteral("bleibt dort erhalten")));
        QCOMPARE(m_win->getFName(), target);
        QVERIFY(QFile::exists(target));
        QVERIFY(!QFile::exists(working));
        QVERIFY(!QFile::exists(working + ".acc"));
        QCOMPARE(storedCases(), 0);
    }

    void moveToThisComputerFails_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<int>("cases");
        // "moved" says whether the window ends up on the target, "cases" how many the cloud still
        // holds. The count is 1 in all three rows: the first two stop before the deletion, and in
        // the third the deletion itself fails after the case has already been saved here.
        QTest::newRow("unlock refused") << "unlockFile" << false << 1;
        QTest::newRow("local save fails") << "save" << false << 1;
        QTest::newRow("cloud delete fails") << "deleteFile" << true << 1;
    }
    // The cloud copy goes only after the case is saved here; a copy that cannot go is named.
    void moveToThisComputerFails()
    {
        QFETCH(QString, fault);
        QFETCH(bool, moved);
        QFETCH(int, cases);
        openLocalCase();
        {
            testkit::InteractionScript s;
            m_win->moveOpenFileToCloud(QStringLiteral("Steuer"));
        }
        const QString working = m_win->getFName();
        // Read while the ".acc" file is certain to exist; the lock check at the end needs this
        // record.
        const cloudFile stored = cloudFile::fromAccFile(working + ".acc");
        QString target = m_home->path() + "/zurueck.tl20";
        // The local save is not a cloud operation, so fail() cannot disturb it. A target in a
        // folder that does not exist does it instead.
        if (fault == "save")
            target = m_home->path() + "/gibt/es/nicht/zurueck.tl20";
        else
            m_account->fail(fault, Error::NetworkError);
        testkit::InteractionScript s;
        m_win->moveOpenFileToLocalRechner(target);
        QCOMPARE(storedCases(), cases);
        QCOMPARE(m_win->getFName(), moved ? target : working);
        // The working copy and the target change places: when only the cloud deletion fails, the
        // window is on the target and the working copy is gone, although the cloud still has its
        // case.
        QCOMPARE(QFile::exists(working), !moved);
        if (moved) {
            QVERIFY(s.last().text.contains(QStringLiteral("bleibt dort erhalten")));
        } else {
            QCOMPARE(s.last().text, QStringLiteral("Beim Verschieben der Datei ist ein Fehler aufgetreten. Bitte versuchen Sie es erneut."));
            // Removes the injected fault first, so the lock query is not affected by it.
            m_account->clearFailures();
            QCOMPARE(cloud()->lockState(stored), 1);   // still locked for this computer
        }
    }

    // When an upload is reported as done, the local entry in the recent list must turn into the
    // cloud entry, not gain a second one beside it. The other entry shows that only the matching
    // one is touched.
    void uploadEntryBecomesCloudEntry()
    {
        const QString path = m_home->path() + "/Fall.tl20";
        qorDateiXml::instance()->addEntry(qorDateiXmlEntry(QDir::toNativeSeparators(path), 1, QDateTime::currentDateTime()));
        qorDateiXml::instance()->addEntry(qorDateiXmlEntry(m_home->path() + "/andere.tl20", 1, QDateTime::currentDateTime()));
        cloudFile f;
        f.id = "7";
        f.accountName = m_account->name();
        QSignalSpy moved(m_win.get(), &rsDroMainWindow::localFileMovedToCloud);
        m_win->setProperty("dummy", 0);
        // Called by name, so the slot name and argument types are matched at run time. The path
        // arrives in capitals, unlike the stored entry, so the lookup must ignore case. Within one
        // thread the call is direct, and the signal can be counted at once.
        QMetaObject::invokeMethod(m_win.get(), "onCloudCreateUploadDone", Q_ARG(QString, path.toUpper()),
                                  Q_ARG(QString, QStringLiteral("Steuer")), Q_ARG(cloudFile, f));
        QCOMPARE(moved.count(), 1);
        int cloudEntries = 0;
        for (const qorDateiXmlEntry& e : qorDateiXml::instance()->getEntries(0, false, 0))
            if (e.getCloudFileId() == 7)
                ++cloudEntries;
        QCOMPARE(cloudEntries, 1);
        // Two entries before, two after: a plain addition would give 3, and clearing too much
        // would give 1.
        QCOMPARE(qorDateiXml::instance()->getEntries(0, false, 0).size(), 2);
    }

    void shortCommands_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("effect");
        // In the effect column "assert:" and "run:" are prefixes whose rest is the text expected
        // among the asserts or the address expected to be opened; the test cuts them off with
        // mid(7) and mid(4). The other effects are plain words.
        QTest::newRow("upper case") << "backstage.zuzudidozar.ABMELDEN" << "logout";
        QTest::newRow("empty parentheses") << "backstage.zuzudidozar.abmelden()" << "assert:Unbekannter Befehl";
        QTest::newRow("unknown") << "backstage.zuzudidozar.gibtsnicht" << "assert:Unbekannter Befehl";
        QTest::newRow("trailing dot") << "backstage.zuzudidozar." << "nothing";
        QTest::newRow("five parts") << "backstage.zuzudidozar.a.b.c" << "nothing";
        // Shows that a dot inside quotes does not split. Counted that way the command has four
        // parts and reaches the assert; if the quoted dot split it, there would be five, and
        // nothing would happen, as in the row above.
        QTest::newRow("quoted dot") << "backstage.zuzudidozar.modi(1).\"a.b\"" << "assert:Unbekannter Befehl";
        QTest::newRow("open quote") << "backstage.zuzudidozar.'abmelden" << "assert:!quotStarted";
        QTest::newRow("about") << "Backstage.Zuzudidozar.About" << "help";
        QTest::newRow("web edition") << "backstage.zuzudidozar.openmyorvikweb" << "run:https://web.orvik-konto.de";
        QTest::newRow("debug") << "backstage.zuzudidozar.opendebug" << "debug";
    }
    void shortCommands()
    {
        QFETCH(QString, action);
        QFETCH(QString, effect);
        QStringList opened;
        // Collects the paths handed to the recorder and reports success. The lambda holds a
        // reference to a local list, so it is removed right after the action, before a failing
        // check could leave the function with it still installed.
        QOR::global::setRunFileRecorder([&](const QString& p, int, const QStringList&) {
            opened << p;
            return true;
        });
        // Help calls and log entries outlive a single row, so leftovers from an earlier one would
        // be counted here.
        QOR::VenoHelp::clearCalls();
        QorPlatformApi::LogSink::clear();
        testkit::InteractionScript s;
        m_win->zuzudidozarAction(action);
        QOR::global::setRunFileRecorder(nullptr);
        // Each row checks all possible effects, not just its own: the help row, for example, also
        // demands that the login holds, no assert is logged, nothing is opened and no debug window
        // appears.
        if (effect == "logout")
            QVERIFY(!cloud()->isLoggedIn());
        else
            QVERIFY(cloud()->isLoggedIn());
        if (effect.startsWith("assert:"))
            QVERIFY2(testkit::asserts().join('\n').contains(effect.mid(7)), qPrintable(testkit::asserts().join('\n')));
        else
            QVERIFY(testkit::asserts().isEmpty());
        QCOMPARE(QOR::VenoHelp::calls().size(), effect == "help" ? 1 : 0);
        QCOMPARE(opened, effect.startsWith("run:") ? QStringList{effect.mid(4)} : QStringList());
        QTextBrowser* debug = nullptr;
        // The command returns no pointer to its window, so it is looked up by object name among
        // the top-level widgets.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "cloudDebugInformation")
                debug = qobject_cast<QTextBrowser*>(w);
        QCOMPARE(debug != nullptr, effect == "debug");
        if (debug) {
            QVERIFY(debug->toPlainText().contains(m_account->name()));
            QVERIFY(!debug->toPlainText().contains(m_account->password()));
            // Deletion on close is a deferred event that normally waits for the event loop.
            // Sending it here keeps the window from being found by a later search.
            debug->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QCOMPARE(s.asked().size(), 0);
    }

    // A cloud case moved there earlier is reopened from its recent entry (hash in capitals),
    // online by download and offline from its working copy.
    void reopenFromTheRecentList()
    {
        openLocalCase();
        {
            testkit::InteractionScript s;
            m_win->moveOpenFileToCloud(QStringLiteral("Steuer"));
        }
        const QString working = m_win->getFName();
        const cloudFile stored = cloudFile::fromAccFile(working + ".acc");
        // These steps make the computer look as if it had never held the case: no lock, no working
        // copy, no ".acc" file, an empty project and no file name. Reopening can then succeed only
        // by download. The record had to be read before its file is removed.
        QVERIFY(cloud()->unlockFile(stored).isOk());
        QVERIFY(QFile::remove(working));
        QVERIFY(QFile::remove(working + ".acc"));
        rs_neuesProjekt(ProjektIndex::activeIndex());
        m_win->setFName(QString());
        const qorDateiXmlEntry entry = qorDateiXmlEntry::cloudEntry(stored.id.toInt(), m_account->name(), "Steuer", 1,
                                                                     QDateTime::currentDateTime());
        QVERIFY(qorDateiXml::instance()->addEntry(entry));
        testkit::InteractionScript s;
        // The argument of OpenLastProject may be an entry's hash, as here, or its position in the
        // list, as in the offline test.
        m_win->zuzudidozarAction("Backstage.Zuzudidozar.Modi(1).OpenLastProject(" + entry.getFilePathHash().toUpper() + ")");
        // Opening may finish after the action has returned, so the comparison is repeated while
        // events are processed. Both paths are normalised first, since separators may differ.
        QTRY_COMPARE(QDir::cleanPath(QDir::fromNativeSeparators(m_win->getFName())), QDir::cleanPath(working));
        QCOMPARE(s.unexpected(), 0);
        // The lock given back above is held again, so reopening takes it anew.
        QCOMPARE(cloud()->lockState(stored), 1);

        // A hash nobody knows: the file is not found, nothing changes.
        m_win->zuzudidozarAction("backstage.zuzudidozar.modi(1).openlastproject(abc123)");
        QCOMPARE(s.last().text, QStringLiteral("Die Datei konnte nicht gefunden werden."));
        QCOMPARE(QDir::cleanPath(QDir::fromNativeSeparators(m_win->getFName())), QDir::cleanPath(working));
    }

    void offlineOpensTheWorkingCopyAndLogsOut()
    {
        const QString working = rsZuzudiDozarUtils::cloudFileDirectory(true) + "/5.tl20";
        rs_neuesProjekt(ProjektIndex::activeIndex());
        QCOMPARE(DateiFabrik::save(working, ProjektIndex::activeIndex(), false), 0);
        QVERIFY(qorDateiXml::instance()->addEntry(qorDateiXmlEntry(working, 1, QDateTime::currentDateTime())));
        // Stays in force for both commands below. The login between them still succeeds, so only
        // the availability check is hit.
        m_account->fail("isServerAvailable", Error::NetworkError);
        testkit::InteractionScript s;
        // The list holds one entry and positions count from 1, so 2 finds nothing to open and the
        // user is told there is no connection.
        m_win->zuzudidozarAction("backstage.zuzudidozar.modi(1).openlastproject(2)");   // beyond the list
        QCOMPARE(s.last().title, QStringLiteral("Keine Verbindung möglich"));
        QVERIFY(!cloud()->isLoggedIn());
        // The first command has logged the account out. Without a new login the last check would
        // hold even if the second command did nothing.
        QVERIFY(cloud()->login(m_account->name(), m_account->password()).isOk());
        m_win->zuzudidozarAction("backstage.zuzudidozar.modi(1).openlastproject(1)");
        QTRY_COMPARE(QDir::cleanPath(QDir::fromNativeSeparators(m_win->getFName())), QDir::cleanPath(working));
        QVERIFY(!cloud()->isLoggedIn());
    }

    void takeoverDownloadFailureIsShown()
    {
        const QString source = m_home->path() + "/quelle.tl20";
        rs_neuesProjekt(ProjektIndex::activeIndex());
        QCOMPARE(DateiFabrik::save(source, ProjektIndex::activeIndex(), false), 0);
        cloudFile stored;
        stored.name = "Vorjahr";
        stored.year = 2019;
        stored.kind = "EST";
        QVERIFY(cloud()->uploadFile(source, stored).isOk());
        // The command takes the chosen cloud file from this dynamic property, not from its text.
        m_win->setProperty("CloudFileFromOpenDialog", QVariant::fromValue(stored));
        m_account->fail("downloadFile", Error::ServerError);
        testkit::InteractionScript s;
        m_win->zuzudidozarAction("Backstage.Zuzudidozar.Modi(1).Due");
        QCOMPARE(s.last().text, QStringLiteral("Bei der Datenübernahme ist ein Fehler aufgetreten. Bitte versuchen Sie es erneut."));
        // An invalid value means the property is no longer set: it is used up even when the
        // download fails, so a later command cannot pick up the old file. The option must not be
        // left on either.
        QVERIFY(!m_win->property("CloudFileFromOpenDialog").isValid());
        QVERIFY(!rsOptionsGlobal::getInstance()->getBoolOption("DUE_FROM_ZUZUDIDOZAR", "Private"));
    }

    // Only a web address goes to the browser.
    void webEditionNeedsAWebAddress()
    {
        // Replaces the configured address with one that is no web address; the same command opens
        // the usual one in shortCommands().
        rsOptionsGlobal::getInstance()->updateOptionData("CloudWebBrowserUrl", "Private", "file:///etc/passwd");
        QStringList opened;
        QOR::global::setRunFileRecorder([&](const QString& p, int, const QStringList&) {
            opened << p;
            return true;
        });
        m_win->zuzudidozarAction("backstage.zuzudidozar.openmyorvikweb");
        QOR::global::setRunFileRecorder(nullptr);
        QVERIFY(opened.isEmpty());
    }
};

// Supplies main() and runs the private slots. As the Q_OBJECT class stands in a .cpp file, its moc
// output has to be included below it.
QTEST_MAIN(TestCloudMove)
#include "tst_cloudmove.moc"
