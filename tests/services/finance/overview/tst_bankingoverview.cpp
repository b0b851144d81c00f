/*
 * Opens the overview dialog, mostly over a recording window and once over the real main window,
 * and works it through its toolbar, pages and signals. A Fixture prepares the case; items are
 * stored before the dialog is opened, and dialog answers are queued before the action that asks
 * for them. Results are read from the current filter model, from the items stored in the case and
 * from the local cloud. The dialog deletes itself and rebuilds its page through the event loop, so
 * such results are waited for with the QTRY macros, and pages and models are fetched again after a
 * change.
 */
#include "services/finance/bookingfixtures.h"
#include "services/finance/overview/bankingoverview.h"
#include "services/finance/overview/bookingoverviewdocumentspage.h"
#include "services/finance/overview/bookingoverviewfiltermodel.h"
#include "services/finance/overview/bookingoverviewmainpage.h"
#include "services/finance/overview/bookingoverviewmodel.h"
#include "services/finance/overview/bookingoverviewnavigation.h"
#include "services/finance/overview/bookingoverviewpages.h"
#include "services/finance/overview/bookingoverviewtoolbar.h"
#include "services/finance/overview/bookingoverviewtreeview.h"
#include "QorSdkGui/button.h"
#include "QorSdkGui/combobox.h"
#include "QorSdkGui/segmentedcontrol.h"
#include "QorSdkGui/label.h"
#include "kcore20/casefile/dateifabrik.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/cloud/rszuzudidozarutils.h"
#include "kgui20/bookings/bookingstarter.h"
#include "kgui20/bookings/bookingwidgetframe.h"
#include "kgui20/mainwindow/rsevents.h"
#include "mainapp/rsdromainwindow.h"
#include "kimp20/csvwizzarddlg.h"
#include "kgui20/bookings/categorydialog.h"
#include "kgui20/mainwindow/rsprofilechangeaction.h"
#include "qorservices512/darkenwidgetraii.h"
#include "testkit/localcloud.h"
#include "testkit/testkit.h"
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

using namespace bookingfixtures;
using QOR::BankingOverview;
using QOR::BookingOverviewFilterModel;
using QOR::BoxItem;

namespace {

// Stands for the main window: records the slots the overview calls by name.
class RecordingWindow : public QWidget
{
    Q_OBJECT
public:
    // A bool argument is written as 0 or 1, so a banking setup with check set is recorded as
    // "banking 1".
    QStringList calls;
    // May stay empty, hence the test before the call: calling an empty std::function throws.
    std::function<void()> onBoxSetup;

public slots:
    void startBankingEinrichtung(bool check) { calls << QStringLiteral("banking %1").arg(check); }
    void startBoxEinrichtung()
    {
        calls << QStringLiteral("box");
        if (onBoxSetup)
            onBoxSetup();
    }
    void getBookingsFromBrelquist(bool progress) { calls << QStringLiteral("download %1").arg(progress); }
    // Records the same text as the other overload with false, so the list does not tell the two
    // apart.
    void getBookingsFromBrelquist() { getBookingsFromBrelquist(false); }
};

// setBookings takes QOR::Booking, while the fixtures make BoxItem; the order is kept.
QList<QOR::Booking> asBookings(const QList<BoxItem>& items)
{
    QList<QOR::Booking> out;
    for (const BoxItem& b : items)
        out << QOR::Booking(b);
    return out;
}

// Works on its own copy, so the item passed in keeps its date.
BoxItem dated(BoxItem b, int year)
{
    b.setDate(QDate(year, 6, 14));
    return b;
}

void setBox(bool on)
{
    rsZuzudiDozarUtils::setOrvikBoxEingerichtet(on);
    rsZuzudiDozarUtils::setOrvikBoxAktiv(on);
}

// Collects the ids from all levels of the model, whatever group the bookings are shown in.
QStringList bookingIdsOf(const QAbstractItemModel& m)
{
    QStringList out;
    // A lambda cannot name itself, so it is kept in a std::function that it captures by reference
    // and calls for the children.
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int r = 0; r < m.rowCount(parent); ++r) {
            const QModelIndex i = m.index(r, 0, parent);
            // Rows without an id are not collected, but their children are still visited.
            if (!i.data(QOR::IdRole).toString().isEmpty())
                out << i.data(QOR::IdRole).toString();
            walk(i);
        }
    };
    walk(QModelIndex());
    // A booking can appear under more than one group. Dropping repeats and sorting makes the
    // result independent of grouping and view order.
    out.removeDuplicates();
    out.sort();
    return out;
}

// Reads the item afresh from the factory on each call, so a test sees what was saved and not the
// copy it passed in. An unknown id gives an empty item, and the comparison that follows then
// fails.
BoxItem stored(const QString& id)
{
    for (const BoxItem& b : QOR::BookingFactory::instance()->getBoxItems(false))
        if (b.getID() == id)
            return b;
    return BoxItem();
}

// Picks a category in the category dialog and accepts it.
std::function<void(QDialog*)> choose(const QString& categoryId)
{
    // Runs later, while the dialog is open, so the id is captured by value. A failing QVERIFY
    // leaves only this lambda, and the dialog is then not accepted.
    return [categoryId](QDialog* d) {
        auto* dialog = qobject_cast<QOR::CategoryDialog*>(d);
        QVERIFY(dialog);
        const auto tree = QOR::BookingFactory::instance()->getPlugin(QOR::BookingPluginType::Orvik)->getCategories(true, true);
        dialog->setSelectCategory(QOR::CategoryWidget::getCategoryById(categoryId, tree, true));
        // An id missing from the tree leaves the selection empty; this stops the helper before it
        // accepts such a choice.
        QVERIFY(!dialog->selectCategory().isEmpty());
        dialog->accept();
    };
}

