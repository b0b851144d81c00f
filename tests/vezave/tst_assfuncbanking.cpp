#include "assfuncfixture.h"
#include "services/finance/bookingfixtures.h"
#include "kcore20/cloud/rszuzudidozarutils.h"
#include "testkit/localcloud.h"
#include <QtTest>

using namespace assfuncfixture;
using bookingfixtures::booking;

namespace {
QList<QOR::Booking> asBookings(const QList<QOR::BoxItem>& items)
{
    QList<QOR::Booking> out;
    for (const QOR::BoxItem& b : items)
        out << QOR::Booking(b);
    return out;
}

void setBox(bool eingerichtet, bool aktiv, bool zelmkonto)
{
    rsZuzudiDozarUtils::setOrvikBoxEingerichtet(eingerichtet);
    rsZuzudiDozarUtils::setOrvikBoxAktiv(aktiv);
    rsZuzudiDozarUtils::setOrvikBoxZelmkontoStatus(QOR::UserGlobalId(), QString(), zelmkonto);
}
} // namespace

class TestAssFuncBanking : public QObject
{
    Q_OBJECT
    testkit::TempHome m_home;

private slots:
    void init()
    {
        resetAll();
        QOR::BookingFactory::instance()->clear();
        setBox(false, false, false);
    }
    void cleanup() { QOR::BookingFactory::instance()->clear(); }

    void withoutPlugin()
    {
        QCOMPARE(call("countImportAccounts", "").text, QString("0"));
        QCOMPARE(call("countBrelquistAccounts", "").text, QString("0"));
        QCOMPARE(call("countBrelquistBooking", "").text, QString("0"));
        QCOMPARE(call("isBrelquistEingerichtet", "").text, QString("0"));
        QCOMPARE(call("hasOrvikBankingCooparationBookings", "").text, QString("0"));
    }

    void accountsAndBookings()
    {
        auto* p = new QOR::OrvikBankingPlugin;
        QOR::BookingFactory::instance()->addPlugin(QOR::BookingPluginType::Orvik, p);
        int c1, c2, c3;
        QVERIFY(p->setBookings(asBookings({booking("b1", "Stadtwerke", "Strom"), booking("b2", "Vermieter", "Miete")}),
                               "konto-1", c1, c2, c3));
        QCOMPARE(call("countBrelquistBooking", "").text, QString("2"));
        QCOMPARE(call("hasOrvikBankingCooparationBookings", "").text, QString("0"));
        QOR::BookingAccounts bank;
        bank.addAccount(QOR::BookingAccount("konto-1", "Girokonto", "123"));
        QVERIFY(p->setVisibleBookingAccounts(QOR::UserGlobalId("u"), "anna", bank));
        QCOMPARE(call("countBrelquistAccounts", "").text, QString("1"));
        QCOMPARE(call("isBrelquistEingerichtet", "").text, QString("1"));
        QVERIFY(p->setBookingsFromCSV(QOR::BookingAccount("csv-1", "Import", "4711"),
                                      {booking("i1", "Finanzamt", "Erstattung", "120.00", "0", "IMPORT")}, c1, c2, c3));
        QCOMPARE(call("countImportAccounts", "").text, QString("1"));
        QVERIFY(p->setBookings(asBookings({booking("k1", "Partner", "Zins", "3.00", "0", "COOPERATION")}), "konto-1",
                               c1, c2, c3));
        QCOMPARE(call("hasOrvikBankingCooparationBookings", "").text, QString("1"));

        // The VAT-return mode has no banking offers; the booking count has no mode test.
        QOR::Project::setCurrentModi(0x80);
        QCOMPARE(call("isBrelquistEingerichtet", "").text, QString("0"));
        QCOMPARE(call("countBrelquistBooking", "").text, QString("4"));
        QCOMPARE(rs_execute("countBrelquistBooking()>3 && !isBrelquistEingerichtet()"), 1);
    }

