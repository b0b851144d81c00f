// The main window's banking starters, hint read state and theme-filter upkeep.
#include "mainapp/rsdromainwindow.h"
#include "mainapp/bookings/starterproxybanking.h"
#include "kcore20/casefile/dateifabrik.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/cloud/rszuzudidozarutils.h"
#include "kcore20/data/tablistesum.h"
#include "kcore20/data/vezave.h"
#include "kkont20/kontoglobal.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/testflags.h"
#include "services/finance/bookingfixtures.h"
#include "testkit/localcloud.h"
#include "testkit/testkit.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {
Vezave* active() { return GetVezavePtrGlobal(ProjektIndex::activeIndex()); }

struct Connection
{
    int id;
    const char* name;
    const char* konto;
    const char* blz;
    const char* iban;
    int art;
    int online;
};
} // namespace

class TestBankingStarters : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> m_home;
    std::unique_ptr<rsDroMainWindow> m_win;

    void addConnections(const QList<Connection>& rows)
    {
        KontoGlobal* konto = KontoGlobal::forCase(ProjektIndex::activeIndex());
        QVERIFY(konto->open(m_home->path() + "/konten.db"));
        QSqlQuery q(*konto->GetDBConnectKonto_Ptr());
        for (const Connection& c : rows) {
            QVERIFY(q.prepare("INSERT INTO eurBankverbindung (BankverbindungID, Bezeichnung, Kontonummer, BLZ, IBAN, "
                              "Kartennummer, Benutzername, KontoArt, OnlineArt, Bank, LetzterImportMG, LetzterImportMGID) "
                              "VALUES (?, ?, ?, ?, ?, 'Karte-1', 'nutzer', ?, ?, 'Bank', '2020-03-01', 7)"));
            for (const QVariant& v : QVariantList{c.id, c.name, c.konto, c.blz, c.iban, c.art, c.online})
                q.addBindValue(v);
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        }
    }