// A case of tax year 2019 with a bank account of the banking service, its bookings stored in the
// case and the window the overview belongs to.
struct Fixture
{
    // Banking counts as set up once the case has a visible account, the box once its two flags are
    // on. freshCase runs in the initializer list, before this body.
    explicit Fixture(bool banking = true, bool box = false) : plugin(freshCase())
    {
        if (banking) {
            QOR::BookingAccounts bank;
            bank.addAccount(QOR::BookingAccount("konto-1", "Girokonto", "123"));
            plugin->setVisibleBookingAccounts(QOR::UserGlobalId("u"), "anna", bank);
        }
        setBox(box);
        main.resize(900, 700);
    }
    // Also runs when a failed check leaves the test early, which matters because this class has no
    // cleanup slot: box flags and factory outlive a single test.
    ~Fixture()
    {
        // The dialog goes first, while the window it lies over still exists. If it has already
        // deleted itself, the QPointer is null and the delete does nothing.
        delete dialog.data();
        setBox(false);
        QOR::BookingFactory::instance()->clear();
    }
    // Puts the items straight into the case, without dialog or cloud.
    void store(const QList<BoxItem>& items)
    {
        int c1, c2, c3;
        QList<BoxItem> bookings, receipts;
        // Receipts and bookings are stored through different plugin calls, so the list is split by
        // type first; a type that does not occur is not written at all.
        for (const BoxItem& b : items)
            (b.getType() == BoxItem::Receipt ? receipts : bookings) << b;
        if (!bookings.isEmpty())
            QVERIFY(plugin->setBookings(asBookings(bookings), "konto-1", c1, c2, c3));
        if (!receipts.isEmpty())
            QVERIFY(plugin->setBoxItems(QOR::UserGlobalId("u"), "anna", BoxItem::Receipt, receipts, 3, c1, c2, c3));
    }
    BankingOverview* open()
    {
        dialog = showBankingOverview(&main, &main);
        return dialog;
    }
    QOR::BookingOverviewMainpage* page() const { return dialog->mainPage(); }
    // Ask again after a change of tab or a rebuild, since the current model is then another one.
    // The result is null if the current model has another type.
    BookingOverviewFilterModel* current() const
    {
        return qobject_cast<BookingOverviewFilterModel*>(QOR::BookingOverviewShared::instance()->currentProxyModel());
    }
    // Has to stay the first member: members are initialized in the order of their declaration, so
    // the temporary home exists before freshCase runs for plugin, and it is removed last.
    testkit::TempHome home;
    QOR::OrvikBankingPlugin* plugin;
    RecordingWindow main;
    // The dialog deletes itself after closing; the QPointer then turns null, which the tests use
    // to notice it.
    QPointer<BankingOverview> dialog;
};

} // namespace

