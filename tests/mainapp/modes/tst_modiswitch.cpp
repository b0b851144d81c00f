// The program-mode switch of the main window: its levels, the new-case commands and the
// association link's answers.
#include "mainapp/rsdromainwindow.h"
#include "kcore20/casefile/dateifabrik.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/protokoll_.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/options/tellumarparameter.h"
#include "kcore20/options/venoini.h"
#include "kcore20/data/vezave.h"
#include "kgui20/rscommonapplication.h"
#include "kgui20/mainwindow/rsmainwidgetfactory.h"
#include "kimp20/rsuxbimport.h"
#include "qorplatformapi512/testflags.h"
#include "testkit/testkit.h"
#include <QtTest>

namespace {
const char* const Vorname = "Aa_[M]\\Aa0001_\\aa1_Vorname";
Vezave* active() { return GetVezavePtrGlobal(ProjektIndex::activeIndex()); }
rsOptionsGlobal* opt() { return rsOptionsGlobal::getInstance(); }
const QString Private = QStringLiteral("Private");

// A main window that notes the id of each command it is offered, so a test can compare what a mode
// switch posted without running those commands.
class Window : public rsDroMainWindow
{
public:
    long commandFirst(rsCommandEvt* evt) override
    {
        seen << evt->getCommandId();
        return 1;   // the commands themselves belong to other tests
    }
    QList<int> seen;
};
} // namespace

class TestModiSwitch : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> m_home;
    std::unique_ptr<Window> m_win;

    // Returns the commands that were still waiting in the event queue when it was called. Older
    // entries are dropped first, so call it once per action: a second call finds the queue already
    // delivered.
    QList<int> posted()
    {
        m_win->seen.clear();
        QCoreApplication::sendPostedEvents();
        return m_win->seen;
    }
    // The protocol as action:number pairs.
    QStringList protocol() const
    {
        // An entry with action 1 and data 0 becomes "1:0", the form the tests compare with.
        QStringList out;
        for (const ProtokollNode& n : ProjektIndex::activeIndex().GetProtokoll()->entries())
            out << QStringLiteral("%1:%2").arg(n.action).arg(n.data);
        return out;
    }

