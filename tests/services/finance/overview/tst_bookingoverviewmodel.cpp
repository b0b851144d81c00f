/*
 * Builds overview models from hand-made records and a category tree, then checks the resulting
 * nodes, their data roles, writes through setData() and the booking lists per node. One record
 * shows up in several places, under a category node and in the group's own list, so the helpers
 * search a group for it by id. The _data functions supply the rows for the test of the same name,
 * and the shared object is dropped after each row so that no state passes to the next.
 */
#include "overviewfixtures.h"
#include "kgui20/bookings/bookingoverviewshared.h"
#include "testkit/testkit.h"
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace overviewfixtures;
using QOR::BookingOverviewModel;

namespace {
// How many nodes below each group hold the box item with this id.
QMap<QString, int> holders(const BookingOverviewModel& m, const QString& id)
{
    QMap<QString, int> out;
    for (int g = 0; g < m.rowCount(); ++g) {
        const QModelIndex gi = m.index(g, 0);
        int n = 0;
        // The comparison yields a bool, so each matching node adds 1. The type is tested as well,
        // because only nodes of type BookingData stand for a record.
        walk(m, gi, [&](const QModelIndex& i) {
            n += i.data(QOR::TypeRole).value<ItemData::Type>() == ItemData::BookingData
                 && i.data(QOR::IdRole).toString() == id;
        });
        // Groups without a match are left out of the map, so an expected map names exactly the
        // groups that hold the item, and an empty one means it was placed nowhere.
        if (n)
            out.insert(gi.data(QOR::CategoryIdRole).toString(), n);
    }
    return out;
}
using Holders = QMap<QString, int>;
} // namespace