class TstBankingOverview : public QObject
{
    Q_OBJECT

private slots:
    void opensOverTheWindowWithTheCaseBookings()
    {
        Fixture f;
        // Three cases in one list: a known category, a known category with an imported source, and
        // an id the tree does not contain.
        f.store({booking("b1", "Kirche", "Kirchgeld", "-60.00", "3010000"),
                 booking("i1", "Stadtwerke", "Strom", "-40.00", "4040000", "IMPORT"),
                 booking("x1", "Unbekannt", "Was", "-1.00", "5555555")});
        BankingOverview* d = f.open();
        QVERIFY(d);
        QCOMPARE(d->objectName(), QStringLiteral("QORBankingOverviewDialog"));
        QVERIFY(d->isVisible());
        QVERIFY(d->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(QorServices::DarkenWidget::isOn(&f.main));
        QCOMPARE(d->windowTitle(), QStringLiteral("Orvik Banking - Buchungsübersicht"));
        // Page 2 is the one for bookings alone, as the box is off in this fixture.
        QCOMPARE(f.page()->pageStack()->currentIndex(), 2);
        // Downloaded and imported bookings under their categories; the one of a category the tree
        // does not know is counted under "Ohne Kategorie".
        QCOMPARE(bookingIdsOf(*f.current()), (QStringList{"b1", "i1", "x1"}));
        QVERIFY(QOR::BookingOverviewShared::findCategoryId(f.current(), QModelIndex(), "3010000").isValid());
        const QModelIndex none = QOR::BookingOverviewShared::findCategoryId(f.current(), QModelIndex(), "0");
        QVERIFY(none.isValid());
        QCOMPARE(none.data(QOR::CategoryNameRole).toString(), QStringLiteral("Ohne Kategorie"));
        // Only x1 is counted here; b1 and i1 have categories of their own.
        QCOMPARE(none.data(QOR::BookingCountRole).toInt(), 1);
        QCOMPARE(f.current()->index(0, 0, none).data(QOR::IdRole).toString(), QStringLiteral("x1"));
        QVERIFY(f.main.calls.isEmpty());   // not logged in: no download
        d->close();
        // The deletion after close needs a turn of the event loop, so a plain check right here
        // would come too early.
        QTRY_VERIFY(f.dialog.isNull());
        QVERIFY(!QorServices::DarkenWidget::isOn(&f.main));
        // Closing also stores the window geometry under this name.
        QVERIFY(rsProfileChangeAction::hasWidgetGeometry("banking_overview"));
    }

    // The command of the running main window opens the overview of the open case over it; a
    // booking chosen there reaches the booking views once the overview closes.
    void theMainWindowCommandOpensTheOverview()
    {
        testkit::TempHome home;
        freshCase();
        // Clears the factory so that the plugin used below is the one fetched after the main
        // window exists.
        QOR::BookingFactory::instance()->clear();
        rsDroMainWindow w;
        // Makes the local window the common one for the program; it has to be taken back before w
        // goes out of scope.
        rs_setCommonMainWindow(&w);
        auto* p = dynamic_cast<QOR::OrvikBankingPlugin*>(QOR::BookingFactory::instance()->getPlugin(QOR::BookingPluginType::Orvik));
        QVERIFY(p);
        QOR::BookingAccounts bank;
        bank.addAccount(QOR::BookingAccount("konto-1", "Girokonto", "123"));
        p->setVisibleBookingAccounts(QOR::UserGlobalId("u"), "anna", bank);
        int c1, c2, c3;
        QVERIFY(p->setBookings(asBookings({booking("b1", "Kirche", "Kirchgeld", "-60.00", "3010000"),
                                           booking("i1", "Stadtwerke", "Strom", "-40.00", "4040000", "IMPORT")}),
                               "konto-1", c1, c2, c3));
        // Owned by the window, so it is not deleted here.
        auto* starter = new QOR::BookingStarter(&w);
        starter->setEditMode(true);
        // Stands for an open edit that cannot be stored. The command has to respect it and must
        // not open the overview.
        starter->setStoreEdit([] { return false; });
        // The command is only posted. The first round of events can deliver it, the second gives a
        // turn to events posted meanwhile.
        QOR::global::PostQtWmCommand(25604, 0L, &w);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(!w.findChild<BankingOverview*>());   // an edit that cannot be left keeps it closed

        starter->setStoreEdit([] { return true; });
        QOR::global::PostQtWmCommand(25604, 0L, &w);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // The overview is found as a child of the window. Held in a QPointer, because it deletes
        // itself further down.
        QPointer<BankingOverview> d = w.findChild<BankingOverview*>();
        QVERIFY(d && d->isVisible());
        QVERIFY(QorServices::DarkenWidget::isOn(&w));
        auto* model = QOR::BookingOverviewShared::instance()->currentProxyModel();
        QCOMPARE(bookingIdsOf(*model), (QStringList{"b1", "i1"}));
        emit d->mainPage()->onClose("b1");   // closes the overview into that booking
        // The booking arrives by way of the event loop, so it is waited for, as is the end of the
        // dialog.
        QTRY_COMPARE(starter->selectedBooking(), QStringLiteral("b1"));
        QTRY_VERIFY(d.isNull());
        QVERIFY(!QorServices::DarkenWidget::isOn(&w));
        // Resets the global pointer while the window is still alive; otherwise it would point to a
        // destroyed object.
        rs_setCommonMainWindow(nullptr);
        QOR::BookingFactory::instance()->clear();
    }

    void titleAndFirstPageFollowTheServices_data()
    {
        QTest::addColumn<bool>("banking");
        QTest::addColumn<bool>("box");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("page");
        // The page numbers are those of the page stack: 0 for both kinds together, 1 for receipts,
        // 2 for bookings. setCurrentTab uses the same numbers.
        QTest::newRow("both") << true << true << "Übersicht der Belege und Buchungen" << 0;
        QTest::newRow("box only") << false << true << "Orvik Belegbox - Belegübersicht" << 1;
        QTest::newRow("banking only") << true << false << "Orvik Banking - Buchungsübersicht" << 2;
        // Without any service the dialog still opens, with title and page of the banking case;
        // noService() tells the two apart.
        QTest::newRow("neither") << false << false << "Orvik Banking - Buchungsübersicht" << 2;
    }
    void titleAndFirstPageFollowTheServices()
    {
        QFETCH(bool, banking);
        QFETCH(bool, box);
        Fixture f(banking, box);
        f.store({booking("b1", "Kirche", "Kirchgeld", "-60.00", "3010000"), receipt("r1", {2019})});
        QVERIFY(f.open());
        QFETCH(QString, title);
        QFETCH(int, page);
        QCOMPARE(f.dialog->windowTitle(), title);
        QCOMPARE(f.page()->pageStack()->currentIndex(), page);
        // Switching tabs makes sense only with both services. isVisibleTo asks for the state
        // relative to the given ancestor, so it does not depend on whether that ancestor is itself
        // on screen.
        QCOMPARE(f.page()->toolbar()->tabControl()->isVisibleTo(f.page()), banking && box);
        QCOMPARE(f.page()->noService(), !banking && !box);
        QCOMPARE(f.page()->toolbar()->yearCombo()->isVisibleTo(f.page()), banking || box);
        // The zoom slider and the dialogs button only with the receipt box alone and receipts.
        QCOMPARE(f.dialog->dialogsButton()->isVisibleTo(f.dialog), box && !banking);
    }

    // The navigation lists groups and categories only; a group with nothing to show under the
    // search is hidden and comes back when the search is cleared.
    void navigationShowsCategoriesAndHidesEmptyGroups()
    {
        Fixture f(true, true);
        f.store({booking("b1", "Kirche", "Kirchgeld", "-60.00", "3010000"), receipt("r1", {2019})});
        QVERIFY(f.open());
        // Only the combined page is checked, which is the first one shown when both services are
        // on.
        QOR::BookingOverviewNavigation* nav = f.page()->combinedPage()->navigation();
        const QAbstractItemModel* shown = nav->tree()->model();
        QStringList types;
        std::function<void(const QModelIndex&)> walkRows = [&](const QModelIndex& parent) {
            for (int r = 0; r < shown->rowCount(parent); ++r) {
                const QModelIndex i = shown->index(r, 0, parent);
                types << QString::number(int(i.data(QOR::TypeRole).value<QOR::ItemData::Type>()));
                walkRows(i);
            }
        };
        walkRows(QModelIndex());
        // Guards the next check: for an empty list the count of category rows would equal the size
        // as well, 0 and 0.
        QVERIFY(types.size() > 4);
        QCOMPARE(types.count(QString::number(int(QOR::ItemData::CategoryData))), types.size());
        // Tells whether the group with this id is out of sight. A group that is missing from the
        // model counts as hidden too.
        const auto hidden = [&](const QString& id) {
            for (int r = 0; r < shown->rowCount(); ++r)
                if (shown->index(r, 0).data(QOR::CategoryIdRole).toString() == id)
                    return nav->tree()->isRowHidden(r, QModelIndex());
            return true;
        };
        QVERIFY(!hidden(QOR::TaxCategory_UngepruefteBelege));
        // r1 is unchecked, so its group has something to show at first. The search word occurs
        // only in b1, which hides that group and keeps the one with all bookings.
        f.page()->toolbar()->setSearchText("Kirchgeld");
        QVERIFY(hidden(QOR::TaxCategory_UngepruefteBelege));
        QVERIFY(!hidden(QOR::TaxCategory_AlleBuchungen));
        f.page()->toolbar()->setSearchText(QString());
        QVERIFY(!hidden(QOR::TaxCategory_UngepruefteBelege));
    }

    // The receipts page is filled when it is first shown, with the receipts of its category.
    void receiptsPageListsItsReceiptsWhenShown()
    {
        Fixture f(true, true);
        f.store({booking("b1", "Kirche", "Kirchgeld", "-60.00", "3010000"), receipt("r1", {2019}), receipt("r2", {2019})});
        QVERIFY(f.open());
        QOR::DocumentsPage* docs = f.page()->documentsPage();
        QCOMPARE(f.page()->pageStack()->currentIndex(), 0);
        // Switches from the combined page, so the receipts page is shown for the first time here.
        f.page()->toolbar()->setCurrentTab(1);
        QCOMPARE(f.page()->pageStack()->currentWidget(), docs);
        QVERIFY(docs->isVisible());
        QStringList ids;
        for (const BoxItem& b : docs->frame()->bookings())
            ids << b.getID();
        // Sorted, because the order in the frame is not what is tested.
        ids.sort();
        QCOMPARE(ids, (QStringList{"r1", "r2"}));
    }

    void yearComboListsOnlyYearsWithItems()
    {
        Fixture f;
        // Leaves a gap at 2018: a combo filled with the whole range from first to last year would
        // have three entries instead of two.
        f.store({dated(booking("b1", "A", "a", "-1.00", "3010000"), 2017),
                 dated(booking("b2", "B", "b", "-2.00", "3010000"), 2019)});
        QVERIFY(f.open());
        QOR::ComboBox* years = f.page()->toolbar()->yearCombo();
        QStringList entries;
        for (int i = 0; i < years->count(); ++i)
            entries << years->itemText(i);
        QCOMPARE(entries, (QStringList{"Jahr 2017", "Jahr 2019"}));
        // The tax year of the case is selected at first, not the first entry.
        QCOMPARE(years->currentData().toInt(), 2019);
        QSignalSpy changed(f.page(), &QOR::BookingOverviewMainpage::yearChanged);
        years->setCurrentIndex(0);
        // One change of the combo has to give exactly one signal; a second one would mean the year
        // is handled twice.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(f.page()->year(), 2017);
        QCOMPARE(bookingIdsOf(*f.current()), QStringList{"b1"});
    }

    void tabChangeKeepsFiltersAndClearsTheSearch()
    {
        Fixture f(true, true);
        f.store({booking("b1", "Kirche", "Kirchgeld", "-60.00", "3010000"), receipt("r1", {2019})});
        QVERIFY(f.open());
        QOR::BookingOverviewToolbar* bar = f.page()->toolbar();
        bar->setSearchText("Kirche");
        // The filter values as the tests here show them: 0 for used items only, 1 for items not
        // used, 2 for no filter.
        bar->setFilterType(1);
        bar->setSorting(BookingOverviewFilterModel::Amount, Qt::AscendingOrder);
        // Kept to show below that the other tab works with a model of its own. Filter and sorting
        // therefore have to be carried over to it.
        BookingOverviewFilterModel* before = f.current();
        QCOMPARE(before->assignedFilter(), 1);
        bar->setCurrentTab(2);
        QCOMPARE(f.page()->pageStack()->currentIndex(), 2);
        BookingOverviewFilterModel* after = f.current();
        QVERIFY(after != before);
        QCOMPARE(after->assignedFilter(), 1);
        QCOMPARE(after->sortingOption(), BookingOverviewFilterModel::Amount);
        QCOMPARE(after->sortingOrder(), Qt::AscendingOrder);
        QCOMPARE(bar->searchText(), QString());
        // The search has to be gone from the new model too, not just from the input field;
        // otherwise rows would be missing with no visible reason.
        QVERIFY(after->filterRegExp().pattern().isEmpty());
        QCOMPARE(bar->filterInfoLabel()->text(), QStringLiteral("Filter aktiv: Nur nicht verwendete zeigen"));
    }

    void rebuildKeepsTabGroupingSearchSortAndFilter()
    {
        Fixture f(true, true);
        f.store({booking("b1", "Kirche", "Kirchgeld", "-60.00", "3010000"), receipt("r1", {2019})});
        QVERIFY(f.open());
        QOR::BookingOverviewMainpage* old = f.page();
        // The state is set on the page itself, away from its defaults where possible, because the
        // rebuild has to read it there and hand it to the new page.
        old->setCurrentTab(2);
        old->setTrennung(true);
        old->setSearchText("Kirche");
        old->setSorting(BookingOverviewFilterModel::CategoryName, Qt::AscendingOrder);
        old->setFilterType(0);
        // Watches the old page: rebuild deletes it before it returns, so old must not be used
        // afterwards and the page is fetched again.
        QPointer<QOR::BookingOverviewMainpage> gone(old);
        f.dialog->rebuild();
        QVERIFY(gone.isNull());
        QOR::BookingOverviewMainpage* now = f.page();
        QCOMPARE(now->currentTab(), 2);
        QVERIFY(now->getrennt());
        QCOMPARE(now->searchText(), QStringLiteral("Kirche"));
        QCOMPARE(now->sortOption(), BookingOverviewFilterModel::CategoryName);
        QCOMPARE(now->sortOrder(), Qt::AscendingOrder);
        // The model has to agree with the new page; a page that merely remembers the values
        // without applying them would fail here.
        QCOMPARE(f.current()->assignedFilter(), 0);
        QCOMPARE(f.current()->sortingOption(), BookingOverviewFilterModel::CategoryName);
    }

    void filterAndSortMenusChangeListAndInfoLine()
    {
        Fixture f;
        f.store({booking("b1", "Kirche", "Kirchgeld", "-60.00", "3010000"),
                 booking("b2", "Vermieter", "Miete", "-800.00", "4030000")});
        QVERIFY(f.open());
        QOR::BookingOverviewToolbar* bar = f.page()->toolbar();
        testkit::InteractionScript script;
        // The menu entry is chosen by its text. It has to be queued before the click, because the
        // menu is answered while the click is still being handled.
        script.answerButton(QStringLiteral("Nur verwendete zeigen"));
        QTest::mouseClick(bar->filterButton(), Qt::LeftButton);
        QCOMPARE(script.last().kind, QorServices::Question::Menu);
        QCOMPARE(f.current()->assignedFilter(), 0);
        QCOMPARE(bookingIdsOf(*f.current()), QStringList());   // nothing is used in the return yet
        QVERIFY(bar->filterInfoBar()->isVisibleTo(bar));
        QCOMPARE(bar->filterInfoLabel()->text(), QStringLiteral("Filter aktiv: Nur verwendete zeigen"));
        // The tooltip is rich text in which each setting has a paragraph of its own, hence the
        // tags in the comparison.
        QVERIFY(bar->filterButton()->toolTip().contains("<p>Nur verwendete</p>"));

        script.answerButton(QStringLiteral("Betrag aufsteigend"));
        QTest::mouseClick(bar->sortButton(), Qt::LeftButton);
        QCOMPARE(f.current()->sortingOption(), BookingOverviewFilterModel::Amount);
        QCOMPARE(f.current()->sortingOrder(), Qt::AscendingOrder);
        QVERIFY(bar->sortButton()->toolTip().contains("Betrag aufsteigend"));
        QVERIFY(!script.last().buttons.contains("Belege und Buchungen gemischt auflisten"));   // one service only

        // The search text is shown as typed: quotes and markup once, never as entities or tags.
        QCOMPARE(bar->filterInfoLabel()->textFormat(), Qt::PlainText);
        bar->setSearchText("<b>Miete</b> & \"Nebenkosten\"");
        QCOMPARE(bar->filterInfoLabel()->text(),
                 QStringLiteral("Suchergebnisse für \"<b>Miete</b> & \"Nebenkosten\"\" (Filter aktiv: Nur verwendete zeigen)"));
        bar->setSearchText("Miete");
        QCOMPARE(bar->filterInfoLabel()->text(),
                 QStringLiteral("Suchergebnisse für \"Miete\" (Filter aktiv: Nur verwendete zeigen)"));
        // Closing the info bar resets both parts it shows: the filter goes from 0 back to 2 and
        // the search text is emptied.
        QTest::mouseClick(bar->findChild<QWidget*>("FilterInfoWidgetClose"), Qt::LeftButton);
        QCOMPARE(f.current()->assignedFilter(), 2);
        QCOMPARE(bar->searchText(), QString());
        QVERIFY(!bar->filterInfoBar()->isVisibleTo(bar));
        QCOMPARE(script.unexpected(), 0);
    }

    void returnAndEnterDoNotCloseAndAnOpenEditKeepsTheDialog()
    {
        // With the box alone the receipts page is the first page, and it holds the frame in which
        // a receipt can be edited.
        Fixture f(false, true);
        f.store({receipt("r1", {2019})});
        QVERIFY(f.open());
        // QDialog normally passes these two keys to its default button, which could close the
        // overview in the middle of an input.
        QTest::keyClick(f.dialog, Qt::Key_Return);
        QTest::keyClick(f.dialog, Qt::Key_Enter);
        QVERIFY(f.dialog->isVisible());
        QOR::DocumentsPage* docs = f.page()->documentsPage();
        QCOMPARE(f.page()->pageStack()->currentWidget(), docs);
        testkit::InteractionScript script;
        // Edit mode needs a selected receipt, so the selection comes first.
        docs->frame()->selectFirstWidget();
        docs->frame()->setEditMode(true);
        QVERIFY(docs->frame()->isEditMode());
        // An empty person cannot be stored. The first reject therefore shows the message and
        // leaves the dialog open.
        docs->frame()->personEdit()->clear();
        script.answerButton(0);
        f.dialog->reject();
        QVERIFY(f.dialog->isVisible());
        QCOMPARE(script.last().text, QStringLiteral("Bitte geben Sie einen Empfänger oder Absender ein."));
        docs->frame()->personEdit()->setText("Baumarkt");
        // The same call as before now succeeds, because the edit can be stored; closing stores it
        // first.
        f.dialog->reject();
        QVERIFY(!f.dialog->isVisible());
        // The edited person went into the case.
        QTRY_COMPARE(stored("r1").getPerson(), QStringLiteral("Baumarkt"));
    }

    void setupRequestsAndClosingIntoABooking()
    {
        Fixture f;
        QVERIFY(f.open());
        QSignalSpy rebuild(f.dialog.data(), &BankingOverview::rebuildRequest);
        // All starts no setup, Booking starts the one for banking, yet both ask for a rebuild: one
        // recorded call and two signals.
        f.dialog->onShowBankingSetupRequest(BoxItem::All);
        f.dialog->onShowBankingSetupRequest(BoxItem::Booking);
        QCOMPARE(f.main.calls, QStringList{"banking 1"});
        QCOMPARE(rebuild.size(), 2);
        // A wizard that closes the overview: nothing more is emitted on it, it goes later.
        f.main.onBoxSetup = [&f] { BankingOverview::closeIfOpen(f.dialog); };
        f.dialog->onShowBankingSetupRequest(BoxItem::Receipt);
        // Still 2, since the dialog was closed during the setup and must not ask for a rebuild any
        // more.
        QCOMPARE(rebuild.size(), 2);
        // The request handler was still running when the setup closed the dialog, so the object
        // may only be deleted later, from the event loop.
        QVERIFY(!f.dialog.isNull());
        QTRY_VERIFY(f.dialog.isNull());
    }

    void closingIntoABookingNamesIt()
    {
        Fixture f;
        f.store({booking("b1", "Kirche", "Kirchgeld", "-60.00", "3010000")});
        QVERIFY(f.open());
        QSignalSpy into(f.dialog.data(), &BankingOverview::closeFromBooking);
        // An empty id means closing without a booking: the dialog goes away, but closeFromBooking
        // is not sent.
        emit f.page()->onClose(QString());
        QCOMPARE(into.size(), 0);
        QVERIFY(!f.dialog->isVisible());
        // No event loop has run since the close, so the object still exists and can be shown again
        // for the second case.
        f.dialog->show();
        emit f.page()->onClose("b1");
        QCOMPARE(into.size(), 1);
        QCOMPARE(into.first().first().toString(), QStringLiteral("b1"));
    }

    // Bookings of the file importers (their own source values, one or twenty at once, and those the
    // shipped bank reader makes) change locally, without the cloud, and are kept with the case.
    void importedBookingsChangeLocallyAndSurviveTheCaseFile_data()
    {
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("fromReader");
        QTest::newRow("CSV, one") << QStringList{"CSV"} << 1 << false;
        QTest::newRow("QIF, twenty") << QStringList{"QIF"} << 20 << false;
        QTest::newRow("FDX4 and CSV mixed") << QStringList{"FDX4", "CSV"} << 4 << false;
        QTest::newRow("shipped bank reader, twenty") << QStringList{} << 20 << true;
    }
    void importedBookingsChangeLocallyAndSurviveTheCaseFile()
    {
        QFETCH(QStringList, sources);
        QFETCH(int, count);
        QFETCH(bool, fromReader);
        Fixture f;
        // Logged out on purpose: a change that went to the cloud would have to ask for a login and
        // so show up as an additional question.
        testkit::LocalCloud cloud("anna@example.de", "pw", false);
        QList<BoxItem> items;
        if (fromReader) {
            QByteArray csv = "Buchungstag;Betrag;Empfänger;Verwendungszweck\n";
            // The lines are all alike, so the size check below also shows that the reader does not
            // drop repeated entries.
            for (int i = 0; i < count; ++i)
                csv += QByteArray("03.01.2019;-3,20;Bäckerei;Brötchen\n");
            const QString path = f.home.path() + "/bank.csv";
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(csv) == csv.size());
            file.close();
            QOR::BookingAccount account;
            QVERIFY(CSVWizzardDlg::readFile(path, items, account, nullptr));
            QCOMPARE(items.size(), count);
            QCOMPARE(items.first().getSource(), QStringLiteral("CSV"));
            int c1, c2, c3;
            // The account comes from the reader as well, so these bookings do not depend on the
            // account of the fixture.
            QVERIFY(f.plugin->setBookingsFromCSV(account, items, c1, c2, c3));
        } else {
            for (int i = 0; i < count; ++i) {
                const QString id = QStringLiteral("i%1").arg(i);
                // Goes round the list of sources: with two sources and four bookings the result is
                // FDX4, CSV, FDX4, CSV.
                items << booking(id, "Stadtwerke", "Strom", "-40.00", "4040000", sources.at(i % sources.size()));
            }
            f.store(items);
        }
        QVERIFY(f.open());
        // The page is given the stored copies, as they are what the overview works with after
        // opening.
        QList<BoxItem> chosen;
        for (const BoxItem& b : items)
            chosen << stored(b.getID());
        testkit::InteractionScript script;
        script.answerDialog(choose("4030000"));
        emit f.page()->onCategoryChange(chosen.first().getCategory(), chosen);
        QCOMPARE(script.asked().size(), 1);   // only the category dialog: no login
        for (const BoxItem& b : items)
            QCOMPARE(stored(b.getID()).getCategory(), QStringLiteral("4030000"));
        // Imported bookings do not count for the learning feedback.
        QCOMPARE(rsOptionsGlobal::getInstance()->getOptionInt("CountBookingCategorieChange", "Private"), 0);

        const QString path = f.home.path() + "/fall.tl20";
        QCOMPARE(DateiFabrik::save(path, ProjektIndex::activeIndex()), DB_ERROR(0));
        // Drops the open case, so that the categories checked at the end can come only from the
        // saved file.
        ProjektIndex::resetAll();
        const ProjektIndex loaded = ProjektIndex::neu();
        QCOMPARE(DateiFabrik::load(path, loaded, VORJAHRESDATEN_NEIN, nullptr, 0), DB_ERROR(0));
        // stored() reads through the factory from the active case, so the loaded one has to be
        // made active first.
        ProjektIndex::setActiveIndex(loaded);
        for (const BoxItem& b : items)
            QCOMPARE(stored(b.getID()).getCategory(), QStringLiteral("4030000"));
    }

