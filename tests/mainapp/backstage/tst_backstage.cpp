#include "mainapp/backstage/backstagereshowguard.h"
#include "mainapp/findwidgetbyname.h"
#include "mainapp/backstage/qor_startcenter.h"
#include "mainapp/rsdromainwindow.h"
#include "kcore20/globalinst.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kgui20/backstage/backstagedialogs.h"
#include "kgui20/backstage/rsbackstagewidgetnative.h"
#include "kgui20/mainwindow/rsmainwidgetfactory.h"
#include "kgui20/dataview/verwaltung.h"
#include "kgui20/dataview/zwindialog.h"
#include "testkit/testkit.h"
#include <QApplication>
#include <QtTest>

namespace {
// A dialog on the window stack that counts the checks before its data are stored.
class CheckedDialog : public zWinDialog
{
public:
    int checks = 0;
    int doDialogPlausi(int, bool) override
    {
        ++checks;
        return 1;
    }
};
} // namespace

class TestBackstage : public QObject
{
    Q_OBJECT

    static void setOption(const char* key, const QVariant& v)
    {
        rsOptionsGlobal::getInstance()->updateOptionData(QLatin1String(key), QStringLiteral("Private"), v);
    }
    static int startCenters()
    {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("QOR_StartCenter"))
                ++n;
        return n;
    }
    static void layout(bool toolbar, bool ribbon, bool backstage)
    {
        rsOptionsGlobal::setComponent(QStringLiteral("COMPONENTSDB_OPTION_FEAT_TOOLBAR"), toolbar);
        rsOptionsGlobal::setComponent(QStringLiteral("COMPONENTSDB_OPTION_FEAT_RIBBON"), ribbon);
        rsOptionsGlobal::setComponent(QStringLiteral("COMPONENTSDB_OPTION_FEAT_BACKSTAGE"), backstage);
    }