    void box_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("eingerichtet");
        QTest::addColumn<bool>("aktiv");
        QTest::addColumn<bool>("zelmkonto");
        QTest::addColumn<QString>("expected");   // Eingerichtet, Aktiv, Zelmkonto
        QTest::newRow("set up, active, account") << 0x1 << true << true << true << "111";
        QTest::newRow("set up, no account status") << 0x1 << true << true << false << "010";
        QTest::newRow("not active") << 0x4 << true << false << true << "101";
        QTest::newRow("nothing") << 0x10000 << false << false << false << "000";
        QTest::newRow("other mode") << 0x80 << true << true << true << "000";
    }
    void box()
    {
        QFETCH(int, mode);
        QFETCH(bool, eingerichtet);
        QFETCH(bool, aktiv);
        QFETCH(bool, zelmkonto);
        QFETCH(QString, expected);
        QOR::Project::setCurrentModi(mode);
        setBox(eingerichtet, aktiv, zelmkonto);
        const QString got = call("isOrvikboxEingerichtet", "").text + call("isOrvikboxAktiv", "").text
                            + call("isOrvikboxZelmkonto", "").text;
        QCOMPARE(got, expected);
    }

    void accountStatusRefresh()
    {
        rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
        const int before = cloud->boxStateUpdates();
        QCOMPARE(call("isOrvikboxZelmkonto", "").text, QString("0"));   // not logged in: refresh fails
        QCOMPARE(cloud->boxStateUpdates(), before + 1);
        {
            testkit::LocalCloud account;
            account.setStatus(0, 0, 0, 0);
            QCOMPARE(call("isOrvikboxZelmkonto", "").text, QString("1"));   // refreshed once
            QCOMPARE(cloud->boxStateUpdates(), before + 2);
            QCOMPARE(call("isOrvikboxZelmkonto", "").text, QString("1"));   // no refresh needed
            QCOMPARE(cloud->boxStateUpdates(), before + 2);
        }
        QOR::Project::setCurrentModi(0x80);
        setBox(false, false, false);
        QCOMPARE(call("isOrvikboxZelmkonto", "").text, QString("0"));
        QCOMPARE(cloud->boxStateUpdates(), before + 2);
    }

    void boxTexts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("args");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("text");
        QTest::newRow("title") << "getOrvikboxTitle" << "" << false << "Orvik Belegbox";
        QTest::newRow("ribbon in capitals") << "getOrvikboxTitle" << "RIBBON" << false << "Orvik Belegbox einrichten";
        QTest::newRow("ribbon set up") << "getOrvikboxTitle" << "ribbon" << true << "Orvik Belegbox öffnen";
        QTest::newRow("text") << "getOrvikboxTitle" << "Text" << true << "Übernehmen Sie Ihre Belege aus der Orvik Belegbox.";
        QTest::newRow("icon") << "getOrvikboxIcon" << "" << true << "orvikbox";
        QTest::newRow("icon with prefix") << "getOrvikboxIcon" << "Prefix" << false << ":/icons/orvikbox_inaktiv.png";
    }
    void boxTexts()
    {
        QFETCH(QString, name);
        QFETCH(QString, args);
        QFETCH(bool, on);
        QFETCH(QString, text);
        setBox(on, on, on);
        const Outcome o = call(name, args);
        QCOMPARE(o.text, text);
        QCOMPARE(o.kind, 2);
    }

    void documents()
    {
        QOR::BookingFactory::instance()->addPlugin(QOR::BookingPluginType::Orvik, new QOR::OrvikBankingPlugin);
        QCOMPARE(call("hasOrvikboxDocument", "MyRoster").text, QString("0"));
        QCOMPARE(call("hasOrvikboxDocument", "").text, QString("0"));
    }
};

QTEST_GUILESS_MAIN(TestAssFuncBanking)
#include "tst_assfuncbanking.moc"