    void cloudBookingsChangeItemByItemAndEveryOneIsStored()
    {
        Fixture f;
        // The default cloud is logged in, so no login question comes between the category dialog
        // and the change.
        testkit::LocalCloud cloud;
        const QList<BoxItem> items{booking("b1", "Kirche", "Kirchgeld", "-60.00", "3010000"),
                                   booking("b2", "Vermieter", "Miete", "-800.00", "3010000")};
        // Cloud and case start with the same items; the change has to arrive on both sides.
        cloud.putItems(BoxItem::Booking, items);
        f.store(items);
        QVERIFY(f.open());
        QOR::BookingOverviewMainpage* before = f.page();
        testkit::InteractionScript script;
        script.answerDialog(choose("4030000"));
        emit f.page()->onCategoryChange("3010000", {stored("b1"), stored("b2")});
        for (const BoxItem& b : cloud.items(BoxItem::Booking))
            QCOMPARE(b.getCategory(), QStringLiteral("4030000"));
        QCOMPARE(stored("b1").getCategory(), QStringLiteral("4030000"));
        QCOMPARE(stored("b2").getCategory(), QStringLiteral("4030000"));
        // Two bookings were changed in one go, but the counter rises by one: it counts changes
        // made by the user, not bookings.
        QCOMPARE(rsOptionsGlobal::getInstance()->getOptionInt("CountBookingCategorieChange", "Private"), 1);
        // The rebuild comes later through the event loop. Until then page() still returns the old
        // page.
        QTRY_VERIFY(f.page() != before);   // rebuilt after the change
        QCOMPARE(script.unexpected(), 0);
    }

