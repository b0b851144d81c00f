// The form entry (command 3019): the official forms drawn from the definitions, typed into on the
// same case as the data view, and the navigation's two orders.
#include "dataviewinput.h"
#include "mainapp/rsdromainwindow.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "kcore20/globalinst.h"
#include "kcore20/options/rsoptionsdict.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/program/project.h"
#include "kgui20/dataview/rsdataview.h"
#include "kgui20/dataview/rsformentryview.h"
#include "kgui20/mainwindow/rscentralwidget.h"
#include "kgui20/mainwindow/rsevents.h"
#include "kgui20/mainwindow/rsmainwidgetfactory.h"
#include "kgui20/mainwindow/rsstatusinfo.h"
#include "kgui20/navigation/rsnaviview.h"
#include "testkit/testkit.h"
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QAbstractButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {
Vezave* fall() { return GetVezavePtrGlobal(ProjektIndex::activeIndex()); }

int sheetIndex(rsFormEntryView* view, const QString& title)
{
    const auto sheets = view->shownSheets();
    for (int i = 0; i < sheets.size(); ++i)
        if (sheets[i].title() == title)
            return i;
    return -1;
}

QStringList topLevelTitles(rsNaviView* navi)
{
    QStringList out;
    auto* tree = navi->findChild<QTreeWidget*>();
    for (int i = 0; tree && i < tree->topLevelItemCount(); ++i)
        out << tree->topLevelItem(i)->text(0);
    return out;
}
} // namespace

class TestFormEntry : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> m_home;
    std::unique_ptr<rsDroMainWindow> m_win;

    rsCentralWidget* central() const { return qobject_cast<rsCentralWidget*>(m_win->centralWidget()); }
    rsFormEntryView* form() const { return central()->formEntryView(); }

    void openFormEntry()
    {
        QOR::global::SendQtWmCommand(3019, 0L, m_win.get());
        QCoreApplication::processEvents();
        QVERIFY(form());
        QVERIFY(form()->isVisible());
    }
#define OPEN_FORM_ENTRY()                                                                                             \
    do {                                                                                                              \
        openFormEntry();                                                                                              \
        if (QTest::currentTestFailed())                                                                               \
            return;                                                                                                   \
    } while (0)

