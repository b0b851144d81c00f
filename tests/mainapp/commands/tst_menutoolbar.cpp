#include "mainapp/rsdromainwindow.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kgui20/navigation/history.h"
#include "kgui20/mainwindow/rsbannerbar.h"
#include "kgui20/mainwindow/rscommands.h"
#include "kgui20/mainwindow/rsribbonwidget.h"
#include "kgui20/mainwindow/rssinglemenus.h"
#include "kgui20/mainwindow/rstoolbar.h"
#include "kkont20/kontoglobal.h"
#include "qorplatformapi512/rslog.h"
#include "testkit/testkit.h"
#include <QAction>
#include <QMenuBar>
#include <QShortcut>
#include <QtTest>

namespace {
const QString NotAvailable = QStringLiteral("Diese Funktion steht in dieser Version noch nicht zur Verfügung.");

// Records every command that reaches the main window's dispatch.
class RecordingWindow : public rsDroMainWindow
{
public:
    long command(rsCommandEvt* evt) override
    {
        received << evt->getCommandId();
        return rsDroMainWindow::command(evt);
    }
    QList<int> received;
};

void setEdition(bool ribbon, bool menu, const QString& programId = QStringLiteral("KQ_TELLUMAR"))
{
    rsOptionsGlobal::setComponent(QStringLiteral("COMPONENTSDB_OPTION_FEAT_RIBBON"), ribbon);
    rsOptionsGlobal::setComponent(QStringLiteral("COMPONENTSDB_OPTION_FEAT_MENUE"), menu);
    QOR::global::GetGlobal()->setProgramId(programId);
}

const unsigned long kModes[] = {0x1, 0x8, 0x200, 0x2000, 0x4000000};
} // namespace