private slots:
    void initTestCase() { rs_setAnyTest(true); }
    void init()
    {
        m_home.reset(new testkit::TempHome);
        // Mode 0x1 is current after the reset; most switches below go to 0x2.
        testkit::resetProgram(0x1 | 0x2 | 0x8 | 0x200);
        for (const char* c : {"COMPONENTSDB_OPTION_FEAT_RIBBON", "COMPONENTSDB_OPTION_FEAT_BACKSTAGE", "COMPONENTSDB_OPTION_FEAT_TOOLBAR"})
            rsOptionsGlobal::setComponent(QLatin1String(c), false);
        // The link is a single shared object. associationLink only unbinds it at its end, so its
        // actions and failure text are cleared here for the next test.
        rsUxbImport::instance()->unbind();
        rsUxbImport::instance()->setQueryFailure(QString());
        rsUxbImport::instance()->setActions(0, 0);
        m_win.reset(new Window);
        rs_setCommonMainWindow(m_win.get());
        // Delivers what building the window posted; otherwise those commands would turn up in a
        // test's first posted().
        QCoreApplication::sendPostedEvents();
    }
    void cleanup()
    {
        // Waiting events are delivered while the window and its folder still exist.
        QCoreApplication::sendPostedEvents();
        rs_setCommonMainWindow(nullptr);
        m_win.reset();
        m_home.reset();
    }

    // Level 0 without a command and level 3: a new selection (empty case, no file name, fresh
    // protocol); level 0 switches back to the current mode at once, level 3 only resets.
    void selectionStart_data()
    {
        QTest::addColumn<ulong>("level");
        QTest::addColumn<int>("protocolEntries");
        QTest::newRow("level 0") << 0ul << 1;
        QTest::newRow("level 3") << 3ul << 0;
    }
    // Value, file name and protocol are all filled first, so each of them has something to lose.
    void selectionStart()
    {
        QFETCH(ulong, level);
        QFETCH(int, protocolEntries);
        active()->setValueAt(Vorname, DatenTyp("Alt"));
        m_win->setFName(m_home->path() + "/alt.tl20");
        ProjektIndex::activeIndex().GetProtokoll()->Add(802, 0);
        QCOMPARE(m_win->handelModiSelection(level, 0, 0, 0), 0);
        QCOMPARE(QOR::Project::getCurrentModi(), 0x1ul);
        QVERIFY(m_win->getFName().isEmpty());
        QCOMPARE(active()->value(Vorname).getText(), QString());
        // The entry 802 must be gone in both rows. Level 0 then has one new entry, "1:0", from the
        // switch back to the current mode; level 3 makes no switch and stays at zero.
        QCOMPARE(protocol().size(), protocolEntries);
        if (protocolEntries)
            QCOMPARE(protocol().first(), QStringLiteral("1:0"));
        QCOMPARE(m_win->lastModi(), 0x1ul);
    }

    // Level 1 only records the mode; the command at level 2 switches to it.
    void chooseThenCommand()
    {
        // Set to 1 so that the 0 found after level 1 is known to come from that call.
        opt()->updateOptionData(QStringLiteral("KeinFallAngelegt"), Private, 1);
        // The second argument depends on the level: here it is a mode, at level 2 it is a command.
        // Level 1 has to come first, because level 2 takes its target from the mode recorded here.
        QCOMPARE(m_win->handelModiSelection(1, 0x2, -1, 0), 0);
        QCOMPARE(m_win->selectedModi(), 0x2ul);
        QCOMPARE(QOR::Project::getCurrentModi(), 0x1ul);
        QCOMPARE(opt()->getOptionInt(QStringLiteral("KeinFallAngelegt"), Private), 0);
        QCOMPARE(m_win->handelModiSelection(2, 3060, -1, 0), 0);
        QCOMPARE(QOR::Project::getCurrentModi(), 0x2ul);
        QCOMPARE(QOR::global::GetGlobal()->getWelcherFreibetrag(), 0);
        QCOMPARE(protocol(), QStringList{QStringLiteral("1:0")});
    }

    // The new-case commands at level 2: "newvast" turns into 1430; 1334 posts itself; with
    // "NaviMode" 8 the filters stay and nothing is posted, the switch still happens.
    void newCaseCommands_data()
    {
        QTest::addColumn<int>("cmd");
        QTest::addColumn<bool>("newvast");
        QTest::addColumn<bool>("naviEight");
        QTest::addColumn<QList<int>>("posts");
        QTest::addColumn<unsigned>("filter");
        QTest::newRow("3060 with newvast") << 3060 << true << false << QList<int>{1430} << 0u;
        QTest::newRow("3060") << 3060 << false << false << QList<int>{} << 0u;
        QTest::newRow("1334") << 1334 << false << false << QList<int>{1334} << 0u;
        QTest::newRow("1334 NaviMode 8") << 1334 << false << true << QList<int>{} << 0xFFFFFFFFu;
    }
    // The chosen mode is the current one, 0x1, so these rows show what the commands do even when
    // the mode itself stays the same.
    void newCaseCommands()
    {
        QFETCH(int, cmd);
        QFETCH(bool, newvast);
        QFETCH(bool, naviEight);
        QFETCH(QList<int>, posts);
        QFETCH(unsigned, filter);
        // Whatever the row sets, the property must read false afterwards, so one selection can't
        // affect the next.
        m_win->setProperty("newvast", newvast);
        if (naviEight)
            opt()->updateOptionData(QStringLiteral("NaviMode"), QString(), 8);
        QCOMPARE(m_win->isNaviModeEight(), naviEight);
        // A start value that none of the rows expects, so a filter left untouched would be
        // noticed.
        active()->setMainFilter(0x30);
        m_win->handelModiSelection(1, 0x1, -1, 0);
        QCOMPARE(m_win->handelModiSelection(2, ulong(cmd), -1, 0), 0);
        QCOMPARE(posted(), posts);
        QCOMPARE(m_win->property("newvast").toBool(), false);
        // The filters were cleared and saved before the switch and come back after it (0: the
        // word of a new case).
        QCOMPARE(active()->getMainFilter(), filter == 0u ? Vezave::getFilterDefaultValue() : filter);
    }

    // 1311 and 3061 become 1338 and 1315 when the choice came at start-up; 1316 opens the last
    // case in the chosen mode and answers 1.
    void commandMapping_data()
    {
        QTest::addColumn<ulong>("cmd");
        QTest::addColumn<int>("startUp");
        QTest::addColumn<int>("posted");
        QTest::newRow("1311") << 1311ul << -1 << 1311;
        QTest::newRow("1311 at start-up") << 1311ul << 1 << 1338;
        QTest::newRow("3061") << 3061ul << -1 << 3061;
        QTest::newRow("3061 at start-up") << 3061ul << 1 << 1315;
        QTest::newRow("1214") << 1214ul << -1 << 1214;
    }
    // Traced for 3061: without a start-up selection 3061 itself is posted, with one 1315 is. In
    // each row exactly one command may arrive, and the mode must end up as 0x2.
    void commandMapping()
    {
        QFETCH(ulong, cmd);
        QFETCH(int, startUp);
        QFETCH(int, posted);
        m_win->handelModiSelection(1, 0x2, -1, 0);
        if (startUp == 1) {
            // The third argument is 1 here and -1 in the other calls, which marks the start-up
            // case. Level 3 begins a new selection, so the mode has to be chosen again at level 1
            // before the command.
            m_win->handelModiSelection(3, 1, 1, 0);   // a selection begun at start-up
            m_win->handelModiSelection(1, 0x2, -1, 0);
        }
        m_win->handelModiSelection(2, cmd, -1, 0);
        // The local variable posted hides the method of the same name, hence this->.
        QCOMPARE(this->posted(), QList<int>{posted});
        QCOMPARE(QOR::Project::getCurrentModi(), 0x2ul);
    }

    // The file is saved in mode 0x2, then 0x1 is made current with an empty case, so opening it
    // has to change the mode as well as load the data.
    void lastCaseInItsMode()
    {
        QOR::Project::setCurrentModi(0x2);
        rs_neuesProjekt(ProjektIndex::activeIndex());
        active()->setValueAt(Vorname, DatenTyp("Freibetrag"));
        const QString path = m_home->path() + "/frei.tl20";
        QCOMPARE(DateiFabrik::save(path, ProjektIndex::activeIndex(), false), 0);
        QOR::Project::setCurrentModi(0x1);
        rs_neuesProjekt(ProjektIndex::activeIndex());
        VenoIni::getInstance()->writeString(VenoIni::mainSection(), QStringLiteral("LastProject"), path);
        // The path is stored both as "LastProject" and in this option. The option must be empty
        // afterwards, so the stored choice is used up by this one opening.
        opt()->updateOptionData(QStringLiteral("DatenuebernahmeDateiAusProgrammAuswahl"), Private, path);
        m_win->handelModiSelection(1, 0x2, -1, 0);
        // The result is 1 because a case was opened; the new-case commands return 0 at the same
        // level.
        QCOMPARE(m_win->handelModiSelection(2, 1316, -1, 0), 1);
        QCOMPARE(QOR::Project::getCurrentModi(), 0x2ul);
        QCOMPARE(m_win->getFName(), path);
        QCOMPARE(active()->value(Vorname).getText(), QStringLiteral("Freibetrag"));
        QCOMPARE(opt()->getOptionString(QStringLiteral("DatenuebernahmeDateiAusProgrammAuswahl"), Private), QString());
    }

    // The association link decides at level 1; its errors are reported, number 64 ends the program.
    void associationLink_data()
    {
        // An errorNumber of -1 means no failure is set. Action 2 leads to 3061 and action 3 to
        // 1311, both in mode 0x2, while action 0 and both error rows leave the mode at 0x1.
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("errorNumber");
        QTest::addColumn<unsigned long>("mode");
        QTest::addColumn<QList<int>>("posts");
        QTest::addColumn<int>("quits");
        QTest::newRow("new case") << 1 << -1 << 0x2ul << QList<int>{} << 0;
        QTest::newRow("open") << 2 << -1 << 0x2ul << QList<int>{3061} << 0;
        QTest::newRow("takeover") << 3 << -1 << 0x2ul << QList<int>{1311} << 0;
        QTest::newRow("nothing") << 0 << -1 << 0x1ul << QList<int>{} << 0;
        QTest::newRow("error") << 1 << 7 << 0x1ul << QList<int>{} << 0;
        QTest::newRow("error 64 ends") << 1 << 64 << 0x1ul << QList<int>{} << 1;
    }
    void associationLink()
    {
        QFETCH(int, action);
        QFETCH(int, errorNumber);
        QFETCH(unsigned long, mode);
        QFETCH(QList<int>, posts);
        QFETCH(int, quits);
        rsUxbImport* link = rsUxbImport::instance();
        // The link must be bound and filled before the selection, since its answers are already
        // used at level 1.
        link->bind();
        link->setActions(action, 0);
        link->setMandantInfo(QStringLiteral("<p>Mitglied 12</p>"), QString());
        if (errorNumber >= 0)
            link->setQueryFailure(QStringLiteral("Plattform nicht erreichbar"), errorNumber);
        QSignalSpy texts(m_win.get(), SIGNAL(signal_setMandantText(QString)));
        testkit::InteractionScript s;
        // The count goes on from test to test, so only the difference belongs to this call.
        const int quitsBefore = rs_quitRequests();
        // The result is 0 in the error rows too; a failure shows only in the message, the
        // unchanged mode and the quit count.
        QCOMPARE(m_win->handelModiSelection(1, 0x2, -1, 0), 0);
        QCOMPARE(QOR::Project::getCurrentModi(), mode);
        QCOMPARE(posted(), posts);
        QCOMPARE(rs_quitRequests() - quitsBefore, quits);
        if (errorNumber >= 0) {
            QCOMPARE(s.asked().size(), 1);
            QCOMPARE(s.asked().at(0).title, QStringLiteral("Fehler"));
            QVERIFY(s.asked().at(0).text.endsWith(QStringLiteral("Fehlers:\nPlattform nicht erreichbar")));
        } else {
            // Checked first, because taking the first element of an empty list is not allowed.
            QVERIFY(!texts.isEmpty());
            QCOMPARE(texts.first().first().toString(), QStringLiteral("<p>Mitglied 12</p>"));
        }
        link->unbind();
    }

    // Through the start center's choice: a mode with "Neu" gives a new case in that mode.
    void startCenterChoice()
    {
        // Here the test makes no level 1 call of its own: a single call with mode and command has
        // to do both the choice and the switch.
        opt()->updateOptionData(QStringLiteral("KeinFallAngelegt"), Private, 1);
        m_win->slotHandleModiSelection(0x2, 3060, QString());
        QCoreApplication::processEvents();
        QCOMPARE(QOR::Project::getCurrentModi(), 0x2ul);
        QVERIFY(m_win->getFName().isEmpty());
    }
};

QTEST_MAIN(TestModiSwitch)
#include "tst_modiswitch.moc"
