#include "mainapp/rsdromainwindow.h"
#include "kcore20/globalinst.h"
#include "kcore20/casefile/projektindex.h"
#include "kgui20/mainwindow/rscentralwidget.h"
#include "kgui20/mainwindow/rsevents.h"
#include "kgui20/mainwindow/rsmainwidgetfactory.h"
#include "kimp20/rsuxbimport.h"
#include "qorplatformapi512/scopeperformancechecker.h"
#include "qorplatformapi512/testflags.h"
#include "testkit/testkit.h"
#include <QDialog>
#include <QtTest>

namespace {
// Records the steps of a rebuild and the check after a closed dialog.
class StepWindow : public rsDroMainWindow
{
public:
    QStringList steps;
    QList<QList<int>> afterClose;
    int rebuildEvents = 0;
    void buildMenu() override { steps << QStringLiteral("buildMenu"); }
    void selectDefaultViewer(const bool& full) override { steps << QStringLiteral("selectDefaultViewer(%1)").arg(full); }
    void refreshNavigation() override { steps << QStringLiteral("refreshNavigation"); }
    void setMainCaption() override { steps << QStringLiteral("setMainCaption"); }
    int updateLastProject(const QString& path) override
    {
        steps << QStringLiteral("updateLastProject(%1)").arg(path);
        return 0;
    }
    void checkGuiAfterCloseDeferred(int childId, int word, bool flag) override { afterClose << QList<int>{childId, word, flag}; }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == rsUpdateGuiEvent::EventType)
            ++rebuildEvents;
        return rsDroMainWindow::event(e);
    }
};

QStringList snapshots() { return QorPlatformApi::ScopePerformanceChecker::lastSnapshots(QStringLiteral("RS_UPDATEGUIEVENT")); }
} // namespace

class TestGuiRebuild : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> m_home;
    std::unique_ptr<StepWindow> m_win;

    rsCentralWidget* central() const { return qobject_cast<rsCentralWidget*>(m_win->centralWidget()); }
    void post(unsigned long flags) { QCoreApplication::postEvent(m_win.get(), new rsUpdateGuiEvent(flags)); }
    void deliver()
    {
        QCoreApplication::sendPostedEvents(m_win.get(), 0);
        QCoreApplication::sendPostedEvents(nullptr, 0);
    }

