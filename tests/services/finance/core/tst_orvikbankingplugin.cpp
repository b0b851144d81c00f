#include "services/finance/bookingfixtures.h"
#include "kbae20/sks0001_.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "kcore20/cloud/rszuzudidozarutils.h"
#include "kcore20/casefile/dateifabrik.h"
#include "testkit/localcloud.h"
#include "testkit/testkit.h"
#include <QtTest>

using namespace bookingfixtures;
using QOR::BoxItem;

namespace {
QList<QOR::Booking> asBookings(const QList<BoxItem>& items)
{
    QList<QOR::Booking> out;
    for (const BoxItem& b : items)
        out << QOR::Booking(b);
    return out;
}
} // namespace

class TstOrvikBankingPlugin : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QOR::BookingFactory::instance()->clear(); }

    void storesCountsAndReturnsBookings()
    {
        testkit::TempHome home;
        QOR::OrvikBankingPlugin* p = freshCase();
        int c1 = -1, c2 = -1, c3 = -1;
        const QList<BoxItem> in{booking("b1", "Stadtwerke", "Strom Abschlag"), booking("b2", "Vermieter", "Miete Juni")};
        QVERIFY(p->getBookings(true).isEmpty());
        QVERIFY(!p->hasBookingChanges());
        QVERIFY(p->setBookings(asBookings(in), "konto-1", c1, c2, c3));
        QCOMPARE(QList<int>() << c1 << c2 << c3, QList<int>() << 2 << 2 << 0);
        QVERIFY(p->hasBookingChanges());
        QCOMPARE(p->countBookings(QOR::BoxItemSearchType::AllItems, QOR::BoxItemAssignType::AnyAssignment), 2);
        QCOMPARE(p->countUnassignedBookings(), 2);
        QCOMPARE(QOR::OrvikBankingPlugin::countOnlineBookingsForActiveAccounts(), 2);
        QCOMPARE(p->getBookings(true).size(), 2);
        QVERIFY(!p->hasBookingChanges());   // reading clears the flag
        // The same bookings again: nothing new (9) still counts as stored.
        QVERIFY(p->setBookings(asBookings(in), "konto-1", c1, c2, c3));
        QCOMPARE(c2, 0);
        QVERIFY(!p->setBookings({}, "konto-1", c1, c2, c3));
        QVERIFY(!p->setBookings(asBookings(in), QString(), c1, c2, c3));

        QOR::BookingAccount csv("csv-1", "Import Girokonto", "4711");
        QVERIFY(p->setBookingsFromCSV(csv, {booking("i1", "Finanzamt", "Erstattung", "120.00", "0", "IMPORT")}, c1, c2, c3));
        QCOMPARE(QOR::OrvikBankingPlugin::countImportBookingsForActiveAccounts(), 1);
        QCOMPARE(QOR::OrvikBankingPlugin::countVisibleCSVAccounts(), 1);
        QVERIFY(p->hasOnlyCSVAccounts());
        QVERIFY(!p->setBookingsFromCSV(QOR::BookingAccount(), {booking("i2", "x", "y")}, c1, c2, c3));

        QOR::BookingAccounts bank;
        bank.addAccount(QOR::BookingAccount("konto-1", "Girokonto", "123"));
        QVERIFY(p->setVisibleBookingAccounts(QOR::UserGlobalId("user-1"), "anna", bank));
        QCOMPARE(p->countAccounts(), 1);
        QVERIFY(!p->hasOnlyCSVAccounts());
        QOR::UserGlobalId id;
        QString name;
        p->getBankingZelmKonto(id, name);
        QCOMPARE(id.toString(), QStringLiteral("user-1"));
        QCOMPARE(name, QStringLiteral("anna"));
    }

    void assignAndReassign()
    {
        testkit::TempHome home;
        QOR::OrvikBankingPlugin* p = freshCase();
        int c1, c2, c3;
        const QList<BoxItem> in{booking("b1", "Kirche", "Kirchgeld"), booking("b2", "Verein", "Beitrag")};
        QVERIFY(p->setBookings(asBookings(in), "konto-1", c1, c2, c3));
        const QString path = QStringLiteral("Ad_[M]\\Sa0001_\\sa1_Kirchensteuer");
        QVERIFY(!p->assignBookings(asBookings(in.mid(0, 1)), path, QString()));   // second text needed
        QVERIFY(p->assignBookings(asBookings(in.mid(0, 1)), path, "Sonderausgaben"));
        QCOMPARE(p->countUnassignedBookings(), 1);
        QCOMPARE(ids(p->getBoxItemsForDialog("Sonderausgaben", false)), QStringList{"b1"});
        QCOMPARE(p->getBookings(false).size(), 1);
        QVERIFY(p->reassignBoxItems(in.mid(0, 1), path, "Sonderausgaben"));
        QCOMPARE(p->countUnassignedBookings(), 2);
        // The receipt side takes an empty second text.
        QVERIFY(p->assignBoxItems(in.mid(1, 1), path, QString()));
        QCOMPARE(p->countBoxItems(BoxItem::All, QOR::BoxItemSearchType::AllItems, QOR::BoxItemAssignType::Assigned), 1);
    }

    // Nothing stored is no success: bookings the case does not hold, unknown items to delete.
    void failedStoresAreNoSuccess()
    {
        testkit::TempHome home;
        QOR::OrvikBankingPlugin* p = freshCase();
        int c1, c2, c3, n = 0;
        QVERIFY(p->setBookings(asBookings({booking("b1", "A", "B")}), "konto-1", c1, c2, c3));
        p->getBookings(true);
        const QList<BoxItem> stranger{booking("fremd", "X", "Y")};
        QVERIFY(!p->assignBookings(asBookings(stranger), "Ad_[M]\\X0001_\\x", "Dialog"));
        QVERIFY(!p->assignBoxItems(stranger, "Ad_[M]\\X0001_\\x", "Dialog"));
        QVERIFY(!p->reassignBoxItems(stranger, "Ad_[M]\\X0001_\\x", "Dialog"));
        QVERIFY(!p->deleteBoxItems(stranger, n));
        QVERIFY(!p->updateBoxItems({BoxItem("1020256", "Arbeitsmittel")}, n));
        QVERIFY(!p->hasBookingChanges());
        QCOMPARE(p->countBookings(QOR::BoxItemSearchType::AllItems, QOR::BoxItemAssignType::AnyAssignment), 1);
    }

    // Each change writes only the items it touched anew: the stored text is still the one the
    // whole list serialises to, and it reads back as the list.
    void storedTextFollowsEveryChange()
    {
        testkit::TempHome home;
        QOR::OrvikBankingPlugin* p = freshCase();
        DatenBase* element = GetVezavePtrGlobal(ProjektIndex::activeIndex())->GetDB(QString::fromLatin1(Sks0001_::Path));
        QVERIFY(element);
        const auto stored = [&] { return element->getValue(QStringLiteral("sks1_BoxItems")).getText(); };
        const auto check = [&](const char* step) {
            const QList<BoxItem> now = p->getBoxItems(false);
            QVERIFY2(stored() == BoxItem::toJSON(now), step);
            QList<BoxItem> read;
            QOR::ImportBoxItemError e = QOR::ImportBoxItemError::NoError;
            BoxItem::fromJSON(stored(), read, e);
            QVERIFY2(read == now, step);
        };
        int c1, c2, c3, n = 0;
        QList<BoxItem> in;
        for (int i = 0; i < 30; ++i)
            in << booking(QStringLiteral("b%1").arg(i), QStringLiteral("Empfänger \"%1\"").arg(i), QStringLiteral("Zweck\n%1").arg(i));
        QVERIFY(p->setBookings(asBookings(in), "konto-1", c1, c2, c3));
        check("stored");
        BoxItem changed = in.at(7);
        QVERIFY(changed.changeCategory(QStringLiteral("1020256"), QStringLiteral("Arbeitsmittel")));
        QVERIFY(p->updateBoxItems({changed}, n));
        check("one category changed");
        QVERIFY(p->assignBoxItems(in.mid(3, 2), QStringLiteral("Ad_[M]\\Sa0001_\\sa1_Kirchensteuer"), QStringLiteral("Sonderausgaben")));
        check("two assigned");
        QVERIFY(p->deleteBoxItems(in.mid(10, 5), n));
        check("five deleted");
        QVERIFY(p->setBookings(asBookings(in.mid(10, 3) + QList<BoxItem>{booking("neu", "A", "B")}), "konto-1", c1, c2, c3));
        check("three back, one new");
        // A case file may hold an item twice: the list is then written whole.
        QList<BoxItem> twice = p->getBoxItems(false);
        twice << twice.first();
        element->setValue(QStringLiteral("sks1_BoxItems"), DatenTyp(BoxItem::toJSON(twice)));
        changed.setPerson(QStringLiteral("Neuer Empfänger"));
        QVERIFY(p->updateBoxItems({changed}, n));
        check("an item twice");
        QCOMPARE(p->getBoxItems(false).size(), twice.size());
    }

    void updateBoxItemsSortsReceipts_data()
    {
        QTest::addColumn<QVector<int>>("years");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("kept");
        QTest::newRow("other year, checked") << QVector<int>{2017} << true << false;
        QTest::newRow("other year, unchecked") << QVector<int>{2017} << false << true;
        QTest::newRow("year 0, checked") << QVector<int>{0} << true << true;
        QTest::newRow("tax year, checked") << QVector<int>{2018, 2019} << true << true;
        QTest::newRow("no years, checked") << QVector<int>{} << true << true;
    }
    void updateBoxItemsSortsReceipts()
    {
        QFETCH(QVector<int>, years);
        QFETCH(bool, checked);
        QFETCH(bool, kept);
        testkit::TempHome home;
        QOR::OrvikBankingPlugin* p = freshCase();
        int n = 0;
        QVERIFY(p->updateBoxItems({receipt("r1", {2019})}, n));
        QVERIFY(p->updateBoxItems({receipt("r1", years, QString(), checked)}, n));
        QCOMPARE(n, 1);
        const QList<BoxItem> now = p->getBoxItems(false);
        QCOMPARE(now.size(), kept ? 1 : 0);
        if (kept)
            QCOMPARE(now.first().isDocumentChecked(), checked);
    }

    void downloadStoresItemsWithProgressAndThumbnails_data()
    {
        QTest::addColumn<int>("apiVersion");
        QTest::newRow("by item") << 24;
        QTest::newRow("by thumbnail path") << 23;
    }
    void downloadStoresItemsWithProgressAndThumbnails()
    {
        QFETCH(int, apiVersion);
        testkit::TempHome home;
        testkit::LocalCloud cloud;
        cloud.setStatus(0, 1, 0, 0, apiVersion);
        cloud.putItems(BoxItem::Booking, {booking("b1", "Stadtwerke", "Strom")});
        cloud.putItems(BoxItem::Receipt, {receipt("r1", {2019}, "t/r1.png"), receipt("r2", {2017}, "t/r2.png")});
        // Only the source that matches the API version holds bytes.
        if (apiVersion >= 24) {
            cloud.putThumbnail("r1", "PNG-r1");
            cloud.putThumbnail("r2", "PNG-r2");
        } else {
            cloud.putThumbnailByPath("t/r1.png", "PNG-r1");
            cloud.putThumbnailByPath("t/r2.png", "PNG-r2");
        }
        QOR::OrvikBankingPlugin* p = freshCase();
        QSignalSpy start(p, &QOR::BookingPlugin::progressStart);
        QSignalSpy step(p, &QOR::BookingPlugin::progressStep);
        QSignalSpy end(p, &QOR::BookingPlugin::progressEnd);
        int c1 = 0, c2 = 0, c3 = 0;
        QVERIFY(p->downloadBoxItems(BoxItem::All, c1, c2, c3));
        QCOMPARE(c2, 3);
        QCOMPARE(start.size(), 1);
        QCOMPARE(start.first().at(0).toString(), QStringLiteral("Belege und Buchungen aktualisieren"));
        QCOMPARE(start.first().at(2).toInt(), 3);
        QCOMPARE(step.size(), 3);
        QCOMPARE(end.size(), 1);
        Sks0001_* e = QOR::OrvikBankingPlugin::element();
        QCOMPARE(e->boxItemThumbnail("r1"), QByteArray("PNG-r1"));
        QCOMPARE(e->boxItemThumbnail("r2"), QByteArray("PNG-r2"));
        QOR::UserGlobalId id;
        QString name;
        p->getBoxItemsZelmKonto(id, name);
        QCOMPARE(id, cloud.id());
        auto* cache = QOR::BoxItemYearContainer::instance();
        QCOMPARE(ids(cache->get(2019)).size(), 2);
        QCOMPARE(cache->getBoxItem("r2", 2017).getThumbnail(), QByteArray("PNG-r2"));

        // A second run: a receipt of another year whose thumbnail the case holds gets it from the case.
        cloud.putThumbnail("r2", "");
        cloud.putThumbnailByPath("t/r2.png", "");
        cache->clear();
        QVERIFY(p->downloadBoxItems(BoxItem::Receipt, c1, c2, c3));
        QCOMPARE(cache->getBoxItem("r2", 2017).getThumbnail(), QByteArray("PNG-r2"));
        QVERIFY(!cache->getBoxItem("r2", 2017).isPlaceholder());
    }

    void downloadEdges()
    {
        testkit::TempHome home;
        testkit::LocalCloud cloud;
        QOR::OrvikBankingPlugin* p = freshCase();
        QSignalSpy start(p, &QOR::BookingPlugin::progressStart);
        int c1, c2, c3;
        cloud.putRawItems(BoxItem::Booking, "");   // nothing sent: a success without progress
        QVERIFY(p->downloadBoxItems(BoxItem::Booking, c1, c2, c3));
        QCOMPARE(start.size(), 0);
        cloud.putRawItems(BoxItem::Booking, "[]");   // an empty list cannot be stored, but is no error to report
        QVERIFY(!p->downloadBoxItems(BoxItem::Booking, c1, c2, c3));
        QVERIFY(p->lastDownloadError().isOk());
        QVERIFY(p->getBoxItems(false).isEmpty());
    }

    // A damaged download is refused and leaves the case's bookings as they were.
    void damagedDownloadLeavesTheCase()
    {
        testkit::TempHome home;
        testkit::LocalCloud cloud;
        QOR::OrvikBankingPlugin* p = freshCase();
        int c1, c2, c3;
        cloud.putItems(BoxItem::Booking, {booking("b1", "Vermieter", "Miete", "-800.00", "4030000")});
        QVERIFY(p->downloadBoxItems(BoxItem::Booking, c1, c2, c3));
        const QList<BoxItem> before = p->getBoxItems(false);
        cloud.putRawItems(BoxItem::Booking, "[{\"id\":\"b1\",\"type\":\"BOOKING\",\"amount\":\"-1.00\"},{\"id\":");
        QVERIFY(!p->downloadBoxItems(BoxItem::Booking, c1, c2, c3));
        QCOMPARE(p->lastDownloadError().title(), QStringLiteral("Fehler"));
        QVERIFY(p->lastDownloadError().text().contains(QStringLiteral("beschädigt")));
        QCOMPARE(p->getBoxItems(false), before);
    }

    // Another account's items do not reach the case, and the year cache keeps what it showed.
    void refusedStoreLeavesTheCache()
    {
        testkit::TempHome home;
        QOR::OrvikBankingPlugin* p = freshCase();
        int c1, c2, c3;
        QVERIFY(p->setBoxItems(QOR::UserGlobalId("anna"), "Anna", BoxItem::Receipt, {receipt("r1", {2019})}, 1, c1, c2, c3));
        QCOMPARE(ids(QOR::BoxItemYearContainer::instance()->get(2019)), QStringList{"r1"});
        QVERIFY(!p->setBoxItems(QOR::UserGlobalId("bernd"), "Bernd", BoxItem::Receipt, {receipt("r9", {2019})}, 1, c1,
                                c2, c3));
        QCOMPARE(ids(QOR::BoxItemYearContainer::instance()->get(2019)), QStringList{"r1"});
        QCOMPARE(ids(p->getBoxItems(false)), QStringList{"r1"});
    }

    void cloudErrorsReachTheCaller_data()
    {
        QTest::addColumn<int>("type");
        for (int t = 1; t <= rsCloudAccessManager::Error::LastType; ++t)
            QTest::newRow(qPrintable(QString::number(t))) << t;
    }
    void cloudErrorsReachTheCaller()
    {
        QFETCH(int, type);
        testkit::TempHome home;
        testkit::LocalCloud cloud;
        cloud.putItems(BoxItem::Booking, {booking("b1", "A", "B")});
        QOR::OrvikBankingPlugin* p = freshCase();
        cloud.fail("getOrvikBoxItems", type);
        int c1, c2, c3;
        QVERIFY(!p->downloadBoxItems(BoxItem::All, c1, c2, c3));
        QCOMPARE(p->lastDownloadError().type(), type);
        QCOMPARE(p->lastDownloadError().title(), rsCloudAccessManager::Error::fromType(type).title());
        QVERIFY(p->getBoxItems(false).isEmpty());
    }

    void downloadOneItem()
    {
        testkit::TempHome home;
        testkit::LocalCloud cloud;
        cloud.putItems(BoxItem::Receipt, {receipt("r1", {2019}, "t/r1.png")});
        cloud.putThumbnail("r1", "PNG");
        QOR::OrvikBankingPlugin* p = freshCase();
        const BoxItem got = p->downloadBoxItem(BoxItem::Receipt, "r1");
        QCOMPARE(got.getID(), QStringLiteral("r1"));
        QVERIFY(QOR::OrvikBankingPlugin::element()->hasBoxItemThumbnail(got));
        QVERIFY(!p->downloadBoxItem(BoxItem::Receipt, "nix").isValid());
        cloud.fail("getOrvikBoxItem", rsCloudAccessManager::Error::Timeout);
        QVERIFY(!p->downloadBoxItem(BoxItem::Receipt, "r1").isValid());
    }

    void automaticState_data()
    {
        QTest::addColumn<bool>("accounts");
        QTest::addColumn<bool>("box");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("state");
        QTest::newRow("both") << true << true << true << 0;
        QTest::newRow("accounts") << true << false << true << 1;
        QTest::newRow("box") << false << true << true << 2;
        QTest::newRow("neither") << false << false << false << 0;
    }
    void automaticState()
    {
        QFETCH(bool, accounts);
        QFETCH(bool, box);
        QFETCH(bool, result);
        QFETCH(int, state);
        testkit::TempHome home;
        QOR::OrvikBankingPlugin* p = freshCase();
        if (accounts) {
            QOR::BookingAccounts csv;
            csv.addAccount(QOR::BookingAccount("csv-1", "Import", "1"));
            QVERIFY(p->setVisibleCSVAccounts(csv));
        }
        rsZuzudiDozarUtils::setOrvikBoxEingerichtet(box);
        rsZuzudiDozarUtils::setOrvikBoxAktiv(box);
        int s = -1;
        QCOMPARE(p->getAutomaticState(s), result);
        QCOMPARE(s, state);
    }

    // Everything the plug-in stores lives in the case and comes back with the case file.
    void survivesSaveAndReload()
    {
        testkit::TempHome home;
        QOR::OrvikBankingPlugin* p = freshCase();
        int c1, c2, c3, n;
        const QList<BoxItem> bookings{booking("b1", "Kirche", "Kirchgeld", "-60.00", "3010000"),
                                      booking("b2", "Vermieter", "Miete", "-800.00")};
        QVERIFY(p->setBookings(asBookings(bookings), "konto-1", c1, c2, c3));
        QVERIFY(p->setBoxItems(QOR::UserGlobalId("anna-id"), "anna", BoxItem::Receipt, {receipt("r1", {2019}, "t/r1.png")},
                               3, c1, c2, c3));
        QVERIFY(QOR::OrvikBankingPlugin::element()->setBoxItemThumbnail(receipt("r1", {2019}), "PNG"));
        QVERIFY(p->assignBookings(asBookings(bookings.mid(0, 1)), "Ad_[M]\\Sa0001_\\sa1_Kirchensteuer", "Sonderausgaben"));
        QOR::BookingAccounts bank;
        bank.addAccount(QOR::BookingAccount("konto-1", "Girokonto", "123"));
        QVERIFY(p->setVisibleBookingAccounts(QOR::UserGlobalId("anna-id"), "anna", bank));
        const QList<BoxItem> before = p->getBoxItems(false);

        const QString path = home.path() + "/fall.tl20";
        QCOMPARE(DateiFabrik::save(path, ProjektIndex::activeIndex()), DB_ERROR(0));
        ProjektIndex::resetAll();
        QVERIFY(p->getBoxItems(false).isEmpty());
        const ProjektIndex loaded = ProjektIndex::neu();
        QCOMPARE(DateiFabrik::load(path, loaded, VORJAHRESDATEN_NEIN, nullptr, 0), DB_ERROR(0));
        ProjektIndex::setActiveIndex(loaded);

        QCOMPARE(p->getBoxItems(false), before);
        QCOMPARE(p->countBookings(QOR::BoxItemSearchType::AllItems, QOR::BoxItemAssignType::Assigned), 1);
        QCOMPARE(p->countUnassignedBookings(), 1);
        QCOMPARE(p->countAccounts(), 1);
        QCOMPARE(QOR::OrvikBankingPlugin::element()->boxItemThumbnail("r1"), QByteArray("PNG"));
        QOR::UserGlobalId id;
        QString name;
        p->getBoxItemsZelmKonto(id, name);
        QCOMPARE(id.toString(), QStringLiteral("anna-id"));
        QCOMPARE(QOR::OrvikBankingPlugin::element()->categoryTreeVersion(), 3);
    }

    void categoriesComeFromTheTree()
    {
        testkit::TempHome home;
        QOR::OrvikBankingPlugin* p = freshCase();
        const auto cats = p->getCategories(true, true);
        // The receipts' fixed entry first; "not categorised" once, as the tree names it.
        QCOMPARE(cats.first().getId(), BoxItem::TaxCategory_Belege);
        int uncategorised = 0;
        std::function<void(const QVector<QOR::BookingTaxCategory>&)> count = [&](const QVector<QOR::BookingTaxCategory>& list) {
            for (const QOR::BookingTaxCategory& c : list) {
                uncategorised += c.getId() == BoxItem::TaxCategory_Unkategorisiert;
                count(c.getSubCategories());
            }
        };
        count(cats);
        QCOMPARE(uncategorised, 1);
        QVERIFY(cats.size() > 6);
        QVERIFY(p->getTaxCategoriesForDialog("Anlage N").contains(1021280ul));
        QCOMPARE(p->getDatapathFragmentListForTaxCategory("1020256").size(), 1);
    }
};

QTEST_MAIN(TstOrvikBankingPlugin)
#include "tst_orvikbankingplugin.moc"
