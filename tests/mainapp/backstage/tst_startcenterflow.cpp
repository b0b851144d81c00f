// The start center in front of the real main window: its choices end in the main window's case.
#include "apptestmain.h"
#include "QorSdkGui/overviewbutton.h"
#include "kcore20/casefile/dateifabrik.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/casefile/qordateixml.h"
#include "kcore20/casefile/rslastprojectlist.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/data/vezave.h"
#include "kgui20/rscommonapplication.h"
#include "kgui20/backstage/rsfilebutton.h"
#include "kgui20/mainwindow/rslinkaction.h"
#include "mainapp/backstage/qor_startcenter.h"
#include "mainapp/rsdromainwindow.h"
#include "qorplatformapi512/testflags.h"
#include "testkit/testkit.h"
#include "kgui20/help/rshelpwindow.h"
#include <QApplication>
#include "kcore20/options/rsoptionui.h"
#include "kgui20/dataview/dbdialog.h"
#include "kgui20/dataview/verwaltung.h"
#include <QDialog>
#include <QLabel>
#include <QTextDocument>
#include <QtTest>

namespace {
// Application object the tests run under: it supplies a real rsDroMainWindow and leaves the
// program mode and the local init and exit steps empty, so each test starts from the modes that
// init() sets.
class TestApp : public rsCommonApplication
{
public:
    using rsCommonApplication::rsCommonApplication;
    // Created in createMainWindow() and deleted in destroyMainWindow(), so mainWindow() is usable
    // only between those two calls.
    rsDroMainWindow* window = nullptr;

protected:
    void initProgramMode() override {}
    QWidget* createMainWindow() override
    {
        window = new rsDroMainWindow;
        rs_setCommonMainWindow(window);
        rsLinkAction::getSingleInstanz()->setMainSlots(rsDroMainWindow::linkableSlots());
        return window;
    }
    void destroyMainWindow() override
    {
        // Unregister before deleting, so the common main window never refers to a destroyed
        // object.
        rs_setCommonMainWindow(nullptr);
        delete window;
    }
    void initAllLocal() override {}
    void exitAllLocal() override {}
};

// The cast is unchecked; it holds because main() runs the tests under TestApp.
rsDroMainWindow* mainWindow() { return static_cast<TestApp*>(rsCommonApplication::instance())->window; }

// Searches the top-level widgets anew on each call, so no pointer to a closed window is kept. A
// hidden start center counts as none, which lets the tests read null as "it has gone".
QOR_StartCenter* startCenter()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("QOR_StartCenter") && w->isVisible())
            return qobject_cast<QOR_StartCenter*>(w);
    return nullptr;
}