private slots:
    void init()
    {
        m_home.reset(new testkit::TempHome);
        ProjektIndex::resetAll();
        m_win.reset(new StepWindow);
        rs_setCommonMainWindow(m_win.get());
        deliver();
        m_win->steps.clear();
        QOR::global::rs_setTestFlags(0);
    }
    void cleanup()
    {
        QOR::global::rs_setTestFlags(0);
        QOR::global::GetGlobal()->ClearRebuildGUI();
        rs_setCommonMainWindow(nullptr);
        m_win.reset();
        m_home.reset();
    }

    void rebuildRunsOncePerRequestInOrder_data()
    {
        QTest::addColumn<unsigned long>("flags");
        QTest::addColumn<unsigned long>("testFlags");
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<bool>("delayLoad");
        QTest::newRow("word 0") << 0ul << 0ul << "rebuildDesktop" << false;
        QTest::newRow("word 1: full desktop") << 1ul << 0ul << "rebuildDesktop(true)" << false;
        QTest::newRow("other low bits") << 0x28ul << 0ul << "rebuildDesktop" << false;
        QTest::newRow("test flag 0x4") << 0ul << 0x4ul << "rebuildDesktop" << true;
    }
    void rebuildRunsOncePerRequestInOrder()
    {
        QFETCH(unsigned long, flags);
        QFETCH(unsigned long, testFlags);
        QFETCH(QString, desktop);
        QFETCH(bool, delayLoad);
        QOR::global::rs_setTestFlags(testFlags);
        const int updatesBefore = central()->updates();
        QOR::global::GetGlobal()->SetRebuildGUI();
        // Two requests in a row: the second finds the request taken and does nothing.
        post(flags);
        post(flags);
        deliver();
        const bool full = (flags & 1) != 0;
        QCOMPARE(m_win->steps, (QStringList{QStringLiteral("buildMenu"), QStringLiteral("selectDefaultViewer(%1)").arg(full),
                                            QStringLiteral("refreshNavigation"), QStringLiteral("setMainCaption"),
                                            QStringLiteral("updateLastProject()")}));
        QStringList expected{QStringLiteral("ClearRebuildGUI"), QStringLiteral("buildMenu"), desktop,
                             QStringLiteral("AllgemeineAngabensindvoll"), QStringLiteral("updateCentralWidget"),
                             QStringLiteral("setMainCaption"), QStringLiteral("updateLastProject")};
        if (delayLoad)
            expected << QStringLiteral("checkDelayLoadDlls");
        expected << QStringLiteral("ClearRebuildGUI2");
        QCOMPARE(snapshots(), expected);
        QCOMPARE(central()->updates(), updatesBefore + 1);
        QVERIFY(!QOR::global::GetGlobal()->isRebuildGUI());
    }

    void noRebuildWithoutTheProgramWideRequest()
    {
        QOR::global::GetGlobal()->ClearRebuildGUI();
        const int updatesBefore = central()->updates();
        post(0);
        post(1);
        deliver();
        QVERIFY(m_win->steps.isEmpty());
        QCOMPARE(central()->updates(), updatesBefore);
    }

    void highBitsCarrySpecialRequestsOnly()
    {
        // 0x81 with a pending request: only the wait request counts; nothing waits without a dialog.
        QOR::global::GetGlobal()->SetRebuildGUI();
        post(0x81);
        deliver();
        QVERIFY(m_win->steps.isEmpty());
        QVERIFY(QOR::global::GetGlobal()->isRebuildGUI());

        // 0x900: the check after a closed dialog, not the association refresh.
        rsUxbImport::instance()->bind();
        rsUxbImport::instance()->clearUpdates();
        post(0x900);
        deliver();
        QCOMPARE(m_win->afterClose, (QList<QList<int>>{{0, 0, 1}}));
        QVERIFY(rsUxbImport::instance()->updates().isEmpty());
        rsUxbImport::instance()->unbind();

        rsMainWidgetFactory::clearOpenedDialogPaths();
        post(0x400);
        deliver();
        QCOMPARE(rsMainWidgetFactory::openedDialogPaths(), QStringList{QStringLiteral("DEFAULTDLG")});
        QVERIFY(m_win->steps.isEmpty());
    }

    void waitRequestRepeatsWhenTheModalDialogIsGone()
    {
        auto* dialog = new QDialog(m_win.get());
        dialog->setModal(true);
        dialog->show();
        QCOMPARE(QApplication::activeModalWidget(), dialog);
        m_win->rebuildEvents = 0;
        post(0x80);
        deliver();
        QCOMPARE(m_win->rebuildEvents, 1);
        delete dialog;
        deliver();
        // The repeated request found no modal dialog and waits no more.
        QCOMPARE(m_win->rebuildEvents, 2);
        deliver();
        QCOMPARE(m_win->rebuildEvents, 2);
    }

    void associationRefreshFailureIsShown()
    {
        testkit::InteractionScript script;
        script.answerButton(0);
        rsUxbImport::instance()->bind();
        rsUxbImport::instance()->setUpdateFailure(QStringLiteral("Portal nicht erreichbar"));
        post(0x800);
        deliver();
        rsUxbImport::instance()->setUpdateFailure(QString());
        rsUxbImport::instance()->unbind();
        QCOMPARE(script.asked().size(), 1);
        QCOMPARE(script.last().title, QStringLiteral("Fehler"));
        QVERIFY(script.last().text.endsWith(QStringLiteral("folgenden Fehlers:\nPortal nicht erreichbar")));
    }

    void checkAfterCloseGetsTheEventsWords()
    {
        QCoreApplication::postEvent(m_win.get(), new rsCheckGuiAfterCloseEvent(1140, 7, 0));
        deliver();
        QCOMPARE(m_win->afterClose, (QList<QList<int>>{{1140, 7, 0}}));
    }
};

QTEST_MAIN(TestGuiRebuild)
#include "tst_guirebuild.moc"