    void aCloudErrorKeepsWhatWasChanged()
    {
        Fixture f;
        testkit::LocalCloud cloud;
        cloud.putItems(BoxItem::Booking, {booking("b1", "Kirche", "Kirchgeld", "-60.00", "3010000")});
        // b2 is not in the cloud: its change fails there.
        f.store({booking("b1", "Kirche", "Kirchgeld", "-60.00", "3010000"),
                 booking("b2", "Vermieter", "Miete", "-800.00", "3010000")});
        QVERIFY(f.open());
        testkit::InteractionScript script;
        // The first answer goes to the category dialog, the second to the error message that
        // follows the failed item.
        script.answerDialog(choose("4030000")).answerButton(0);
        emit f.page()->onCategoryChange("3010000", {stored("b1"), stored("b2")});
        // The items are changed one after the other, so b1 is already done when b2 fails, and its
        // new category is kept in the cloud and the case alike.
        QCOMPARE(stored("b1").getCategory(), QStringLiteral("4030000"));
        QCOMPARE(stored("b2").getCategory(), QStringLiteral("3010000"));
        // The expected message is that of an unknown item; its text is shown without surrounding
        // white space, hence the trimmed() below.
        const rsCloudAccessManager::Error e = rsCloudAccessManager::Error::fromType(rsCloudAccessManager::Error::NotFound);
        QCOMPARE(script.last().title, e.title());
        QCOMPARE(script.last().text, e.text().trimmed());
    }