class TestMenuToolbar : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        setEdition(true, false);
        QOR::Project::setCurrentModi(0x1);
        rsCommands::resetTable();
        rsOptionsGlobal::setComponent(QStringLiteral("COMPONENTSDB_OPTION_COMP_EUR_KASSE"), false);
        rsOptionsGlobal::setComponent(QStringLiteral("COMPONENTSDB_OPTION_COMP_EUE_FORMULAR_EUR"), false);
    }

    // Every command the table shows, triggered in a mode where it is shown, reaches the
    // dispatch with its id and is handled, or tells the user that it is not there yet.
    void everyShownCommandIsHandled_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<qulonglong>("mode");
        testkit::TempHome home;
        rsCommands* commands = rsCommands::getInstance();
        QVERIFY(commands->rows().size() > 5);
        for (const rsCommandRow& r : commands->rows())
            for (unsigned long mode : kModes)
                if (rsCommands::offers(r, mode))
                    QTest::addRow("%d %s in 0x%lx", r.id, qPrintable(r.caption), mode) << r.id << qulonglong(mode);
    }
    void everyShownCommandIsHandled()
    {
        QFETCH(int, id);
        QFETCH(qulonglong, mode);
        testkit::TempHome home;
        testkit::InteractionScript script;   // every question is closed
        testkit::ProcessRecorder processes;
        QOR::Project::setCurrentModi(mode);
        // The first edition line's layout, as the program sets it at start (the rebuild after a
        // new case builds the menu for it).
        rsOptionsGlobal::setComponent(QStringLiteral("COMPONENTSDB_OPTION_FEAT_RIBBON"), true);
        RecordingWindow w;
        rs_setCommonMainWindow(&w);
        QAction* action = rsCommands::getInstance()->action(id);
        QVERIFY(action && action->isVisible() && action->isEnabled());
        QorPlatformApi::LogSink::clear();

        action->trigger();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();

        QVERIFY(w.received.contains(id));
        bool toldUser = false;
        for (const QorServices::Question& q : script.asked())
            toldUser = toldUser || (q.title == QLatin1String("Hinweis") && q.text == NotAvailable);
        for (const QString& line : testkit::logLines())
            QVERIFY2(!line.contains(QLatin1String("ohne Behandlung")) || toldUser, qPrintable(line));
        QVERIFY2(testkit::asserts().isEmpty(), qPrintable(testkit::asserts().join('\n')));
        rs_setCommonMainWindow(nullptr);
        w.hide();
    }

    void commandsOfOtherModesAreHidden()
    {
        testkit::TempHome home;
        for (unsigned long mode : kModes) {
            QOR::Project::setCurrentModi(mode);
            rsCommands* commands = rsCommands::getInstance();
            for (const rsCommandRow& r : commands->rows())
                QCOMPARE(commands->action(r.id)->isVisible(), rsCommands::offers(r, mode));
        }
    }

    void ctrlSSavesThroughTheSaveFlow()
    {
        testkit::TempHome home;
        testkit::InteractionScript script;
        const QString target = home.path() + QStringLiteral("/Fall.tellumar");
        script.answerText(target);
        // An income-tax case (an EÜR case without a chart of accounts cannot be saved).
        QOR::Project::setCurrentModi(ProgramMode::EST);
        rs_neuesProjekt(ProjektIndex::activeIndex());
        RecordingWindow w;
        rs_setCommonMainWindow(&w);
        rsCommands* commands = rsCommands::getInstance();
        commands->attachShortcuts(&w);
        QShortcut* save = commands->shortcut(3064);
        QVERIFY(save);
        QCOMPARE(save->key(), QKeySequence(QKeySequence::Save));
        emit save->activated();
        QCoreApplication::processEvents();
        QCOMPARE(w.received, QList<int>{3064});
        QVERIFY(!script.asked().isEmpty());
        QCOMPARE(script.asked().first().kind, QorServices::Question::SaveFile);
        QVERIFY(!w.getFName().isEmpty() && QFileInfo::exists(w.getFName()));
        rs_setCommonMainWindow(nullptr);
    }

    void menuBarByTheEditionsSwitches_data()
    {
        QTest::addColumn<bool>("ribbon");
        QTest::addColumn<bool>("menu");
        QTest::addColumn<bool>("menuBar");
        QTest::newRow("ribbon, no menu") << true << false << false;
        QTest::newRow("ribbon and menu") << true << true << true;
        QTest::newRow("no ribbon") << false << false << true;
    }
    void menuBarByTheEditionsSwitches()
    {
        QFETCH(bool, ribbon);
        QFETCH(bool, menu);
        QFETCH(bool, menuBar);
        testkit::TempHome home;
        setEdition(ribbon, menu);
        RecordingWindow w;
        w.setupCommandBars();
        w.buildMenu();
        w.setupMenuBar();
        QCOMPARE(w.menuWidget() != nullptr, menuBar);
        QVERIFY2(testkit::asserts().isEmpty(), qPrintable(testkit::asserts().join('\n')));
        if (menuBar)
            QVERIFY(!w.menuWidget()->isHidden());
    }

    void missingMenuBarIsAnAssertion()
    {
        testkit::TempHome home;
        setEdition(true, true);
        RecordingWindow w;   // no command bars built yet
        w.buildMenu();
        QCOMPARE(testkit::asserts(), QStringList{"mb Kein Menu gefunden - rsDroMainWindow::buildMenu "});
        QVERIFY(!w.menuWidget());
    }

    void bannerBarByViewerAndMode_data()
    {
        QTest::addColumn<QString>("programId");
        QTest::addColumn<int>("viewer");
        QTest::addColumn<qulonglong>("mode");
        QTest::addColumn<bool>("history");
        QTest::addColumn<bool>("search");
        QTest::newRow("income tax, viewer 17") << "KQ_TELLUMAR" << 17 << qulonglong(0x1) << true << true;
        QTest::newRow("form viewer") << "KQ_TELLUMAR" << 1 << qulonglong(0x1) << false << false;
        QTest::newRow("EÜR, viewer 17") << "KQ_TELLUMAR" << 17 << qulonglong(0x200) << true << false;
        QTest::newRow("LOS edition") << "KQ_LOS" << 17 << qulonglong(0x1) << true << false;
    }
    void bannerBarByViewerAndMode()
    {
        QFETCH(QString, programId);
        QFETCH(int, viewer);
        QFETCH(qulonglong, mode);
        QFETCH(bool, history);
        QFETCH(bool, search);
        testkit::TempHome home;
        setEdition(false, false, programId);
        QOR::Project::setCurrentModi(mode);
        RecordingWindow w;
        rs_setCommonMainWindow(&w);
        w.setupCommandBars();
        w.initToolbar(0, viewer);
        rsBannerBar* banner = w.getBannerBar();
        QVERIFY(banner);
        QOR::HistoryInterface* h = QOR::HistoryFactory::getHistory(nullptr);
        QVERIFY(h && h->parent() == banner);
        QCOMPARE(h->width(), 460);
        QCOMPARE(!h->isHidden(), history);
        auto* line = banner->findChild<rsSearchLine*>();
        QCOMPARE(line != nullptr, !programId.contains(QLatin1String("LOS")));
        if (line) {
            QVERIFY(line->minimumWidth() >= 260);
            QCOMPARE(!line->isHidden(), search);
        }
        // The toolbar is rebuilt: the form viewer keeps the quick-access commands.
        rsToolBar* bar = w.getToolbar(1, 0);
        QVERIFY(bar && !bar->isHidden());
        QCOMPARE(bar->getAction(3064) != nullptr, viewer == 1);
        QVERIFY(testkit::logLines().contains(QStringLiteral("Init-Toolbar")));
        rs_setCommonMainWindow(nullptr);
    }

    void secondEditionLineLeavesTheBannerBarAlone()
    {
        testkit::TempHome home;
        setEdition(false, false, QStringLiteral("VQ_TELLUMAR"));
        RecordingWindow w;
        rs_setCommonMainWindow(&w);
        w.setupCommandBars();
        w.initToolbar(0, 17);
        QVERIFY(w.getBannerBar());
        QVERIFY(!w.getBannerBar()->findChild<rsSearchLine*>());
        rs_setCommonMainWindow(nullptr);
    }

    void toolbarActionsByAccountsState_data()
    {
        QTest::addColumn<QString>("chart");
        QTest::addColumn<int>("year");
        QTest::addColumn<bool>("kasse");
        QTest::addColumn<bool>("shown1216");
        QTest::addColumn<bool>("shown1238");
        QTest::newRow("chart of accounts") << "SKR03" << 2020 << false << true << true;
        QTest::newRow("year unset") << "SKR03" << 0 << false << true << true;
        QTest::newRow("no chart name") << "" << 2020 << false << false << false;
        QTest::newRow("cash book") << "SKR03" << 2020 << true << false << true;
        QTest::newRow("before 2019") << "SKR03" << 2018 << false << false << true;
    }
    void toolbarActionsByAccountsState()
    {
        QFETCH(QString, chart);
        QFETCH(int, year);
        QFETCH(bool, kasse);
        QFETCH(bool, shown1216);
        QFETCH(bool, shown1238);
        testkit::TempHome home;
        QVERIFY(rsCommands::loadTable(QStringLiteral("1216 | Buchen | Start | EÜR | B | | 0x200 | T\n"
                                                     "1238 | Formular | Start | EÜR | F | | 0x200 | T\n")));
        rsOptionsGlobal::setComponent(QStringLiteral("COMPONENTSDB_OPTION_COMP_EUR_KASSE"), kasse);
        rsOptionsGlobal::setComponent(QStringLiteral("COMPONENTSDB_OPTION_COMP_EUE_FORMULAR_EUR"), true);
        QOR::Project::setCurrentModi(0x200);
        KontoGlobal* konto = KontoGlobal::forCase(ProjektIndex::activeIndex());
        QVERIFY(konto && konto->open(home.path() + QStringLiteral("/konten.sqlite")));
        konto->setKontenplanName(chart);
        konto->setJahr(year);

        RecordingWindow w;
        rs_setCommonMainWindow(&w);
        w.setupCommandBars();
        w.initToolbar(0x80000 | 0x8000000, 17);
        w.updateToolbar();
        rsToolBar* bar = w.getToolbar(1, 0);
        QCOMPARE(bar->getAction(1216)->isVisible(), shown1216);
        QCOMPARE(bar->getAction(1216)->isEnabled(), shown1216);
        QCOMPARE(bar->getAction(1238)->isVisible(), shown1238);

        // Without the flag 0x8000000 the form action stays hidden.
        w.initToolbar(0x80000, 17);
        w.updateToolbar();
        QVERIFY(!w.getToolbar(1, 0)->getAction(1238)->isVisible());
        rs_setCommonMainWindow(nullptr);
        konto->close();
    }
};

QTEST_MAIN(TestMenuToolbar)
#include "tst_menutoolbar.moc"