private slots:
    void initTestCase() { rs_setAnyTest(true); }
    void init()
    {
        m_home.reset(new testkit::TempHome);
        bookingfixtures::freshCase();
        QOR::global::GetGlobal()->setProgramId(QStringLiteral("KQ_TELLUMAR"));
        QOR::Project::setAvailableModi(0x1);
        QOR::Project::setCurrentModi(0x1);
        rs_neuesProjekt(ProjektIndex::activeIndex());
        m_win.reset(new rsDroMainWindow);
    }
    void cleanup()
    {
        if (KontoGlobal* k = KontoGlobal::forCase(ProjektIndex::activeIndex()))
            k->close();
        m_win.reset();
        m_home.reset();
    }

    void onlineConnectionTable_data()
    {
        QTest::addColumn<QString>("firstEntry");
        QTest::addColumn<int>("number");
        QTest::addColumn<QStringList>("rows");   // id|column 2|column 3|column 5
        QTest::newRow("all") << QString() << 0
                             << QStringList{"1|4711|101|37040044", "2|Karte-1|303|", "3|nutzer|106|", "5|532013000|101|37040044"};
        QTest::newRow("ImportBank 0 takes all") << "ImportBank" << 0
                                                << QStringList{"1|4711|101|37040044", "2|Karte-1|303|", "3|nutzer|106|",
                                                               "5|532013000|101|37040044"};
        QTest::newRow("ImportBank one") << "ImportBank" << 5 << QStringList{"5|532013000|101|37040044"};
        QTest::newRow("ImportBank offline one") << "ImportBank" << 4 << QStringList{};
        QTest::newRow("other first entry takes all") << "Anderes" << 5
                                                     << QStringList{"1|4711|101|37040044", "2|Karte-1|303|", "3|nutzer|106|",
                                                                    "5|532013000|101|37040044"};
    }
    // Only online connections (OnlineArt 2) become rows; card and user-name connections show
    // those; an IBAN without account and bank code fills both.
    void onlineConnectionTable()
    {
        QFETCH(QString, firstEntry);
        QFETCH(int, number);
        QFETCH(QStringList, rows);
        addConnections({{1, "Giro", "4711", "37040044", "", 0, 2},
                        {2, "Kreditkarte", "", "", "", 2, 2},
                        {3, "Depot", "", "", "", 3, 2},
                        {4, "Offline", "99", "10000000", "", 0, 1},
                        {5, "Aus IBAN", "", "", "DE89 3704 0044 0532 0130 00", 0, 2}});
        auto table = std::make_shared<TabListeSum>(10);
        QList<ulqsType> list;
        if (!firstEntry.isEmpty())
            list << ulqsType(number, firstEntry);
        QCOMPARE(m_win->getSpezialList(4, DatenTyp::fromTable(table), &list), rows.size());
        QStringList got;
        for (int r = 0; r < table->getNumRows(); ++r) {
            got << QStringList{table->value(r, 0).getText(), table->value(r, 2).getText(), table->value(r, 3).getText(),
                               table->value(r, 5).getText()}
                       .join('|');
            QCOMPARE(table->value(r, 8).getText(), QStringLiteral("Nein"));
            QCOMPARE(table->value(r, 9).toInt(), 1);
            QCOMPARE(table->value(r, 6).toDate(), zDate(QDate(2020, 3, 1)));
        }
        QCOMPARE(got, rows);
    }

    void otherCommandsAndValues()
    {
        addConnections({{1, "Giro Sparkasse", "4711", "37040044", "", 0, 2}, {2, "Depot", "", "", "", 3, 1}});
        QList<ulqsType> list{ulqsType(9, "alt")};
        QCOMPARE(m_win->getSpezialList(1, DatenTyp(QStringLiteral("spark")), &list), 1);
        QCOMPARE(list, (QList<ulqsType>{ulqsType(1, "Giro Sparkasse")}));
        QCOMPARE(m_win->getSpezialList(1, DatenTyp(3), &list), 2);
        QCOMPARE(m_win->getSpezialList(4, DatenTyp(QStringLiteral("keine Tabelle")), &list), 0);
        QorPlatformApi::LogSink::clear();
        QCOMPARE(m_win->getSpezialList(7, DatenTyp(), &list), 0);
        QVERIFY(testkit::asserts().join('\n').contains("getSpezialList: unhandled cmd=7"));
    }

    void withoutBookkeepingNothingIsListed()
    {
        auto table = std::make_shared<TabListeSum>(10);
        QList<ulqsType> list;
        QCOMPARE(m_win->getSpezialList(4, DatenTyp::fromTable(table), &list), 0);
        QCOMPARE(m_win->getSpezialList(1, DatenTyp(), &list), 0);
    }

    void setupAutomaticTakesBoxAndAccounts_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("receipts");
        QTest::addColumn<bool>("boxMarked");
        QTest::addColumn<bool>("accountsStored");
        QTest::newRow("both") << 0 << 1 << true << true;
        QTest::newRow("box without receipts") << 0 << 0 << false << true;
        QTest::newRow("bank accounts only") << 1 << 1 << false << true;
        QTest::newRow("box only") << 2 << 1 << true << false;
    }
    void setupAutomaticTakesBoxAndAccounts()
    {
        QFETCH(int, type);
        QFETCH(int, receipts);
        QFETCH(bool, boxMarked);
        QFETCH(bool, accountsStored);
        testkit::LocalCloud cloud;
        cloud.setStatus(0, 1, 0, 0);
        if (receipts)
            cloud.putItems(QOR::BoxItem::Receipt, {bookingfixtures::receipt("r1", {2019})});
        QOR::BookingAccount a("b1", "Giro b1", "DEb1");
        a.setSource("BRELQUIST");
        cloud.putAccounts(0, {a});
        m_win->setupVezaveAutomatic(QOR::BoxItem::Type(type), false);
        QCOMPARE(rsZuzudiDozarUtils::isOrvikBoxEingerichtetUndAktiv(), boxMarked);
        QCOMPARE(rsZuzudiDozarUtils::isOrvikBoxZelmkontoStatus(), boxMarked);
        auto* plugin = QOR::BookingFactory::instance()->getPlugin<QOR::OrvikBankingPlugin>(QOR::BookingPluginType(0));
        QCOMPARE(plugin->getVisibleAccounts(), accountsStored);
        QCOMPARE(m_win->property("isInsetupVezaveAutomatic").toBool(), false);
    }

    void setupAutomaticGuards()
    {
        testkit::LocalCloud cloud;
        cloud.setStatus(0, 1, 0, 0);
        cloud.putItems(QOR::BoxItem::Receipt, {bookingfixtures::receipt("r1", {2019})});
        // Running already: nothing happens.
        m_win->setProperty("isInsetupVezaveAutomatic", true);
        m_win->setupVezaveAutomatic(QOR::BoxItem::All, false);
        QVERIFY(!rsZuzudiDozarUtils::isOrvikBoxEingerichtet());
        m_win->setProperty("isInsetupVezaveAutomatic", false);
        // A failing count ends its branch silently; the guard is reset.
        cloud.fail("countOrvikBoxItems", rsCloudAccessManager::Error::ServerError);
        testkit::InteractionScript s;
        m_win->setupVezaveAutomatic(QOR::BoxItem::Receipt, true);
        QVERIFY(!rsZuzudiDozarUtils::isOrvikBoxEingerichtet());
        QCOMPARE(s.asked().size(), 0);
        QVERIFY(!m_win->property("isInsetupVezaveAutomatic").toBool());
        // Outside the income-tax modes nothing is asked.
        cloud.clearFailures();
        QOR::Project::setAvailableModi(0x200);
        QOR::Project::setCurrentModi(0x200);
        m_win->setupVezaveAutomatic(QOR::BoxItem::Receipt, false);
        QVERIFY(!rsZuzudiDozarUtils::isOrvikBoxEingerichtet());
    }

    void proxyAsksThePlugin()
    {
        StarterProxyBanking proxy;
        auto* plugin = QOR::BookingFactory::instance()->getPlugin<QOR::OrvikBankingPlugin>(QOR::BookingPluginType(0));
        QCOMPARE(proxy.getCategories(true, false).size(), plugin->getCategories(true, false).size());
        QOR::BookingFactory::instance()->clear();
        QVERIFY(proxy.getCategories(true, false).isEmpty());
    }

    void advertisementOpensNothingWithoutChoice()
    {
        testkit::InteractionScript s;
        s.answerButton(-1);
        rs_setAnyTest(false);   // choice boxes are not shown in the program's test mode
        m_win->showBankingWerbung();
        rs_setAnyTest(true);
        QCOMPARE(s.asked().size(), 1);
        QVERIFY(s.last().buttons.first().contains("jetzt kostenlos einrichten"));
    }

    // The read mark of a hint flips and survives saving and loading the case.
    void hintReadStateIsKept()
    {
        QVERIFY(!m_win->isTTGelesen("aa1_Vorname", "root"));
        m_win->toggleTTGelesenState("aa1_Vorname");
        QVERIFY(m_win->isTTGelesen("aa1_Vorname", "root"));
        m_win->toggleTTGelesenState("aa1_Name", "Aa_[M]\\Aa0001_");
        const QString path = m_home->path() + "/hinweise.tl20";
        QCOMPARE(DateiFabrik::save(path, ProjektIndex::activeIndex(), false), 0);
        ProjektIndex::resetAll();
        QCOMPARE(DateiFabrik::load(path, ProjektIndex::activeIndex(), VORJAHRESDATEN_NEIN, nullptr, 0), 0);
        QVERIFY(m_win->isTTGelesen("aa1_Vorname", "root"));
        QVERIFY(m_win->isTTGelesen("aa1_Name", "Aa_[M]\\Aa0001_"));
        m_win->toggleTTGelesenState("aa1_Vorname", "root");
        QVERIFY(!m_win->isTTGelesen("aa1_Vorname", "root"));

        QorPlatformApi::LogSink::clear();
        m_win->toggleTTGelesenState(QString(), "root");
        QVERIFY(!m_win->isTTGelesen("", "root"));
        QCOMPARE(testkit::asserts().size(), 2);
    }

    void ensureFilterShowsTheThemeOfTheDialog()
    {
        const unsigned int all = Vezave::getFilterDefaultValue();
        active()->setMainFilter(all);
        m_win->ensureFilter(true);
        QCOMPARE(active()->getMainFilter(), all);
        active()->setMainFilter(0);
        m_win->ensureFilter(true);   // no dialog open: the filter stays
        QCOMPARE(active()->getMainFilter(), 0u);
    }
};

QTEST_MAIN(TestBankingStarters)
#include "tst_bankingstarters.moc"
