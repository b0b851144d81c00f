#include "mainapp/commandtestwindow.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "kgui20/mainwindow/rsmainwidgetfactory.h"
#include "kcore20/parser/replacedefbase.h"
#include "kcore20/text/rsglobalpath.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kgui20/dataview/prtbase.h"
#include "kgui20/dialogs/qorplausilistendialog.h"
#include "kgui20/dataview/rsdialogfactory.h"
#include "kgui20/navigation/rsnavitreebase.h"
#include "kgui20/help/venohelp.h"
#include "kgui20/dataview/verwaltung.h"
#include "mainapp/commands/commandreentryguard.h"
#include "qordialogframework512/dialogmanager.h"
#include "qorplatformapi512/folders.h"
#include "qorplatformapi512/testflags.h"
#include "testkit/testkit.h"
#include <QtTest>

namespace {
// Delivers every posted command and records the ids the window received.
QList<int> deliverPosted(CommandTestWindow& w)
{
    w.firstSeen.clear();
    QCoreApplication::sendPostedEvents();
    return w.firstSeen;
}
} // namespace

class TestVenoCmd : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QOR::Project::setCurrentModi(ProgramMode::EST);
        QOR::VenoHelp::clearCalls();
        GetFensterStack(1)->KillAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qorPlausilistenDialog::resetForTests();
        qorPlausilistenFlyout::resetForTests();
        rsDialogFactory::clearRegisteredDialogs();
        rs_setNaviTree(nullptr);
    }

    void cleanup() { rs_setCommonMainWindow(nullptr); }

    // Where each id ends: the view controller, the open dialog, the window's own handlers
    // (command families), the framework, and the result.
    void dispatch_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("withDialog");
        QTest::addColumn<bool>("toDialog");
        QTest::addColumn<bool>("toFramework");
        QTest::addColumn<QString>("family");
        QTest::addColumn<long>("result");

        QTest::newRow("799 below the dialog ids") << 799 << true << false << true << "" << 0L;
        for (int id : {800, 850, 868, 911, 912, 914}) {
            QTest::addRow("%d to the open dialog", id) << id << true << true << false << "" << 1L;
            QTest::addRow("%d without dialog: consumed", id) << id << false << false << false << "" << 1L;
        }
        for (int id : {869, 913, 915})
            QTest::addRow("%d is no dialog id", id) << id << true << false << true << "" << 0L;
        QTest::newRow("1200 outside the main window") << 1200 << false << false << true << "" << 0L;
        QTest::newRow("1208 edit menu, then framework") << 1208 << false << false << true << "" << 0L;
        QTest::newRow("1201 framework only") << 1201 << false << false << true << "" << 0L;
        QTest::newRow("1213 accounts, no books: nothing") << 1213 << false << false << false << "" << 1L;
        // Its own handler asks first; the question closed without an answer hands it on.
        QTest::newRow("1253 client management, not confirmed") << 1253 << false << false << true << "" << 0L;
        QTest::newRow("1280 mode switch") << 1280 << false << false << false << "quitAndModeSwitch:1280" << 1L;
        QTest::newRow("3068 quit") << 3068 << false << false << false << "quitAndModeSwitch:3068" << 1L;
        QTest::newRow("1293 framework") << 1293 << false << false << true << "" << 0L;
        QTest::newRow("3079 close") << 3079 << false << false << false << "closeAndNew:3079" << 1L;
        QTest::newRow("1316 open recent: framework") << 1316 << false << false << true << "" << 0L;
        QTest::newRow("3004 undo goes on") << 3004 << false << false << true << "" << 0L;
        QTest::newRow("3044 retired") << 3044 << false << false << false << "" << 1L;
        QTest::newRow("3085 companion, then framework") << 3085 << false << false << true << "" << 0L;
        QTest::newRow("3093 between the companions") << 3093 << false << false << true << "" << 0L;
        QTest::newRow("3228 last project, then framework") << 3228 << false << false << true << "" << 0L;
        QTest::newRow("3431 ELSTER help, then framework") << 3431 << false << false << true << "" << 0L;
        // commandFirst
        QTest::newRow("29 import") << 29 << false << false << false << "" << 1L;
        QTest::newRow("1252 after a new case") << 1252 << false << false << false << "" << 1L;
        QTest::newRow("1315 open file, chooser cancelled") << 1315 << false << false << false << "" << 1L;
        QTest::newRow("1308 properties: 1") << 1308 << false << false << false << "" << 1L;
        QTest::newRow("1431 retrieved list") << 1431 << false << false << false << "" << 1L;
        QTest::newRow("2493 gap of the viewer pages") << 2493 << false << false << true << "" << 0L;
        QTest::newRow("2997 after the viewer pages") << 2997 << false << false << true << "" << 0L;
        QTest::newRow("3013 not a view id") << 3013 << false << false << true << "" << 0L;
        QTest::newRow("3062 not handled") << 3062 << false << false << true << "" << 0L;
        QTest::newRow("4096 unknown tool id") << 4096 << false << false << true << "" << 0L;
        QTest::newRow("24575 unknown tool id") << 24575 << false << false << true << "" << 0L;
        QTest::newRow("24576 above the tool ids") << 24576 << false << false << true << "" << 0L;
        QTest::newRow("1436 retired") << 1436 << false << false << false << "" << 1L;
    }

    void dispatch()
    {
        QFETCH(int, id);
        QFETCH(bool, withDialog);
        QFETCH(bool, toDialog);
        QFETCH(bool, toFramework);
        QFETCH(QString, family);
        QFETCH(long, result);
        testkit::TempHome home;
        testkit::ProcessRecorder processes;
        testkit::InteractionScript script;
        CommandTestWindow w;
        w.familyResult = 5;
        if (family.startsWith(QLatin1String("accounts")) || family.startsWith(QLatin1String("client"))
            || family.startsWith(QLatin1String("quit")) || family.startsWith(QLatin1String("close")))
            w.familyResult = 1;
        RecordingDialog* dlg = nullptr;
        if (withDialog) {
            dlg = new RecordingDialog;
            GetFensterStack(1)->push(dlg);
        }
        rsCommandEvt evt(id);
        QCOMPARE(w.command(&evt), result);
        QCOMPARE(dlg ? dlg->received.contains(id) : false, toDialog);
        QCOMPARE(w.frameworkCommands().contains(id), toFramework);
        QCOMPARE(w.families.join(QLatin1Char(';')), family);
        delete dlg;
    }

    // Each view id reaches the view controller; the result is the controller's.
    void viewIdsReachTheViewController_data()
    {
        QTest::addColumn<int>("id");
        for (int id : {1373, 1376, 1379, 1411, 2000, 2492, 2495, 2996, 3011, 3017, 3067, 3070, 3071, 3226, 3227, 3220, 3221, 12384})
            QTest::addRow("%d", id) << id;
    }

    void viewIdsReachTheViewController()
    {
        QFETCH(int, id);
        testkit::TempHome home;
        CommandTestWindow w;
        struct Recorder : ViewController
        {
            using ViewController::ViewController;
            long command(rsCommandEvt* evt) override
            {
                seen << evt->getCommandId();
                return 9;
            }
            QList<int> seen;
        };
        auto* rec = new Recorder(&w);
        delete w.getViewController();
        w.setViewController(rec);
        rsCommandEvt evt(id);
        QCOMPARE(w.command(&evt), 9L);
        QCOMPARE(rec->seen, QList<int>{id});
        QVERIFY(w.frameworkCommands().isEmpty());
    }

    void firstResultEndsDispatch()
    {
        testkit::TempHome home;
        CommandTestWindow w;
        w.firstOverride = 7;
        rsCommandEvt evt(850);
        QCOMPARE(w.command(&evt), 7L);
        QVERIFY(w.frameworkCommands().isEmpty());
    }

    void missingViewControllerIsAnAssertion()
    {
        testkit::TempHome home;
        CommandTestWindow w;
        w.deleteViewController();
        QorPlatformApi::LogSink::clear();
        rsCommandEvt evt(3012);
        QCOMPARE(w.command(&evt), 1L);
        QVERIFY(testkit::asserts().join(QString()).contains(QStringLiteral("ViewController existiert nicht!")));
    }

    void reentryGuard()
    {
        testkit::TempHome home;
        CommandTestWindow w;
        {
            CommandReentryGuard outer(&w, 3079);
            QCOMPARE(outer.count(), 1);
            {
                CommandReentryGuard inner(&w, 3079);
                QCOMPARE(inner.count(), 2);
            }
            QCOMPARE(outer.count(), 1);
        }
        QCOMPARE(w.property("rsVenoCommandMutex_3079").toInt(), 0);
        // The close family itself stops a nested entry (tst_closequit).
    }

    void newFileQuestion_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("unsaved");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("restarted");
        QTest::newRow("1317 no") << 1317 << false << "Nein" << true << false;
        QTest::newRow("1317 yes") << 1317 << false << "Ja" << true << true;
        QTest::newRow("1318 saved case: no question") << 1318 << false << "" << false << true;
        QTest::newRow("1318 unsaved, no") << 1318 << true << "Nein" << true << false;
    }

    void newFileQuestion()
    {
        QFETCH(int, id);
        QFETCH(bool, unsaved);
        QFETCH(QString, answer);
        QFETCH(bool, asked);
        QFETCH(bool, restarted);
        testkit::TempHome home;
        testkit::InteractionScript script;
        if (!answer.isEmpty())
            script.answerButton(answer);
        CommandTestWindow w;
        if (unsaved)
            GetVezavePtrGlobal(ProjektIndex::activeIndex())->SetSichernNoetig();
        QCOMPARE(GetVezavePtrGlobal(ProjektIndex::activeIndex())->SichernNoetig() != 0, unsaved);
        rsCommandEvt evt(id);
        w.command(&evt);
        QCOMPARE(script.asked().size(), asked ? 1 : 0);
        if (asked)
            QCOMPARE(script.last().title, QStringLiteral("Neue Datei erzeugen?"));
        QCOMPARE(w.restarts, restarted ? QStringList{QStringLiteral("0,0")} : QStringList());
        QCOMPARE(w.frameworkCommands().contains(id), !restarted);
        GetVezavePtrGlobal(ProjektIndex::activeIndex())->ClearSichernNoetig();
    }

    void undoOnlyWithoutModalWidgetAndHistory()
    {
        testkit::TempHome home;
        CommandTestWindow w;
        rsCommandEvt evt(3004);
        ProjektIndex::activeIndex().GetUndoRedo()->setUndoRedoPossible(true);
        rs_setBackStageActive(true);
        w.command(&evt);
        rs_setBackStageActive(false);
        ProjektIndex::activeIndex().GetUndoRedo()->setUndoRedoPossible(false);
        QCOMPARE(w.frameworkCommands(), QList<int>{3004});
    }

    // ---- tools ------------------------------------------------------------------------------

    void plausibilityLists_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("flyout");
        QTest::addColumn<QString>("title");
        QTest::addColumn<qulonglong>("filter");
        QTest::addColumn<qulonglong>("buttons");
        QTest::addColumn<bool>("storesTop");
        QTest::newRow("1330") << 1330 << true << "$TR(Prüfung der Eingaben)" << 0x3F7801ull << 0x1Full << true;
        QTest::newRow("1331") << 1331 << true << "$TR(Prüfung der Eingaben) (Tipps und Hinweise)" << 0x60001ull << 0x1Dull << true;
        QTest::newRow("1333") << 1333 << true << "$TR(Prüfung der Eingaben) (ELSTER)" << 0x10002ull << 0x1Full << true;
        QTest::newRow("1390 keeps the dialog") << 1390 << true << "$TR(Prüfung der Eingaben) (ELSTER)" << 0x80ull << 0x1Full << false;
        QTest::newRow("1337 dialog") << 1337 << false << "Hinweise zu abgerufenen Bescheinigungen" << 4ull << 0x1Full << true;
        QTest::newRow("1212 dialog") << 1212 << false << "Übersicht der nicht bearbeiteten Themen" << 0x10ull << 0xE01ull << true;
    }

    void plausibilityLists()
    {
        QFETCH(int, id);
        QFETCH(bool, flyout);
        QFETCH(QString, title);
        QFETCH(qulonglong, filter);
        QFETCH(qulonglong, buttons);
        QFETCH(bool, storesTop);
        testkit::TempHome home;
        CommandTestWindow w;
        auto* dlg = new RecordingDialog;
        GetFensterStack(1)->push(dlg);
        rsCommandEvt evt(id);
        QCOMPARE(w.command(&evt), 1L);
        const qorPlausilistenOpenCall c = flyout ? qorPlausilistenFlyout::lastOpen() : qorPlausilistenDialog::lastOpen();
        const QString expanded = rs_replaceMacroText(title);
        QCOMPARE(c.title, flyout ? QStringLiteral("<b>%1</b>").arg(expanded) : expanded);
        QCOMPARE(qulonglong(c.filterMode), filter);
        QCOMPARE(qulonglong(c.buttons), buttons);
        QCOMPARE(c.owner, 3);
        QCOMPARE(dlg->stored, storesTop ? 1 : 0);
        const bool session = id == 1330 || id == 1331 || id == 1212;
        QCOMPARE(rsOptionsGlobal::getInstance()->getOptionInt(QStringLiteral("PlausiDoneInSession"), QStringLiteral("Private")),
                 session ? 1 : 0);
        delete dlg;
    }

    void infoFrameRootDialogs_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("node");
        QTest::addColumn<qulonglong>("printFlags");
        QTest::newRow("9632 opens 9424") << 9632 << 9424 << 0x2E802ull;
        QTest::newRow("9264 full print flags") << 9264 << 9264 << 0x2F00Aull;
        QTest::newRow("9528") << 9528 << 9528 << 0x2E802ull;
    }

    void infoFrameRootDialogs()
    {
        QFETCH(int, id);
        QFETCH(int, node);
        QFETCH(qulonglong, printFlags);
        testkit::TempHome home;
        testkit::InteractionScript script;
        script.answerButton(0);
        CommandTestWindow w;
        rsNaviTreeBase_ tree;
        rs_setNaviTree(&tree);
        rsNaviNode* n = tree.addNode(std::make_unique<rsNaviNode>(QStringLiteral("DRUCK[M]\\D%1").arg(node), QStringLiteral("Druck")));
        n->setNodeId(node);
        PrtBase* built = nullptr;
        rsDialogFactory::registerDialog(n->getDlgPath(), [&built](QWidget* parent, rsNaviNode*) {
            built = new PrtBase(parent);
            built->setWindowTitle(QStringLiteral("Ausdruck"));
            return built;
        });
        rsCommandEvt evt(id);
        QCOMPARE(w.command(&evt), 1L);
        QVERIFY(built);
        QCOMPARE(qulonglong(built->appliedPrtDlgFlags()), printFlags);
        QCOMPARE(built->getDlgPath(), n->getDlgPath());
        QCOMPARE(script.asked().size(), 1);
        QCOMPARE(script.last().kind, QorServices::Question::Dialog);
        QCOMPARE(script.last().title, QStringLiteral("Ausdruck"));
        QCOMPARE(rsDialogFactory::getDefaultWinMode(), 1);
        rs_setNaviTree(nullptr);
    }

    void mainAreaRootDialogForTheSpouse()
    {
        testkit::TempHome home;
        testkit::InteractionScript script;
        script.answerButton(0);
        CommandTestWindow w;
        rsNaviTreeBase_ tree;
        rs_setNaviTree(&tree);
        for (int owner : {1, 2}) {
            auto* n = tree.addNode(std::make_unique<rsNaviNode>(QStringLiteral("KI[M]\\KI%1").arg(owner), QStringLiteral("Kind"), owner));
            n->setNodeId(9232);
        }
        auto* open = new RecordingDialog;
        GetFensterStack(1)->push(open);
        rsCommandEvt evt(9232, 2L);
        QCOMPARE(w.command(&evt), 1L);
        QCOMPARE(open->stored, 1);
        QCOMPARE(open->loaded, 0);   // the new dialog is the top one now
        zWinDialog* top = GetFensterStack(1)->GetTop();
        QVERIFY(top);
        QCOMPARE(top->getDlgPath(), QStringLiteral("KI[M]\\KI2"));
        QCOMPARE(script.asked().size(), 1);
        QCOMPARE(rsDialogFactory::isDlgFrameWithStatusbar(), true);
        rs_setNaviTree(nullptr);
    }

    void managerDialogs()
    {
        testkit::TempHome home;
        testkit::InteractionScript script;
        script.answerButton(0);
        CommandTestWindow w;
        Manager::DialogManager::instance(1)->resetForTests();
        rsNaviTreeBase_ tree;
        rs_setNaviTree(&tree);
        auto* n = tree.addNode(std::make_unique<rsNaviNode>(QStringLiteral("NEU[M]\\N1"), QStringLiteral("Neu")));
        n->setNodeId(9240);
        n->setUsesDialogManager(true);
        rsCommandEvt evt(9240);
        QCOMPARE(w.command(&evt), 1L);
        QCOMPARE(Manager::DialogManager::instance(1)->openedPaths(), QStringList{QStringLiteral("NEU[M]\\N1")});
        QVERIFY(Manager::DialogManager::instance(1)->hasObserver());
        QCOMPARE(script.asked().size(), 1);
        rs_setNaviTree(nullptr);
        Manager::DialogManager::instance(1)->resetForTests();
    }

    void aliasIdsArePostedOnce_data()
    {
        QTest::addColumn<int>("alias");
        QTest::addColumn<int>("target");
        QTest::newRow("19560") << 19560 << 9528;
        QTest::newRow("19720") << 19720 << 9528;
        QTest::newRow("19472") << 19472 << 9232;
        QTest::newRow("20040") << 20040 << 9560;
    }

    void aliasIdsArePostedOnce()
    {
        QFETCH(int, alias);
        QFETCH(int, target);
        testkit::TempHome home;
        CommandTestWindow w;
        rs_setCommonMainWindow(&w);
        rsCommandEvt evt(alias);
        QCOMPARE(w.command(&evt), 1L);
        QVERIFY(w.frameworkCommands().isEmpty());
        QCOMPARE(deliverPosted(w), QList<int>{target});
        QCOMPARE(deliverPosted(w), QList<int>());
    }

    void retiredIdsEndInTheAssertion()
    {
        testkit::TempHome home;
        CommandTestWindow w;
        rs_setCommonMainWindow(&w);
        QorPlatformApi::LogSink::clear();
        rsCommandEvt evt(8832);
        QCOMPARE(w.command(&evt), 1L);
        QCOMPARE(deliverPosted(w), QList<int>{1436});
        QCOMPARE(testkit::asserts().size(), 1);
        QVERIFY(testkit::asserts().first().contains(QStringLiteral("sollte nicht mehr aufgerufen werden")));
    }

    // ---- help and companion programs ---------------------------------------------------------

    void versionPage_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("page");
        QTest::newRow("21.10") << "21.10" << "vers/2110.html";
        QTest::newRow("20.3") << "20.3" << "vers/2003.html";
        QTest::newRow("missing") << "" << "";
    }

    void versionPage()
    {
        QFETCH(QString, version);
        QFETCH(QString, page);
        testkit::TempHome home;
        CommandTestWindow w;
        const QString saved = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion(version);
        rsCommandEvt evt(1683);
        QCOMPARE(w.command(&evt), 1L);
        QCoreApplication::setApplicationVersion(saved);
        QCOMPARE(QOR::VenoHelp::calls(), (QList<QOR::VenoHelp::Call>{{QStringLiteral("khelpvers20.xml"), 2, page}}));
    }

    void contextHelp()
    {
        testkit::TempHome home;
        CommandTestWindow w;
        rs_setCommonMainWindow(&w);
        auto* dlg = new RecordingDialog;
        GetFensterStack(1)->push(dlg);
        rsCommandEvt evt(1606);
        QCOMPARE(w.command(&evt), 1L);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(dlg->received, QList<int>{903});
        QVERIFY(QOR::VenoHelp::calls().isEmpty());
        delete dlg;

        // No dialog, no help page, no wizard page: the program help of 1605.
        QCOMPARE(w.command(&evt), 1L);
        QCOMPARE(deliverPosted(w), QList<int>{1605});
        QCOMPARE(QOR::VenoHelp::calls().size(), 1);
        QCOMPARE(QOR::VenoHelp::calls().first().page, QStringLiteral("1605"));
    }

    void companionPrograms_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("starter");
        QTest::addColumn<QString>("program");
        QTest::newRow("two parts: prefix") << 3085 << "Pro_Start.exe" << "Pro_tellumar-start";
        QTest::newRow("no underscore") << 3086 << "Tellumar.exe" << "tellumar-start";
        QTest::newRow("three parts") << 3096 << "a_b_c" << "tellumar-start";
        QTest::newRow("3088: second program") << 3088 << "Pro_Start" << "Pro_tellumar-lohn";
    }

    void companionPrograms()
    {
        QFETCH(int, id);
        QFETCH(QString, starter);
        QFETCH(QString, program);
        testkit::TempHome home;
        testkit::ProcessRecorder processes;
        CommandTestWindow w;
        QOR::global::GetGlobal()->setStarterFilename(starter);
        rsCommandEvt evt(id);
        w.command(&evt);
        QOR::global::GetGlobal()->setStarterFilename(QString());
        QCOMPARE(processes.started().size(), 1);
        QCOMPARE(processes.started().first().program, QDir::cleanPath(QorPlatformApi::Folders::executableDir() + "/" + program));
        QVERIFY(processes.started().first().arguments.isEmpty());
        QCOMPARE(w.frameworkCommands(), QList<int>{id});
    }

    void companionProgramThatDoesNotStart()
    {
        testkit::TempHome home;
        testkit::ProcessRecorder processes(false);
        testkit::InteractionScript script;
        script.answerButton(0);
        CommandTestWindow w;
        rsCommandEvt evt(3087);
        w.command(&evt);
        QCOMPARE(script.last().title, QStringLiteral("Fehler"));
        QCOMPARE(script.last().text, QStringLiteral("Das Programm \"") + rs_replaceMacroText(QStringLiteral("$MODITITLE(0,8)"))
                                         + QStringLiteral("\" konnte nicht gestartet werden."));
        QCOMPARE(w.frameworkCommands(), QList<int>{3087});
    }

    void runFileOpensOnlyFilesAndWebAddresses_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://www.example.org/zertifikat" << true;
        QTest::newRow("http") << "http://www.example.org" << true;
        QTest::newRow("local path") << "/tmp/anleitung.pdf" << true;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("custom handler") << "ms-settings:network" << false;
        QTest::newRow("empty") << "" << false;
    }

    void runFileOpensOnlyFilesAndWebAddresses()
    {
        QFETCH(QString, target);
        QFETCH(bool, opened);
        testkit::ProcessRecorder processes;
        QCOMPARE(QOR::global::runFile(target), opened);
        QCOMPARE(processes.opened(), opened ? QStringList{target} : QStringList());
    }
};

QTEST_MAIN(TestVenoCmd)
#include "tst_venocmd.moc"