class TstBookingOverviewModel : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after every test function and every data row, so an instance created by
    // one test cannot reach the next.
    void cleanup() { QOR::BookingOverviewShared::destroy(); }

    void modelTester_data()
    {
        QTest::addColumn<QList<BoxItem>>("items");
        QTest::addColumn<QVector<BookingTaxCategory>>("categories");
        QTest::newRow("no records") << QList<BoxItem>() << tree();
        QTest::newRow("no categories") << QList<BoxItem>{booking("b1", "1010000")} << QVector<BookingTaxCategory>();
        QTest::newRow("deep tree") << QList<BoxItem>{booking("b1", "1020273"), booking("b2", "1020256"),
                                                     receipt("r1", "1020272"), receipt("r2", "1", true),
                                                     booking("b3", "0"), booking("b4", "1010000")}
                                   << tree();
    }
    void modelTester()
    {
        QFETCH(QList<BoxItem>, items);
        QFETCH(QVector<BookingTaxCategory>, categories);
        BookingOverviewModel m(records(items), categories);
        // Attached before the two updates, so the signals of both rebuilds are checked too. In
        // Fatal mode a broken model rule ends the run at once instead of only being logged.
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
        m.updateModel(records(items), categories);
        // The second update drops the first record, so a shrinking model is covered as well as a
        // rebuild with the same data.
        m.updateModel(records(items.mid(1)), categories);
        // Records and categories are both needed: if either is empty the model has no groups at
        // all, otherwise it has its four groups even after the first record is gone.
        if (items.isEmpty() || categories.isEmpty())
            QCOMPARE(m.rowCount(), 0);
        else
            QCOMPARE(m.rowCount(), 4);
    }

    // Which groups hold an item, and how many of their nodes (the category node and the
    // group's own list).
    void placement_data()
    {
        const QString u = QOR::TaxCategory_UngepruefteBelege, a = QOR::TaxCategory_AlleBuchungen,
                      n = QOR::TaxCategory_NichtFuerMeineVezave, f = QOR::TaxCategory_FuerMeineVezave;
        QTest::addColumn<BoxItem>("item");
        QTest::addColumn<Holders>("expected");
        QTest::addColumn<bool>("logged");
        // Two nodes per group is the normal case. Every placed item is in the group of all
        // bookings; category "1" moves it from the group f to n, and a receipt that is not yet
        // checked is held by u in addition.
        QTest::newRow("booking") << booking("x", "1010000") << Holders{{a, 2}, {f, 2}} << false;
        QTest::newRow("unchecked receipt") << receipt("x", "1010000") << Holders{{u, 2}, {a, 2}, {f, 2}} << false;
        QTest::newRow("checked receipt") << receipt("x", "1010000", true) << Holders{{a, 2}, {f, 2}} << false;
        QTest::newRow("not tax relevant") << booking("x", "1") << Holders{{a, 2}, {n, 2}} << false;
        QTest::newRow("receipt not relevant") << receipt("x", "1") << Holders{{u, 2}, {a, 2}, {n, 2}} << false;
        // Category "0" is a regular value: the item still belongs to f and nothing is logged,
        // unlike the two rows below whose categories the tree does not place.
        QTest::newRow("not categorised") << booking("x", "0") << Holders{{a, 2}, {f, 2}} << false;
        QTest::newRow("new receipt not categorised") << receipt("x", "0") << Holders{{u, 2}, {a, 2}, {f, 2}} << false;
        QTest::newRow("deepest category") << booking("x", "1020273") << Holders{{a, 2}, {f, 2}} << false;
        // A category the tree does not place is counted under "Ohne Kategorie", and logged.
        QTest::newRow("top-level category") << booking("x", "1000000") << Holders{{a, 2}, {f, 2}} << true;
        QTest::newRow("unknown category") << booking("x", "4711000") << Holders{{a, 2}, {f, 2}} << true;
        // The id is set to a null string and the type set again afterwards, so the missing id is
        // the only thing that sets this record apart. It must be dropped and logged.
        BoxItem noId = booking("", "1010000");
        noId.setID(QString());
        noId.setType(BoxItem::Booking);
        QTest::newRow("no id") << noId << Holders() << true;
    }
    void placement()
    {
        QFETCH(BoxItem, item);
        QFETCH(Holders, expected);
        QFETCH(bool, logged);
        testkit::TempHome home;
        // Only the growth of the log counts, so lines written before the model is built do not
        // matter.
        const int before = testkit::logLines().size();
        // The second record keeps the model from being empty where "x" is rejected. It causes no
        // log line itself, as the rows that expect none show, so a new line must come from "x".
        BookingOverviewModel m(records({item, booking("other", "1010000")}), tree());
        QCOMPARE(holders(m, item.getID()), expected);
        QCOMPARE(testkit::logLines().size() > before, logged);
    }

    void levelsAndCounts()
    {
        BookingOverviewModel m(records({booking("b1", "1010000"), booking("b2", "1020273"), receipt("r1", "1020256"),
                                        booking("b3", "1")}),
                               tree());
        const QModelIndex fuer = group(m, QOR::TaxCategory_FuerMeineVezave);
        const QModelIndex alle = group(m, QOR::TaxCategory_AlleBuchungen);
        QCOMPARE(fuer.data(QOR::LevelRole).toInt(), 0);
        // The count is per record, not per node: placement() finds each record on two nodes of a
        // group, yet four records give 4. The group below has 3 because b3 carries category "1".
        QCOMPARE(alle.data(QOR::BookingCountRole).toInt(), 4);
        QCOMPARE(fuer.data(QOR::BookingCountRole).toInt(), 3);
        // Not the order of the input, where b2 comes before r1: r1 with 1020256 is listed ahead of
        // b2 with 1020273.
        QCOMPARE(bookingIds(m, fuer), (QStringList{"b1", "r1", "b2"}));
        QCOMPARE(bookingIds(m, alle), (QStringList{"b1", "r1", "b2", "b3"}));
        QCOMPARE(m.rowCount(group(m, QOR::TaxCategory_UngepruefteBelege)), 5);   // four categories, one receipt

        // A level-1 node holds the bookings of the categories below it; these become empty
        // level-2 nodes beside them.
        const QModelIndex werbung = child(m, fuer, "Werbungskosten");
        QCOMPARE(werbung.data(QOR::LevelRole).toInt(), 1);
        QCOMPARE(bookingIds(m, werbung), (QStringList{"r1", "b2"}));
        QStringList sub;
        // Bookings and categories are mixed among the children, and both must be at level 2. Only
        // the category nodes are collected, and they must have no children, since their bookings
        // sit beside them.
        for (int r = 0; r < m.rowCount(werbung); ++r) {
            const QModelIndex i = m.index(r, 0, werbung);
            QCOMPARE(i.data(QOR::LevelRole).toInt(), 2);
            if (i.data(QOR::TypeRole).value<ItemData::Type>() == ItemData::CategoryData) {
                sub << i.data(QOR::CategoryNameRole).toString();
                QCOMPARE(m.rowCount(i), 0);
            }
        }
        QCOMPARE(sub, (QStringList{"Arbeitsmittel", "Bücher", "Fachbücher"}));
        QCOMPARE(m.index(0, 0, fuer).data(QOR::LevelRole).toInt(), 1);
        // The booking under its category carries that category; the group's copy keeps the record's.
        const QModelIndex b2 = m.index(m.rowCount(werbung) - 1, 0, werbung);
        // The three empty categories are followed by r1 and b2, which makes five rows, so the last
        // one, row 4, is b2.
        QCOMPARE(m.record(b2)->category.getId(), QStringLiteral("1020273"));
    }

    void roles()
    {
        BoxItem b = booking("b1", "1010000", "-1234.50", "Stadtwerke");
        // The "%1" is there on purpose: if the text were put together with chained QString::arg()
        // calls, a later call would replace it. The role must return the IBAN unchanged.
        b.setIBAN("DE%1 02");
        b.setPurpose({"Abschlag", "Juni"});
        BookingOverviewModel m(records({b}), tree());
        const QModelIndex i = bookingRow(m, group(m, QOR::TaxCategory_AlleBuchungen), "b1");
        QVERIFY(i.isValid());
        // The standard roles for text, tooltip and user data stay empty; only the size hint is
        // served, with a fixed height of 30 and no width.
        QVERIFY(!i.data(Qt::DisplayRole).isValid());
        QVERIFY(!i.data(Qt::ToolTipRole).isValid());
        QVERIFY(!i.data(Qt::UserRole).isValid());
        QCOMPARE(i.data(Qt::SizeHintRole).toSize(), QSize(-1, 30));
        QCOMPARE(i.data(QOR::AmountTextRole).toString(), QStringLiteral("-1.234,50"));
        // The amount is held in whole cents, so -1234.50 reads as -123450 here, while the text
        // role above formats it the German way.
        QCOMPARE(i.data(QOR::AmountRole).value<EuroType>().getCent(), -123450);
        QCOMPARE(i.data(QOR::DateTextRole).toString(), QStringLiteral("14.06.2019"));
        QCOMPARE(i.data(QOR::DateTimeRole).toDateTime().date(), QDate(2019, 6, 14));
        QCOMPARE(i.data(QOR::IbanBicRole).toString(), QStringLiteral("DE%1 02 / "));
        // The purpose lines are joined without a separator.
        QCOMPARE(i.data(QOR::PurposeRole).toString(), QStringLiteral("AbschlagJuni"));
        QCOMPARE(i.data(QOR::BoxItemTypeRole).value<BoxItem::Type>(), BoxItem::Booking);
        QCOMPARE(i.data(QOR::BoxItemRole).value<BoxItem>(), b);
        // This role is for writing only; the result of such a write is read through
        // CategoryIdRole, as the rows of setData_data() do.
        QVERIFY(!i.data(QOR::ChangeCategoryRole).isValid());
        QCOMPARE(group(m, QOR::TaxCategory_AlleBuchungen).data(QOR::CategoryNameRole).toString(),
                 QStringLiteral("Alle Buchungen"));
    }

    void setData_data()
    {
        QTest::addColumn<int>("role");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("result");
        // A separate role for reading back is needed because a category is written through one
        // role and read through another, and because refused writes are checked on a role that
        // must keep its value.
        QTest::addColumn<int>("readRole");
        QTest::addColumn<QVariant>("readBack");
        // The open state is stored, yet setData() returns false and dataChangedBooking stays
        // silent, so a false result does not by itself mean that nothing changed.
        QTest::newRow("open") << int(QOR::OpenRole) << QVariant(true) << false << int(QOR::OpenRole) << QVariant(true);
        QTest::newRow("assigned") << int(QOR::AssignedRole) << QVariant(true) << true << int(QOR::AssignedRole)
                                  << QVariant(true);
        QTest::newRow("checked") << int(QOR::DocumentCheckedRole) << QVariant(true) << true
                                 << int(QOR::DocumentCheckedRole) << QVariant(true);
        // The value must be a list of exactly two entries, and the first becomes the category id.
        // With one or three entries the write is refused and the id stays 1010000.
        QTest::newRow("category") << int(QOR::ChangeCategoryRole) << QVariant(QStringList{"1", "Privat"}) << true
                                  << int(QOR::CategoryIdRole) << QVariant(QStringLiteral("1"));
        QTest::newRow("category, one entry") << int(QOR::ChangeCategoryRole) << QVariant(QStringList{"1"}) << false
                                             << int(QOR::CategoryIdRole) << QVariant(QStringLiteral("1010000"));
        QTest::newRow("category, three entries")
            << int(QOR::ChangeCategoryRole) << QVariant(QStringList{"1", "a", "b"}) << false << int(QOR::CategoryIdRole)
            << QVariant(QStringLiteral("1010000"));
        // An invalid QVariant is refused rather than converted to false.
        QTest::newRow("invalid value") << int(QOR::AssignedRole) << QVariant() << false << int(QOR::AssignedRole)
                                       << QVariant(false);
        QTest::newRow("edit role") << int(Qt::EditRole) << QVariant(true) << false << int(QOR::AssignedRole)
                                   << QVariant(false);
        QTest::newRow("user role") << int(Qt::UserRole) << QVariant(true) << false << int(QOR::AssignedRole)
                                   << QVariant(false);
        QTest::newRow("read-only role") << int(QOR::PersonRole) << QVariant("x") << false << int(QOR::PersonRole)
                                        << QVariant(QStringLiteral("Stadtwerke"));
    }
    void setData()
    {
        QFETCH(int, role);
        QFETCH(QVariant, value);
        QFETCH(bool, result);
        QFETCH(int, readRole);
        QFETCH(QVariant, readBack);
        BookingOverviewModel m(records({booking("b1", "1010000")}), tree());
        QSignalSpy changed(&m, &BookingOverviewModel::dataChangedBooking);
        // The standard signal is watched only to show that it stays silent, even for accepted
        // writes. Whoever needs to react to a change has to connect to dataChangedBooking.
        QSignalSpy dataChanged(&m, &QAbstractItemModel::dataChanged);
        const QModelIndex alle = group(m, QOR::TaxCategory_AlleBuchungen);
        const QModelIndex i = bookingRow(m, alle, "b1");
        QVERIFY(i.isValid());
        QCOMPARE(m.setData(i, value, role), result);
        QCOMPARE(changed.size(), result ? 1 : 0);
        // The item sent with the signal equals the one stored afterwards, so a receiver already
        // gets the new state.
        if (result)
            QCOMPARE(changed.at(0).at(0).value<BoxItem>(), i.data(QOR::BoxItemRole).value<BoxItem>());
        QCOMPARE(dataChanged.size(), 0);
        // The same plain index is read again after the write, so setData() must leave the tree in
        // place, even when the category changes.
        QCOMPARE(i.data(readRole), readBack);
        QVERIFY(!m.setData(QModelIndex(), value, role));
    }

    void bookingIndexesAreCachedPerBuild()
    {
        const QList<BoxItem> items{booking("b1", "1010000"), booking("b2", "1020273"), receipt("r1", "1020256")};
        BookingOverviewModel m(records(items), tree());
        QVERIFY(m.bookingIndexes(QModelIndex()).isEmpty());
        const QModelIndex alle = group(m, QOR::TaxCategory_AlleBuchungen);
        // Each record appears once, although the group holds it on two nodes.
        const QList<QPersistentModelIndex> once = m.bookingIndexes(alle);
        QStringList ids;
        for (const QPersistentModelIndex& p : once)
            ids << p.data(QOR::IdRole).toString();
        QCOMPARE(ids, (QStringList{"b1", "r1", "b2"}));
        QCOMPARE(m.bookingIndexes(alle), once);
        // Below a category node the walk descends: the level-1 node's own bookings.
        QCOMPARE(m.bookingIndexes(child(m, alle, "Werbungskosten")).size(), 2);

        // After a rebuild the group is looked up again, as the old index belongs to the former
        // tree. A list kept from the first build would still have three entries instead of one.
        m.updateModel(records(items.mid(0, 1)), tree());
        const QList<QPersistentModelIndex> after = m.bookingIndexes(group(m, QOR::TaxCategory_AlleBuchungen));
        QCOMPARE(after.size(), 1);
        QVERIFY(after.first().isValid());
    }

    void destructionClearsSharedModel()
    {
        auto* m = new BookingOverviewModel(records({booking("b1", "1010000")}), tree());
        QOR::BookingOverviewShared::instance()->setInitialModel(m);
        QCOMPARE(QOR::BookingOverviewShared::instance()->initialModel(), m);
        // The shared object does not own the model; the test deletes it. Afterwards it must return
        // null, or later callers would get a dangling pointer.
        delete m;
        QVERIFY(!QOR::BookingOverviewShared::instance()->initialModel());
    }
};

// The model needs no widgets, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TstBookingOverviewModel)
#include "tst_bookingoverviewmodel.moc"