private slots:
    void init()
    {
        QOR::global::GetGlobal()->setProgramId(QStringLiteral("KQ_TELLUMAR"));
        layout(false, true, false);
        rsMainWidgetFactory::clearOpenedDialogPaths();
    }
    void cleanup()
    {
        layout(true, false, false);
        rs_setCommonMainWindow(nullptr);
    }

    void startCenterShownOnceMainWindowHidden()
    {
        testkit::TempHome home;
        setOption("UseStartcenter", 1);
        rsDroMainWindow w;
        rs_setCommonMainWindow(&w);
        w.show();
        w.showBackStage();
        w.showBackStage();
        QCOMPARE(startCenters(), 1);
        QVERIFY(!w.isVisible());
        QWidget* sc = findWidgetByName(QStringLiteral("QOR_StartCenter"));
        QVERIFY(sc && sc->isVisible());
        QCOMPARE(sc->parentWidget(), &w);

        w.closeBackStage();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(startCenters(), 0);
        QVERIFY(w.isVisible());
        QVERIFY(testkit::asserts().isEmpty());
    }

    void frameworkBackstageAndDialogPaths_data()
    {
        QTest::addColumn<QString>("programId");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QStringList>("opened");
        QTest::newRow("KQ default: empty path") << "KQ_TELLUMAR" << "" << QStringList{""};
        QTest::newRow("VQ default: DEFAULTDLG") << "VQ_TELLUMAR" << "" << QStringList{"DEFAULTDLG"};
        QTest::newRow("donotopen") << "KQ_TELLUMAR" << "donotopen" << QStringList{};
        QTest::newRow("given path") << "KQ_TELLUMAR" << "Aa_[M]\\Aa0001_" << QStringList{"Aa_[M]\\Aa0001_"};
    }
    void frameworkBackstageAndDialogPaths()
    {
        QFETCH(QString, programId);
        QFETCH(QString, other);
        QFETCH(QStringList, opened);
        testkit::TempHome home;
        setOption("UseStartcenter", 0);
        QOR::global::GetGlobal()->setProgramId(programId);
        rsDroMainWindow w;
        rs_setCommonMainWindow(&w);
        w.showBackStage();
        QVERIFY(w.isVisible());
        QVERIFY(rs_isBackStageActive());
        QCOMPARE(startCenters(), 0);
        QVERIFY(rsBackStageWidgetNativeObject::instance());
        QCOMPARE(rsBackStageWidgetNativeObject::instance()->parentWidget(), &w);

        w.closeBackStage(other);
        QVERIFY(!rs_isBackStageActive());
        QCOMPARE(rsMainWidgetFactory::openedDialogPaths(), opened);
        QCOMPARE(w.getRibbonTab(), 1);
        // Closed already: a second close opens nothing.
        w.closeBackStage(other);
        QCOMPARE(rsMainWidgetFactory::openedDialogPaths(), opened);
    }

    void toolbarEditionShowsNoFrameworkBackstage()
    {
        testkit::TempHome home;
        layout(true, false, false);
        rsDroMainWindow w;
        rs_setCommonMainWindow(&w);
        w.showBackStage();
        QVERIFY(!rs_isBackStageActive());
        QVERIFY(w.isVisible());
    }

    void guardBringsTheBackstageBackOnlyWhenArmed()
    {
        testkit::TempHome home;
        rsDroMainWindow w;
        rs_setCommonMainWindow(&w);
        { BackstageReshowGuard quiet; }
        QCoreApplication::processEvents();
        QVERIFY(!rs_isBackStageActive());
        {
            BackstageReshowGuard guard;
            guard.arm();
        }
        QVERIFY(!rs_isBackStageActive());   // queued: after the current event
        QTRY_VERIFY(rs_isBackStageActive());
        w.closeBackStage(QStringLiteral("donotopen"));
    }

    void pagesByProgramLine_data()
    {
        QTest::addColumn<QString>("programId");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("asserts");
        QTest::newRow("KQ") << "KQ_TELLUMAR"
                            << QStringList{"newopenfile", "recentfiles_news", "elsterstapel", "fallinfo_center",
                                           "fallinfo_right", "orvikweb_center", "orvikweb_right", "venohilfe",
                                           "venoinfo", "elsterstapel_hilfe"}
                            << QStringList{};
        QTest::newRow("VQ") << "VQ_TELLUMAR"
                            << QStringList{"taxopennew_beleg", "taxopennew_est", "taxopennew_eue", "taxopennew_fabu",
                                           "taxopennew_frei", "taxopennew_gef", "taxopennew_gehalt", "taxopennew_gst",
                                           "taxopennew_ust", "taxopennew_va", "taxnewsfeed", "webinarfexa"}
                            << QStringList{};
        QTest::newRow("other") << "XY_TELLUMAR" << QStringList{} << QStringList{"unhandled prog"};
    }
    void pagesByProgramLine()
    {
        QFETCH(QString, programId);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, asserts);
        testkit::TempHome home;
        QOR::global::GetGlobal()->setProgramId(programId);
        QOR::BackstageDialogs::reset();
        rsDroMainWindow w;   // registers the pages
        QCOMPARE(QOR::BackstageDialogs::instance()->keys(), keys);
        QCOMPARE(testkit::asserts(), asserts);
        QOR::BackstageDialogs::reset();
    }

    void accelerators_data()
    {
        QTest::addColumn<QString>("programId");
        QTest::addColumn<bool>("backstage");
        QTest::addColumn<int>("ribbonTab");
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<bool>("showsBackstage");
        QTest::newRow("VQ 1311 in backstage") << "VQ_TELLUMAR" << true << 1 << 1311 << false << true;
        QTest::newRow("VQ 3060 outside") << "VQ_TELLUMAR" << false << 1 << 3060 << true << false;
        QTest::newRow("KQ 3061") << "KQ_TELLUMAR" << false << 1 << 3061 << true << false;
        QTest::newRow("KQ 1311 ribbon tab 0") << "KQ_TELLUMAR" << false << 0 << 1311 << false << false;
        QTest::newRow("KQ 1311 ribbon tab 1") << "KQ_TELLUMAR" << false << 1 << 1311 << true << false;
        QTest::newRow("VQ 3079 outside") << "VQ_TELLUMAR" << false << 1 << 3079 << true << false;
        QTest::newRow("VQ 3079 in backstage") << "VQ_TELLUMAR" << true << 1 << 3079 << false << true;
        QTest::newRow("KQ 3079 tab 0 closes") << "KQ_TELLUMAR" << false << 0 << 3079 << true << false;
        QTest::newRow("KQ 3079 tab 1 closes") << "KQ_TELLUMAR" << false << 1 << 3079 << true << false;
        QTest::newRow("KQ 3079 in backstage") << "KQ_TELLUMAR" << true << 1 << 3079 << false << true;
        QTest::newRow("other id") << "KQ_TELLUMAR" << false << 1 << 4711 << true << false;
        QTest::newRow("1353 in backstage") << "KQ_TELLUMAR" << true << 1 << 1353 << false << true;
    }
    void accelerators()
    {
        QFETCH(QString, programId);
        QFETCH(bool, backstage);
        QFETCH(int, ribbonTab);
        QFETCH(int, id);
        QFETCH(bool, allowed);
        QFETCH(bool, showsBackstage);
        testkit::TempHome home;
        QOR::global::GetGlobal()->setProgramId(programId);
        rsDroMainWindow w;
        rs_setCommonMainWindow(&w);
        w.setRibbonTab(ribbonTab);
        if (backstage)
            w.showBackStage();
        QCOMPARE(w.executeAcceleratorCommand(id), allowed);
        QCOMPARE(rs_isBackStageActive(), showsBackstage);
        w.closeBackStage(QStringLiteral("donotopen"));
    }

    void findWidgetByNameSearchesChildrenThenTopLevels()
    {
        testkit::TempHome home;
        rsDroMainWindow w;
        rs_setCommonMainWindow(&w);
        auto* child = new QWidget(&w);
        child->setObjectName(QStringLiteral("rsHelpBrowser"));
        QWidget top;
        top.setObjectName(QStringLiteral("lonely"));
        QCOMPARE(findWidgetByName(QStringLiteral("rsHelpBrowser")), child);
        QCOMPARE(findWidgetByName(QStringLiteral("lonely")), &top);
        QCOMPARE(findWidgetByName(QStringLiteral("nowhere")), static_cast<QWidget*>(nullptr));
        QVERIFY(findWidgetByName(QString()) != nullptr);
    }

    void jumpBackToNewPage_data()
    {
        QTest::addColumn<int>("keinFall");
        QTest::addColumn<int>("checks");
        QTest::newRow("a case: the open dialog is stored first") << 0 << 1;
        QTest::newRow("no case yet: nothing to store") << 1 << 0;
    }
    void jumpBackToNewPage()
    {
        QFETCH(int, keinFall);
        QFETCH(int, checks);
        testkit::TempHome home;
        setOption("UseStartcenter", 0);
        setOption("KeinFallAngelegt", keinFall);
        rsDroMainWindow w;
        rs_setCommonMainWindow(&w);
        auto* open = new CheckedDialog;
        GetFensterStack(1)->push(open);
        w.jumpToBackstageOpenNew();
        QCOMPARE(open->checks, checks);
        QVERIFY(rs_isBackStageActive());
        w.closeBackStage(QStringLiteral("donotopen"));
        GetFensterStack(1)->KillAll();
        QCoreApplication::processEvents();
    }
};

QTEST_MAIN(TestBackstage)
#include "tst_backstage.moc"
