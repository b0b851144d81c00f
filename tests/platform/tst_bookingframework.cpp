#include "kcore20/bookings/bookingaccounts.h"
#include "kcore20/bookings/bookinghelper.h"
#include "kcore20/bookings/bookingplugin.h"
#include "kcore20/bookings/boxitem.h"
#include "kcore20/bookings/boxitemyearcontainer.h"
#include "kcore20/globalinst.h"
#include "testkit/testkit.h"
#include <QtTest>
#include <functional>

using QOR::BoxItem;

namespace {
BoxItem receipt(const QString& id, QVector<int> years)
{
    BoxItem b(QStringLiteral("{\"id\":\"%1\",\"type\":\"RECEIPT\",\"date\":\"2019-05-02\"}").arg(id), true);
    b.setTaxYears(years);
    return b;
}

void walk(const QVector<QOR::BookingTaxCategory>& nodes, int depth,
          const std::function<void(const QOR::BookingTaxCategory&, int)>& f)
{
    for (const QOR::BookingTaxCategory& c : nodes) {
        f(c, depth);
        walk(c.getSubCategories(), depth + 1, f);
    }
}
} // namespace

class TstBookingFramework : public QObject
{
    Q_OBJECT

private slots:
    void boxItemSurvivesJson()
    {
        BoxItem b(QStringLiteral("IMPORT"), QStringLiteral("b-1"), QStringLiteral("4030000"), QStringLiteral("01.03.2019"),
                  QStringLiteral("-1.234,56"), QStringLiteral("Hausverwaltung Müller"),
                  QStringLiteral("Miete März\nWohnung 3"), QStringLiteral("DE02120300000000202051"),
                  QStringLiteral("BYLADEM1001"));
        b.setDatapathes({QStringLiteral("N_[M]\\N0041_\\n41_Arbeitsmittel")});
        b.setDocuments({QOR::BoxDocument(QStringLiteral("d1"), QStringLiteral("Rechnung.pdf"), QStringLiteral("t/d1.png"))});
        b.setThumbnail("png-bytes");
        QList<BoxItem> read;
        QOR::ImportBoxItemError err = QOR::ImportBoxItemError::NoError;
        QVERIFY(BoxItem::fromJSON(BoxItem::toJSON({b}), read, err));
        QCOMPARE(read.size(), 1);
        const BoxItem& r = read.first();
        QCOMPARE(r.getType(), BoxItem::Booking);
        QCOMPARE(r.getAmount().getCent(), -123456LL);
        QCOMPARE(r.getDate(), QDate(2019, 3, 1));
        QCOMPARE(r.getPurpose(), (QStringList{QStringLiteral("Miete März"), QStringLiteral("Wohnung 3")}));
        QCOMPARE(r.getPerson(), QStringLiteral("Hausverwaltung Müller"));
        QCOMPARE(r.getDocuments().first().getThumbnailPath(), QStringLiteral("t/d1.png"));
        QVERIFY(r.getThumbnail().isEmpty());   // thumbnails never travel in the JSON
        QVERIFY(r == b);
    }