// Runs the event loop until done() holds, for at most 50 rounds, and returns its final value.
// done() is tested before each round, so a condition that already holds processes no events. A
// predicate that is always false runs all 50 rounds, which some tests use to let pending work
// finish.
template <typename F> bool settle(F done)
{
    for (int i = 0; i < 50 && !done(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents() alone does not deliver deleteLater() requests made at this loop level;
        // without this line such widgets could outlive the whole wait.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return done();
}

int option(const QString& key) { return rsOptionsGlobal::getInstance()->getOptionInt(key, QStringLiteral("Private")); }
} // namespace

class TestStartCenterFlow : public QObject
{
    Q_OBJECT

    testkit::TempHome* m_home = nullptr;

    // The program as it starts: ribbon layout, start center shown instead of the main window.
    QOR_StartCenter* showStartCenter()
    {
        rsOptionsGlobal::setComponent(QStringLiteral("COMPONENTSDB_OPTION_FEAT_TOOLBAR"), false);
        rsOptionsGlobal::setComponent(QStringLiteral("COMPONENTSDB_OPTION_FEAT_RIBBON"), true);
        // Both options start at 1. newCaseReachesTheMainWindow() later expects KeinFallAngelegt to
        // be 0, which only proves something because it was set here.
        rsOptionsGlobal::getInstance()->updateOptionData(QStringLiteral("UseStartcenter"), QStringLiteral("Private"), 1);
        rsOptionsGlobal::getInstance()->updateOptionData(QStringLiteral("KeinFallAngelegt"), QStringLiteral("Private"), 1);
        mainWindow()->showBackStage();
        return startCenter();
    }

private slots:
    // Qt Test runs this before each test function and each data row, so no test may rely on what
    // another left behind.
    void init()
    {
        m_home = new testkit::TempHome;
        // Reloaded after the new home exists, so that the recent files of an earlier test do not
        // carry over; recentCaseOpens() counts on finding exactly one.
        rsLastProjectList::reload();
        rs_setAnyTest(true);
        // Modes are single bits: 0x1 | 0x2 offers modes 1 and 2, and the next line makes mode 1
        // current.
        QOR::Project::setAvailableModi(0x1 | 0x2);
        QOR::Project::setCurrentModi(0x1);
        mainWindow()->setFName(QString());
    }
    // Also runs when a check in the test has failed, so the toolbar and ribbon switches changed by
    // showStartCenter() are put back in any case.
    void cleanup()
    {
        mainWindow()->closeBackStage(QString());
        rsOptionsGlobal::setComponent(QStringLiteral("COMPONENTSDB_OPTION_FEAT_RIBBON"), false);
        rsOptionsGlobal::setComponent(QStringLiteral("COMPONENTSDB_OPTION_FEAT_TOOLBAR"), true);
        delete m_home;
        m_home = nullptr;
        // The list is read again once the temporary home is gone, so it does not keep entries from
        // the deleted folder.
        rsLastProjectList::reload();
    }

    void newCaseReachesTheMainWindow()
    {
        testkit::InteractionScript script;   // a fresh start asks nothing
        const QString old = testkit::writeCaseFile(m_home->path() + "/faelle/alt.tl20");
        // An old file name is set first, so the empty name checked at the end shows that the new
        // case replaced it.
        mainWindow()->setFName(old);
        QOR_StartCenter* center = showStartCenter();
        QVERIFY(center);
        QVERIFY(!mainWindow()->isVisible());
        QTest::mouseClick(center->centerWidget()->findChild<QOR::OverviewButton*>(QStringLiteral("newButton")), Qt::LeftButton);
        // The change of windows may need several event rounds, so both halves are awaited
        // together: the start center gone and the main window visible.
        QVERIFY(settle([] { return !startCenter() && mainWindow()->isVisible(); }));
        QVERIFY(mainWindow()->getFName().isEmpty());   // a new case, not the old file
        QCOMPARE(option(QStringLiteral("KeinFallAngelegt")), 0);
        QCOMPARE(QOR::Project::getCurrentModi(), 0x1ul);
        QVERIFY(script.asked().isEmpty());
    }

    void recentCaseOpens()
    {
        testkit::InteractionScript script;
        const QString file = testkit::writeCaseFile(m_home->path() + "/faelle/familie.tl20");
        mainWindow()->setFName(QString());
        // This is the only entry added, hence the single rsFileButton expected below.
        qorDateiXml::instance()->addEntry(qorDateiXmlEntry(file, 0x1, QDateTime::currentDateTime()));
        QOR_StartCenter* center = showStartCenter();
        QVERIFY(center);
        const QList<rsFileButton*> buttons = center->centerWidget()->findChildren<rsFileButton*>();
        QCOMPARE(buttons.size(), 1);
        // Clicks 20 pixels from the left and 60 from the top instead of the default centre, so a
        // changed button layout can make the click land on a different part.
        QTest::mouseClick(buttons.first(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 60));
        QVERIFY(settle([&] { return mainWindow()->getFName() == file && !startCenter() && mainWindow()->isVisible(); }));
        QCOMPARE(rsOptionsGlobal::getInstance()->getOptionString(QStringLiteral("DatenuebernahmeDateiAusProgrammAuswahl"),
                                                                 QStringLiteral("Private")),
                 file);
        QVERIFY(script.asked().isEmpty());
    }

    // The properties of a recent file are read from the file without opening it; a file that is
    // no case file shows nothing.
    void recentFileProperties()
    {
        testkit::InteractionScript script;
        const QString file = testkit::writeCaseFile(m_home->path() + "/faelle/eigen.tl20");
        const QString broken = m_home->path() + "/faelle/kaputt.tl20";
        QFile junk(broken);
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("kein Fall");
        junk.close();
        mainWindow()->setFName(QString());
        qorDateiXml::instance()->addEntry(qorDateiXmlEntry(file, 0x1, QDateTime::currentDateTime()));
        qorDateiXml::instance()->addEntry(qorDateiXmlEntry(broken, 0x1, QDateTime::currentDateTime()));
        QStringList shown;
        // Label texts are collected while the dialog is still open; accept() then ends it so that
        // the action can return.
        script.answerDialog([&shown](QDialog* d) {
            for (QLabel* l : d->findChildren<QLabel*>())
                shown << l->text();
            d->accept();
        });
        // A recent file is addressed by the hash of its path, not by the path itself.
        mainWindow()->backstageAction(QStringLiteral("backstage.modi(0).eigenschaften(%1)").arg(qorDateiXml::pathHash(file)));
        QCOMPARE(script.asked().size(), 1);
        QCOMPARE(script.last().title, QStringLiteral("Dateieigenschaften"));
        QVERIFY(shown.contains(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath())));
        QVERIFY(shown.contains(QStringLiteral("nicht aktiviert")));
        // The file name was cleared above, so the dialog must not report this case as open.
        QVERIFY(!shown.contains(QStringLiteral("Dieser Fall ist zurzeit geöffnet.")));
        mainWindow()->backstageAction(QStringLiteral("backstage.modi(0).eigenschaften(%1)").arg(qorDateiXml::pathHash(broken)));
        // The count is still 1: the broken file raised neither a dialog nor a message.
        QCOMPARE(script.asked().size(), 1);
    }

    // A recent file that is gone, or a hash no entry has: the message names the path, nothing opens
    // and the start center stays.
    void missingRecentFile_data()
    {
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("name");
        QTest::newRow("file deleted") << true << "weg.tl20";
        // Nothing is added to the list for this row and the fixed hash abc123 is used, so the
        // message is expected with an empty path.
        QTest::newRow("unknown hash") << false << "weg.tl20";
        // The slash in the closing tag also acts as a path separator; that does no harm, as the
        // file is never created.
        QTest::newRow("markup in the name") << true << "<a href=\"mailto:x@example.com\">weg</a>.tl20";
    }
    void missingRecentFile()
    {
        QFETCH(bool, listed);
        QFETCH(QString, name);
        testkit::InteractionScript script;
        script.answerButton(0);
        const QString gone = m_home->path() + "/faelle/" + name;
        if (listed)
            qorDateiXml::instance()->addEntry(qorDateiXmlEntry(gone, 0x1, QDateTime::currentDateTime()));
        QVERIFY(showStartCenter());
        // Set beforehand so the later check shows that a failed opening clears the flag and does
        // not leave it for the next file.
        mainWindow()->setProperty("openAlsKopie", true);
        mainWindow()->backstageAction(QStringLiteral("backstage.modi(1).openlastproject(%1)")
                                          .arg(listed ? qorDateiXml::pathHash(gone) : QStringLiteral("abc123")));
        QCOMPARE(script.asked().size(), 1);
        QCOMPARE(script.last().title, QStringLiteral("Fehler"));
        // The box shows rich text: the path in it reads as it is, never as a link.
        QTextDocument shown;
        shown.setHtml(script.last().text);
        // With an empty path the pattern gives two spaces between "Datei" and "existiert". HTML
        // collapses them to one, and simplified() does the same to the expected text.
        QCOMPARE(shown.toPlainText(),
                 QStringLiteral("Die Datei %1 existiert nicht.").arg(listed ? QDir::toNativeSeparators(gone) : QString()).simplified());
        QVERIFY(!mainWindow()->property("openAlsKopie").toBool());
        // Runs all 50 rounds, so a delayed closing of the start center would show up in the next
        // check.
        settle([] { return false; });
        QVERIFY(startCenter());
        QVERIFY(mainWindow()->getFName().isEmpty());
    }

    // Removing a recent file asks the option's own question; No keeps the entry, Yes with the
    // box ticked removes it and the next removal asks no more.
    void removingARecentFileAsksTheOptionsQuestion()
    {
        const QString first = testkit::writeCaseFile(m_home->path() + "/faelle/eins.tl20");
        const QString second = testkit::writeCaseFile(m_home->path() + "/faelle/zwei.tl20");
        for (const QString& f : {first, second})
            qorDateiXml::instance()->addEntry(qorDateiXmlEntry(f, 0x1, QDateTime::currentDateTime()));
        auto remove = [](const QString& f) {
            mainWindow()->backstageAction(QStringLiteral("backstage.modi(1).deletefile(%1)").arg(qorDateiXml::pathHash(f)));
        };
        auto listed = [](const QString& f) { return qorDateiXml::instance()->entryByHash(qorDateiXml::pathHash(f)).isValid(); };
        testkit::InteractionScript script;
        // The answers are used in order: No for the first removal, Yes with the box ticked for the
        // second. None is queued for the third, which must not ask.
        script.answerButton("Nein").answerButtonChecked("Ja", true);
        remove(first);
        QCOMPARE(script.last().title, QStringLiteral("Zuletzt verwendet"));
        // Compared with the option's own question instead of a literal, so the test follows a
        // change of wording.
        QCOMPARE(script.last().text, rsOptionUI::getOptionUI("BackstageLoescheZuletztVerwendet", QString())->getQuestion());
        QCOMPARE(script.last().checkboxText, QStringLiteral("Diese Frage nicht mehr stellen"));
        QVERIFY(listed(first));
        remove(first);
        QVERIFY(!listed(first));
        remove(second);
        // Three removals but two questions: the ticked box silenced the third.
        QCOMPARE(script.asked().size(), 2);
        QVERIFY(!listed(second));
    }

    // The sister edition's mode 1 is its mode 4.
    void sisterEditionTakesMode4ForMode1()
    {
        QOR::global::GetGlobal()->setProgramId(QStringLiteral("KQ_BKVEZAVE"));
        // init() offers modes 1 and 2 only, so mode 4 being available afterwards is the work of
        // the Start action.
        QVERIFY(!QOR::Project::isModiAvailable(4));
        mainWindow()->backstageAction(QStringLiteral("backstage.modi(1).Start"));
        QVERIFY(QOR::Project::isModiAvailable(4));
        // The program id is global state, so it is put back for the tests that follow.
        QOR::global::GetGlobal()->setProgramId(QStringLiteral("KQ_TELLUMAR"));
    }

    // A new case in the EÜR mode first closes what the central view shows.
    void newEurCaseClosesTheOpenDialogs()
    {
        // Replaces the modes from init(). 0x200 is 512, the number used in the action below.
        QOR::Project::setAvailableModi(0x1 | 0x200);
        QOR::Project::setCurrentModi(0x200);
        auto* dlg = new DBDialog;
        dlg->setDlgPath(QStringLiteral("KONT_B[M]\\BUCH010"));
        GetFensterStack(1)->push(dlg);
        testkit::InteractionScript script;
        mainWindow()->backstageAction(QStringLiteral("backstage.modi(512).New"));
        // Checked without waiting, so the action must have emptied the stack by the time it
        // returns.
        QVERIFY(!GetFensterStack(1)->GetTop());
        settle([] { return false; });
    }

    // "Dateien finden" of the open dialog and the panel's workshop link lead to the shipped help page.
    void workshopLinkIsTranslated()
    {
        QStringList links;
        // The lambda holds the local list by reference while the context object outlives this
        // function, so the connection is kept and cut before the list goes away.
        QMetaObject::Connection c = connect(rsLinkAction::getSingleInstanz(), &rsLinkAction::doLink, this,
                                            [&](const QObject*, const QString& url, const QString&) { links << url; });
        mainWindow()->backstageAction(QStringLiteral("Backstage.Modi(1).WorkshopDateiFinden"));
        disconnect(c);
        QCOMPARE(links.size(), 1);
        QVERIFY(links.first().startsWith(QLatin1String("help:///")));
        QVERIFY(rsHelpWindow::pageExists(links.first().mid(8)));
    }
};

int main(int argc, char** argv) { return runTestUnderApplication<TestApp, TestStartCenterFlow>(argc, argv); }

#include "tst_startcenterflow.moc"