private slots:
    void init()
    {
        m_home.reset(new testkit::TempHome);
        QOR::Project::setCurrentModi(0x1);
        QOR::global::GetGlobal()->setVezavejahr(2019);
        // The edition's form entry, as the program's start sets it.
        rsOptionsGlobal::getInstance()->updateOptionDataNotPersistent(QStringLiteral("Formularerfassung2"), QString(), 1);
        ProjektIndex::resetAll();
        m_win.reset(new rsDroMainWindow);
        rs_setCommonMainWindow(m_win.get());
        m_win->show();
        central()->updateCentralWidget();
    }
    void cleanup()
    {
        rs_setCommonMainWindow(nullptr);
        m_win.reset();
        m_home.reset();
    }

    // Lines, keys and sections as the official form has them, in the form's order.
    void drawsTheOfficialForm_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("zeile");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("section");
        // Keys of the 2019 forms: Anlage N lines 6 and 7 (Kz 110, 140); ESt 1 A line 8 (the
        // name: no Kennzahl on the paper form, filed as ELSTER field E0100201).
        QTest::newRow("ESt 1 A name") << "ESt 1 A" << "aa1_Name" << "8" << "" << "Steuerpflichtiger";
        QTest::newRow("Anlage N wage") << "Anlage N – Steuerpflichtige Person" << "ea1_Bruttoarbeitslohn" << "6" << "110"
                                       << "Arbeitslohn";
        QTest::newRow("Anlage N tax") << "Anlage N – Steuerpflichtige Person" << "ea1_Lohnsteuer" << "7" << "140"
                                      << "Arbeitslohn";
    }
    void drawsTheOfficialForm()
    {
        QFETCH(QString, sheet);
        QFETCH(QString, field);
        QFETCH(QString, zeile);
        QFETCH(QString, key);
        QFETCH(QString, section);
        OPEN_FORM_ENTRY();
        QCOMPARE(form()->shownSheets().first().official, QStringLiteral("ESt 1 A"));
        const int at = sheetIndex(form(), sheet);
        QVERIFY2(at >= 0, qPrintable(sheet));
        form()->showSheet(at);
        rsDataView* lines = form()->lines();
        // Line number, label, key, value, unit from left to right.
        QHeaderView* header = lines->horizontalHeader();
        QCOMPARE(header->visualIndex(3), 0);
        QCOMPARE(header->visualIndex(0), 1);
        QCOMPARE(header->visualIndex(4), 2);
        QCOMPARE(header->visualIndex(1), 3);
        const int row = lines->rowOf(field);
        QVERIFY(row > 0);
        QCOMPARE(lines->zeileText(row), zeile);
        QCOMPARE(lines->item(row, 3)->text(), zeile);
        QCOMPARE(lines->item(row, 4)->text(), key);
        // The line stands under its page's heading.
        int heading = row;
        while (heading >= 0 && !lines->isPageHeading(heading))
            --heading;
        QVERIFY(heading >= 0);
        QCOMPARE(lines->item(heading, 0)->text(), section);
        QVERIFY(form()->headerText().startsWith(form()->shownSheets()[at].official + QStringLiteral(" 2019")));
    }

    // A value typed in the form is the one the data view and the computation see, and back.
    void sameCaseAsTheDataView()
    {
        OPEN_FORM_ENTRY();
        form()->showSheet(sheetIndex(form(), QStringLiteral("Anlage N – Steuerpflichtige Person")));
        testkit::InteractionScript script;
        // 31.036 € less the employee allowance and the flat special expenses: 30.000 € taxable,
        // 5.275 € by the 2019 tariff (§ 32a (1) EStG), solidarity surcharge 5.5 % (§ 4 SolZG).
        QVERIFY(dataviewinput::type(form()->lines(), QStringLiteral("ea1_Bruttoarbeitslohn"), QStringLiteral("31036")));
        QCoreApplication::processEvents();
        QCOMPARE(fall()->value(QStringLiteral("Ea_[M]\\Ea0001_\\ea1_Bruttoarbeitslohn")).toEuro().getCent(), 3103600);
        QCOMPARE(m_win->statusInfo()->taxText(),
                 QStringLiteral("Einkommensteuer: 5.275,00 €   Solidaritätszuschlag: 290,12 €   Nachzahlung: 5.565,12 €"));
        // Refused like in the data view.
        script.answerButton(0);
        QVERIFY(dataviewinput::type(form()->lines(), QStringLiteral("ea1_Lohnsteuer"), QStringLiteral("-5")));
        QCOMPARE(script.asked().size(), 1);
        QCOMPARE(script.last().title, QStringLiteral("Fehler"));

        // Back to the data view at the page the form showed.
        QOR::global::SendQtWmCommand(3010, 0L, m_win.get());
        QCoreApplication::processEvents();
        QVERIFY(!form()->isVisible());
        QVERIFY(central()->naviView()->selectDlgPath(QStringLiteral("EA[M]\\EA0001")));
        rsDataView* data = central()->dataView();
        QCOMPARE(data->valueText(data->rowOf(QStringLiteral("ea1_Bruttoarbeitslohn"))), QStringLiteral("31.036,00"));
        QVERIFY(dataviewinput::type(data, QStringLiteral("ea1_Lohnsteuer"), QStringLiteral("4100")));

        // "gotoLastForm" comes back to the form left last, showing the new value.
        m_win->specialAction(QStringLiteral("gotoLastForm"));
        QCoreApplication::processEvents();
        QVERIFY(form()->isVisible());
        QCOMPARE(form()->shownSheets()[form()->currentSheet()].title(), QStringLiteral("Anlage N – Steuerpflichtige Person"));
        QCOMPARE(form()->lines()->valueText(form()->lines()->rowOf(QStringLiteral("ea1_Lohnsteuer"))), QStringLiteral("4.100,00"));
    }

    // A page chosen in the navigation shows its form at its section; a page per person of a joint
    // form (the wage replacements of ESt 1 A) is a section of that form.
    void navigationShowsTheFormOfItsPage()
    {
        OPEN_FORM_ENTRY();
        const int wage = sheetIndex(form(), QStringLiteral("Anlage N – Steuerpflichtige Person"));
        QVERIFY(central()->naviView()->selectDlgPath(QStringLiteral("EA[M]\\EA0001")));
        QCOMPARE(form()->currentSheet(), wage);
        QCOMPARE(form()->currentDlgPath(), QStringLiteral("EA[M]\\EA0001"));
        QVERIFY(central()->naviView()->selectDlgPath(QStringLiteral("EA[M]\\EA0008")));
        QCOMPARE(form()->shownSheets()[form()->currentSheet()].title(), QStringLiteral("ESt 1 A"));
        QCOMPARE(form()->currentDlgPath(), QStringLiteral("EA[M]\\EA0008"));
        QCOMPARE(sheetIndex(form(), QStringLiteral("ESt 1 A – Steuerpflichtige Person")), -1);
        // Moving to the next form takes the navigation along.
        form()->showSheet(wage - 1);
        QVERIFY(form()->findChild<QAbstractButton*>(QStringLiteral("rsFormEntryNext"))->isEnabled());
        QTest::mouseClick(form()->findChild<QAbstractButton*>(QStringLiteral("rsFormEntryNext")), Qt::LeftButton);
        QCOMPARE(form()->currentSheet(), wage);
        QCOMPARE(central()->naviView()->currentDlgPath(), QStringLiteral("EA[M]\\EA0001"));

        testkit::InteractionScript script;
        // The interview closes the form entry after asking (no theme filter offered first).
        rsOptionsGlobal::getInstance()->updateOptionDataNotPersistent(QStringLiteral("Themefilter"), QString(), 0);
        script.answerButton(QStringLiteral("Ja")).answerClose();
        QOR::global::SendQtWmCommand(1412, 0L, m_win.get());
        QTRY_VERIFY(!form());
        QVERIFY(script.asked().first().text.contains(QStringLiteral("wird die Formularerfassung beendet")));
        QVERIFY(!rsMainWidgetFactory::getMainWidgetFactory()->getFormularApp());
    }

    // By subject area (the definitions' themes) or by official form; the choice stays with the case.
    void navigationOrderKeptPerCase()
    {
        rsNaviView* navi = central()->naviView();
        QCOMPARE(navi->orderModeId(), 1);
        QCOMPARE(topLevelTitles(navi).first(), QStringLiteral("Persönliche Daten"));
        auto* byForm = navi->findChild<QToolButton*>(QStringLiteral("rsNaviOrderFormulare"));
        QVERIFY(byForm && byForm->isVisible());
        QTest::mouseClick(byForm, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(navi->orderModeId(), 2);
        QVERIFY(byForm->isChecked());
        const QStringList forms = topLevelTitles(navi);
        QCOMPARE(forms.mid(0, 3), (QStringList{"ESt 1 A", "Anlage Kind", "Anlage N – Steuerpflichtige Person"}));
        QVERIFY(navi->selectDlgPath(QStringLiteral("EA[M]\\EA0001")));
        QCOMPARE(ProjektIndex::activeIndex().fileProperties()->getData(QStringLiteral("NaviReihenfolge")).toInt(), 2);

        // Another case has its own order; the first keeps its own.
        ProjektIndex::activeIndex().fileProperties()->setData(QStringLiteral("NaviReihenfolge"), 1);
        navi->updateStatus();
        QCOMPARE(topLevelTitles(navi).first(), QStringLiteral("Persönliche Daten"));
        QVERIFY(navi->findChild<QToolButton*>(QStringLiteral("rsNaviOrderThemen"))->isChecked());

        // The form view's menu turns the order over ("switch2SPORSBandLastDLG", its command 3440).
        OPEN_FORM_ENTRY();
        testkit::InteractionScript script;
        script.answerButton(QStringLiteral("Reihenfolge der Navigation wechseln"));
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(10, 10), form()->mapToGlobal(QPoint(10, 10)));
        QCoreApplication::sendEvent(form(), &menu);
        QCoreApplication::processEvents();
        QCOMPARE(script.asked().size(), 1);
        QCOMPARE(navi->orderModeId(), 2);
        m_win->specialAction(QStringLiteral("switch2SBandStart"));
        QCOMPARE(navi->orderModeId(), 1);
    }
};

QTEST_MAIN(TestFormEntry)
#include "tst_formentry.moc"