    void receiptWithASignChangeSendsTheAmount()
    {
        Fixture f(false, true);
        testkit::LocalCloud cloud;
        BoxItem r = receipt("r1", {2019});   // an expense of -19.99 in "Arbeitsmittel"
        cloud.putItems(BoxItem::Receipt, {r});
        f.store({r});
        QVERIFY(f.open());
        testkit::InteractionScript script;
        // The choice turns an expense into income, so the amount has to change its sign with the
        // category: -1999 cents become 1999.
        script.answerDialog(choose("7040000"));   // income: "Mieteinnahmen"
        emit f.page()->onCategoryChange("1020256", {stored("r1")});
        const BoxItem inCloud = cloud.items(BoxItem::Receipt).value(0);
        QCOMPARE(inCloud.getCategory(), QStringLiteral("7040000"));
        // The amount has to be sent along with the category; otherwise the cloud would keep -1999
        // while the case holds 1999.
        QCOMPARE(inCloud.getAmount().getCent(), 1999);
        QCOMPARE(stored("r1").getCategory(), QStringLiteral("7040000"));
        QCOMPARE(stored("r1").getAmount().getCent(), 1999);
        // Receipts do not count for the learning feedback.
        QCOMPARE(rsOptionsGlobal::getInstance()->getOptionInt("CountBookingCategorieChange", "Private"), 0);
    }