    void fromJsonRefuses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("error");
        QTest::newRow("nothing sent") << QString("  ") << 2;
        QTest::newRow("cut off") << QString("[{\"id\":\"a\",\"type\":\"BOOKING\"") << 1;
        QTest::newRow("no list") << QString("{\"foo\":1}") << 1;
        QTest::newRow("item without id") << QString("[{\"id\":\"a\",\"type\":\"BOOKING\"},{\"type\":\"BOOKING\"}]") << 3;
        QTest::newRow("item of no type") << QString("[{\"id\":\"a\"}]") << 3;
        QTest::newRow("not an object") << QString("[1]") << 3;
    }
    void fromJsonRefuses()
    {
        QFETCH(QString, text);
        QFETCH(int, error);
        QList<BoxItem> items{BoxItem(QStringLiteral("x"), QStringLiteral("y"))};
        QOR::ImportBoxItemError err = QOR::ImportBoxItemError::NoError;
        QVERIFY(!BoxItem::fromJSON(text, items, err));
        QCOMPARE(static_cast<int>(err), error);
        QVERIFY(items.isEmpty());
    }

    void unknownKindsFallBack()
    {
        QList<BoxItem> items;
        QOR::ImportBoxItemError err = QOR::ImportBoxItemError::NoError;
        QVERIFY(BoxItem::fromJSON(QStringLiteral("[{\"id\":\"a\",\"type\":\"RECEIPT\",\"documentClass\":4711,\"infoType\":-3},"
                                                 "{\"id\":\"b\",\"type\":\"RECEIPT\",\"documentClass\":3,\"infoType\":2}]"),
                                  items, err));
        QCOMPARE(items.size(), 2);
        QCOMPARE(int(items[0].getDocumentClass()), int(BoxItem::NoDocumentClass));
        QCOMPARE(int(items[0].getInfoBookingType()), int(QOR::InfoBoxItemType::Normal));
        QCOMPARE(int(items[1].getDocumentClass()), int(BoxItem::Statement));
        QCOMPARE(int(items[1].getInfoBookingType()), int(QOR::InfoBoxItemType::OtherYear));
    }

    void emptyListIsRead()
    {
        QList<BoxItem> items;
        QOR::ImportBoxItemError err = QOR::ImportBoxItemError::NoError;
        QVERIFY(BoxItem::fromJSON(QStringLiteral("{\"items\":[]}"), items, err));
        QCOMPARE(static_cast<int>(err), 0);
        QVERIFY(items.isEmpty());
    }

    void levels_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("level");
        QTest::newRow("1000000") << 1000000 << 1;
        QTest::newRow("1010000") << 1010000 << 2;
        QTest::newRow("2080256") << 2080256 << 3;
        QTest::newRow("16") << 16 << 4;
        QTest::newRow("4711") << 4711 << 5;
        QTest::newRow("0") << 0 << 1;
    }
    void levels()
    {
        QFETCH(int, id);
        QFETCH(int, level);
        QCOMPARE(QOR::BookingTaxCategory::levelOf(id), level);
    }

    // The shipped tree: seven-digit ids whose encoded level is their depth, German names.
    void categoryTreeIsConsistent()
    {
        testkit::TempHome home;
        QOR::BookingHelper::resetTaxCategoryTree();
        const auto tree = QOR::BookingHelper::taxCategoryTree();
        QVERIFY(tree.size() >= 6);
        int count = 0;
        walk(tree, 1, [&](const QOR::BookingTaxCategory& c, int depth) {
            ++count;
            QVERIFY2(!c.getName().isEmpty(), qPrintable(c.getId()));
            // The two fixed ids the tree carries: not tax relevant and not categorised.
            if (c.getId() == BoxItem::TaxCategory_VezavelicheNichtRelevant || c.getId() == BoxItem::TaxCategory_Unkategorisiert)
                return;
            QCOMPARE(c.getId().size(), 7);
            QCOMPARE(c.getLevel(), depth);
        });
        QVERIFY(count > 50);
        QCOMPARE(QOR::BookingHelper::getTaxCategoryName(QStringLiteral("3010000")), QStringLiteral("Kirchensteuer"));
        QVERIFY(QOR::BookingHelper::getTaxCategoryName(QStringLiteral("3010001")).isEmpty());
        QVERIFY(QOR::BookingHelper::taxCategoriesForDialog(QStringLiteral("Anlage N")).contains(1020256ul));
    }

    void accountsJson()
    {
        QOR::BookingAccounts accs;
        accs.addAccount(QOR::BookingAccount(QStringLiteral("a1"), QStringLiteral("Girokonto"), QStringLiteral("123456")));
        QOR::BookingAccount off(QStringLiteral("a2"), QStringLiteral("Sparkonto"), QStringLiteral("999"));
        off.setActive(false);
        accs.addAccount(off);
        QOR::BookingAccounts back;
        int err = -1;
        QVERIFY(back.fromJSON(accs.toJSON(), err, QString()));
        QCOMPARE(err, 0);
        QCOMPARE(back.countAccounts(), 2);
        QCOMPARE(back.getAllAccounts(true).size(), 1);
        QCOMPARE(back.accountByAccountId(QStringLiteral("a2")).getKonto(), QStringLiteral("999"));
        QVERIFY(!back.accountByAccountId(QStringLiteral("zz")).isValid());
        QCOMPARE(QOR::BookingHelper::getBookingAccountByKonto(back, QStringLiteral("123456")).countAccounts(), 1);
        QVERIFY(!back.fromJSON(QStringLiteral("[{"), err, QString()));
        QVERIFY(back.isEmpty());
    }

    void yearContainerFollowsItems()
    {
        QOR::global::GetGlobal()->setVezavejahr(2019);
        auto* c = QOR::BoxItemYearContainer::instance();
        c->clear();
        BoxItem booking(QStringLiteral("IMPORT"), QStringLiteral("b1"), QString(), QStringLiteral("03.04.2019"),
                        QStringLiteral("10.00"), QString(), QString(), QString(), QString());
        c->init({booking, receipt(QStringLiteral("r1"), {2018, 2019}), receipt(QStringLiteral("r2"), {})});
        QCOMPARE(c->get(2019).size(), 3);
        QCOMPARE(c->get(2018).size(), 1);
        QVERIFY(QOR::BoxItemYearContainer::imVezavejahr(booking));
        QVERIFY(!QOR::BoxItemYearContainer::imVezavejahr(receipt(QStringLiteral("r3"), {2017})));
        c->update(receipt(QStringLiteral("r1"), {2017}));   // moved, not duplicated
        QCOMPARE(c->get(2019).size(), 2);
        QVERIFY(c->get(2018).isEmpty());
        QCOMPARE(c->getBoxItem(QStringLiteral("r1"), 2017).getID(), QStringLiteral("r1"));
        QVERIFY(c->getBoxItem(QStringLiteral("r1"), 2019).getID().isEmpty());
        QCOMPARE(c->getBoxItem(QStringLiteral("r1"), -1).getID(), QStringLiteral("r1"));   // any year
        QCOMPARE(c->getBoxItem(QStringLiteral("b1"), -1).getID(), QStringLiteral("b1"));
        c->deleteAllItems(BoxItem::Receipt);
        QVERIFY(c->isEmpty(BoxItem::Receipt));
        QVERIFY(!c->isEmpty(BoxItem::All));
        c->deleteBoxItem(booking);
        QVERIFY(c->isEmpty(BoxItem::All));
    }

    void factoryHoldsOnePluginPerType()
    {
        auto* f = QOR::BookingFactory::instance();
        f->clear();
        QPointer<QOR::BookingPlugin> p = new QOR::BookingPlugin(QOR::BookingPluginType::Orvik);
        QVERIFY(f->addPlugin(QOR::BookingPluginType::Orvik, p));
        auto* second = new QOR::BookingPlugin(QOR::BookingPluginType::Orvik);
        QVERIFY(!f->addPlugin(QOR::BookingPluginType::Orvik, second));
        delete second;
        QCOMPARE(f->getPlugin(QOR::BookingPluginType::Orvik), p.data());
        f->clear();
        QVERIFY(p.isNull());
        QVERIFY(!f->getPlugin(QOR::BookingPluginType::Orvik));
    }
};

QTEST_MAIN(TstBookingFramework)
#include "tst_bookingframework.moc"
