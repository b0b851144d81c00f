/*
 * Tests the gauge flyout in two forms: as a bare content widget, whose page and buttons are read
 * without showing it, and as top-level windows opened through showTachoFlyout(). Before each test
 * init() builds the couple's case, makes income tax the current mode and switches the what-if
 * option off. After a change of mode, option or case the tests build a new content widget and read
 * the result from that one. Commands from the buttons arrive at the RecordingWindow, which init()
 * registers as the common main window, once pending events have run.
 */
#include "services/taxslider/taxfixture.h"
#include "mainapp/rsdromainwindow.h"
#include "services/tacho/gui/tachoflyout.h"
#include "QorSdkGui/button.h"
#include "QorSdkGui/iconbutton.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kgui20/mainwindow/rsevents.h"
#include "kgui20/casefile/vergleichsberechnung.h"
#include "qorservices512/qoroverviewpage.h"
#include "testkit/testkit.h"
#include "qorplatformapi512/testflags.h"
#include <QLabel>
#include <QPointer>
#include <QtTest>

using namespace taxfixture;

namespace {
// Takes the commands in place of a real main window. The override does not call the base class, so
// a command is noted here and not carried out; a test that needs its effect must bring it about
// itself, as openingPostsAndComparison() does with VergleichsBerechnung().
class RecordingWindow : public rsDroMainWindow
{
public:
    long commandFirst(rsCommandEvt* evt) override
    {
        seen << evt->getCommandId();
        return 1;
    }
    QList<int> seen;
};
rsOptionsGlobal* opt() { return rsOptionsGlobal::getInstance(); }

// Hidden flyouts are found too, because topLevelWidgets() lists widgets whether visible or not.
QList<QWidget*> flyouts()
{
    QList<QWidget*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("TachoFlyout"))
            found << w;
    return found;
}
} // namespace

// The gauge flyout: its page by mode, the what-if buttons and the comparison they lead to.
class TestTachoFlyout : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> m_home;
    std::unique_ptr<RecordingWindow> m_win;

private slots:
    void initTestCase() { rs_setAnyTest(true); }
    void init()
    {
        m_home.reset(new testkit::TempHome);
        couple();
        // 0x381 is 0x1 + 0x80 + 0x100 + 0x200, the four modes that pageByMode_data() steps
        // through.
        QOR::Project::setAvailableModi(0x381);
        QOR::Project::setCurrentModi(0x1);
        // whatIfButtonsFollowTheOption() leaves the option on, so it is reset before the next
        // test.
        opt()->updateOptionDataNotPersistent(QStringLiteral("PlanspielModus"), QString(), false);
        m_win.reset(new RecordingWindow);
        rs_setCommonMainWindow(m_win.get());
    }
    void cleanup()
    {
        // flyouts() returns a list of its own, so deleting the widgets does not disturb the loop.
        for (QWidget* w : flyouts())
            delete w;
        // The global pointer is cleared before the window is destroyed, so it does not point to a
        // dead object.
        rs_setCommonMainWindow(nullptr);
        m_win.reset();
        m_home.reset();
    }

    void pageByMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("buttons");
        QTest::newRow("income tax") << 0x1 << 600 << "Steuertacho" << true;
        QTest::newRow("VAT") << 0x80 << 600 << "Umsatzsteuer-Berechnung" << false;
        QTest::newRow("trade tax") << 0x100 << 600 << "Gewerbesteuer-Berechnung" << false;
        QTest::newRow("profit") << 0x200 << 450 << "Gewinnermittlung" << false;
    }
    void pageByMode()
    {
        QFETCH(int, mode);
        QFETCH(int, width);
        QFETCH(QString, title);
        QFETCH(bool, buttons);
        QOR::Project::setCurrentModi(mode);
        QOR::tachoContentWidget content(nullptr);
        QCOMPARE(content.width(), width);
        QVERIFY(content.title().contains(title));
        // isVisibleTo() tells whether the button would show if the content were shown; isVisible()
        // would be false here in any case.
        QCOMPARE(content.planspielAnButton()->isVisibleTo(&content), buttons);
        QVERIFY(!content.planspielAusButton()->isVisibleTo(&content));
        QVERIFY(!content.page()->elements().isEmpty());
    }

    void whatIfButtonsFollowTheOption()
    {
        {
            QOR::tachoContentWidget content(nullptr);
            QVERIFY(!content.hilfeButton()->isVisibleTo(&content));
            QVERIFY(content.page()->label("label_erg_aktuell"));
            QVERIFY(!content.page()->label("label_comp_original"));
        }
        opt()->updateOptionDataNotPersistent(QStringLiteral("PlanspielModus"), QString(), true);
        QOR::tachoContentWidget content(nullptr);
        QVERIFY(!content.planspielAnButton()->isVisibleTo(&content));
        QVERIFY(content.planspielAusButton()->isVisibleTo(&content));
        QVERIFY(content.hilfeButton()->isVisibleTo(&content));
    }

    void openingPostsAndComparison()
    {
        showTachoFlyout(m_win.get());
        showTachoFlyout(m_win.get());
        QCOMPARE(flyouts().size(), 2);
        // The QPointer turns null when the flyout is deleted, which the last check of the test
        // relies on.
        QPointer<QWidget> first = flyouts().value(0);
        auto* content = first->findChild<QOR::tachoContentWidget*>();
        QVERIFY(content);
        content->planspielAnClicked();
        QVERIFY(!first->isVisible());
        // The command is looked for after pending events have run, so a posted command has reached
        // the window by then.
        QCoreApplication::processEvents();
        QVERIFY(m_win->seen.contains(3020));

        // What the mode's start does for the gauge: the computation is remembered; a change and a
        // new opening show Original, Planspiel and Differenz.
        VergleichsBerechnung(true, ProjektIndex::activeIndex());
        Vezave* fall = GetVezavePtrGlobal(ProjektIndex::activeIndex());
        // Expenses rise from 600 to 2,500. They were below the allowance of 1,000 before, so 1,500
        // more is deducted.
        fall->setValueAt(QStringLiteral("Ea_[M]\\Ea0001_\\ea1_Werbungskosten"), euro(2500));
        QOR::tachoContentWidget compared(nullptr);
        QorServices::QorOverviewPage* page = compared.page();
        QVERIFY(page->label("label_comp_original"));
        QVERIFY(page->label("label_comp_aktuell")->text().contains("Planspiel"));
        QVERIFY(page->label("label_comp_diff"));
        // More expenses: a higher refund.
        QVERIFY(page->pageXml().contains("$IMAGE(HOCH2_16,16,16)"));
        compared.planspielAusClicked();
        QCoreApplication::processEvents();
        QVERIFY(m_win->seen.contains(3021));
        VergleichsBerechnung(false, ProjektIndex::activeIndex());
        QOR::tachoContentWidget single(nullptr);
        QVERIFY(!single.page()->label("label_comp_original"));

        first->close();
        QCoreApplication::processEvents();
        // processEvents() does not handle deferred deletions, so they are sent explicitly; without
        // this the flyout could still exist at the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first.isNull());
    }
};

QTEST_MAIN(TestTachoFlyout)
#include "tst_tachoflyout.moc"