    void refusedChanges_data()
    {
        QTest::addColumn<bool>("sample");
        QTest::addColumn<QString>("title");
        QTest::newRow("sample case") << true << "Änderung der Kategorie nicht möglich";
        QTest::newRow("no login") << false << "Mit Ihrem Zelm-Konto anmelden";
    }
    void refusedChanges()
    {
        QFETCH(bool, sample);
        Fixture f;
        testkit::LocalCloud cloud("anna@example.de", "pw", false);
        f.store({booking("b1", "Kirche", "Kirchgeld", "-60.00", "3010000")});
        // Written in both rows, so the second one does not depend on what the first one left
        // behind.
        rsOptionsGlobal::getInstance()->updateOptionData("Musterfall", "FileProperties", sample);
        QVERIFY(f.open());
        testkit::InteractionScript script;
        // Answers are taken in order, so the one that closes the login offer has to be queued
        // before the button. The sample case is refused without an offer.
        if (!sample)
            script.answerClose();   // the login offer
        script.answerButton(0);
        emit f.page()->onCategoryChange("3010000", {stored("b1")});
        QFETCH(QString, title);
        QCOMPARE(script.last().title, title);
        // Refused means that the case keeps its old category too, not only the cloud.
        QCOMPARE(stored("b1").getCategory(), QStringLiteral("3010000"));
        QCOMPARE(script.unexpected(), 0);
        rsOptionsGlobal::getInstance()->updateOptionData("Musterfall", "FileProperties", false);
    }

    void theLearningFeedbackIsAskedAtTenAndThirty_data()
    {
        // The counter before the change. The change adds one, so 9 leads to the tenth change and
        // 29 to the thirtieth.
        QTest::addColumn<int>("before");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("yes");
        QTest::newRow("10, no") << 9 << true << false;
        QTest::newRow("30, yes") << 29 << true << true;
        // 10 becomes 11: the question belongs to the exact number and is not repeated once it has
        // been passed.
        QTest::newRow("11") << 10 << false << false;
        QTest::newRow("31") << 30 << false << false;
    }
    void theLearningFeedbackIsAskedAtTenAndThirty()
    {
        QFETCH(int, before);
        QFETCH(bool, asked);
        QFETCH(bool, yes);
        Fixture f;
        testkit::LocalCloud cloud;
        // Starts as declined, so that only the answer "Ja" can lead to AGREED below.
        cloud.setStatus(0, 0, 0, 0, 24, "DECLINED");
        cloud.putItems(BoxItem::Booking, {booking("b1", "Kirche", "Kirchgeld", "-60.00", "3010000")});
        f.store({booking("b1", "Kirche", "Kirchgeld", "-60.00", "3010000")});
        // Set before the dialog opens, which saves making nine or twenty-nine changes first.
        rsOptionsGlobal::getInstance()->updateOptionData("CountBookingCategorieChange", "Private", before);
        QVERIFY(f.open());
        testkit::InteractionScript script;
        script.answerDialog(choose("4030000"));
        if (asked)
            script.answerButton(yes ? QStringLiteral("Ja") : QStringLiteral("Nein"));
        emit f.page()->onCategoryChange("3010000", {stored("b1")});
        // The counter rises in every row, whether the question is asked or not and whatever the
        // answer is.
        QCOMPARE(rsOptionsGlobal::getInstance()->getOptionInt("CountBookingCategorieChange", "Private"), before + 1);
        // The category dialog is always the first question; the feedback, where it is due, comes
        // second.
        QCOMPARE(script.asked().size(), asked ? 2 : 1);
        if (asked)
            QCOMPARE(script.last().title, QStringLiteral("Analyse & Verbesserungen"));
        QCOMPARE(rsCloudAccessManager::getInstance()->getDesLernfeedbackStatus(),
                 yes ? QStringLiteral("AGREED") : QStringLiteral("DECLINED"));
    }
};

QTEST_MAIN(TstBankingOverview)
#include "tst_bankingoverview.moc"
