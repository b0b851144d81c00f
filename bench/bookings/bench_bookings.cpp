// The categorisation run over an import of n bookings (default 5,000) with the shipped rules,
// and storing them in the case through the booking plug-in: prints both times. Then the CSV bank
// import of m bookings (default 1,000) into a case that holds k bookings already (default 50,000):
// reading the file, and categorising plus storing. Last the per-account route (banking service)
// over a accounts of b bookings each (defaults 20 and 100) into the same case. Last the CSV import
// in the EÜR mode of 10,000, 20,000 and 40,000 bookings (or the sizes given after b). Then the
// reading of QIF files with one record of a memo text and 100,000, 200,000 and 400,000 empty memo
// lines after it: the time should grow linearly.
#include "mainapp/bookings/buchungsimport.h"
#include "kcore20/bookings/boxitem.h"
#include "kimp20/csvwizzarddlg.h"
#include "kimp20/rscsvwizzarddialog.h"
#include <QFile>
#include <QMap>
#include "kcore20/globalinst.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/program/project.h"
#include "kkont20/eurbuecher.h"
#include "kkont20/kontoglobal.h"
#include <QSqlQuery>
#include <QVariant>
#include "services/finance/core/orvikbankingautokategorization.h"
#include "services/finance/core/orvikbankingplugin.h"
#include "testkit/testkit.h"
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    testkit::TempHome home;
    const int n = argc > 1 ? std::atoi(argv[1]) : 5000;
    const char* const kinds[][3] = {{"Hausverwaltung Nord", "Miete Wohnung 3", "-800.00"},
                                    {"Stadtwerke", "Abschlag Strom", "-55.00"},
                                    {"Kath. Kirche", "Kirchensteuer", "-40.00"},
                                    {"Muster AG", "Gehalt", "3100.00"},
                                    {"Privatperson", "Rückzahlung", "-15.00"}};
    QList<QOR::BoxItem> items;
    for (int i = 0; i < n; ++i) {
        const auto& k = kinds[i % 5];
        items << QOR::BoxItem(QStringLiteral("IMPORT"), QStringLiteral("b%1").arg(i), QStringLiteral("0"),
                              QStringLiteral("02.05.2019"), QString::fromLatin1(k[2]), QString::fromUtf8(k[0]),
                              QString::fromUtf8(k[1]), QString(), QString());
    }
    QElapsedTimer t;
    t.start();
    const QList<QOR::BoxItem> out = OrvikBankingAutokategorization::doAutokategorization(items);
    const qint64 runMs = t.elapsed();
    int categorised = 0;
    for (const QOR::BoxItem& b : out)
        categorised += b.getCategory() != QStringLiteral("0");

    QOR::OrvikBankingPlugin plugin;
    t.restart();
    int c1 = 0, c2 = 0, c3 = 0;
    const bool stored = plugin.setBookingsFromCSV(QOR::BookingAccount(QStringLiteral("csv"), QStringLiteral("Import"),
                                                                      QStringLiteral("1")),
                                                  out, c1, c2, c3);
    const qint64 storeMs = t.elapsed();
    std::printf("bookings=%d categorised=%d run_ms=%lld per_booking_us=%.1f store_ms=%lld stored=%d\n", n,
                categorised, static_cast<long long>(runMs), n ? runMs * 1000.0 / n : 0.0,
                static_cast<long long>(storeMs), stored ? c2 : -1);
    if (!stored)
        return 1;

    // The CSV import into a full case.
    const int k = argc > 2 ? std::atoi(argv[2]) : 50000;
    const int m = argc > 3 ? std::atoi(argv[3]) : 1000;
    if (!QOR::BookingFactory::instance()->getPlugin<QOR::OrvikBankingPlugin>(QOR::BookingPluginType(0)))
        QOR::BookingFactory::instance()->addPlugin(QOR::BookingPluginType::Orvik, new QOR::OrvikBankingPlugin);
    auto* casePlugin = QOR::BookingFactory::instance()->getPlugin<QOR::OrvikBankingPlugin>(QOR::BookingPluginType(0));
    QList<QOR::BoxItem> existing;
    for (int i = 0; i < k; ++i) {
        const auto& kind = kinds[i % 5];
        existing << QOR::BoxItem(QStringLiteral("IMPORT"), QStringLiteral("alt%1").arg(i), QStringLiteral("0"),
                                 QStringLiteral("03.03.2020"), QString::fromLatin1(kind[2]), QString::fromUtf8(kind[0]),
                                 QString::fromUtf8(kind[1]), QString(), QString());
    }
    if (!casePlugin->setBookingsFromCSV(QOR::BookingAccount(QStringLiteral("giro"), QStringLiteral("Giro"), QStringLiteral("2")),
                                        existing, c1, c2, c3))
        return 1;
    QByteArray csv = "Datum;Betrag;Empfänger/Auftraggeber;Verwendungszweck;IBAN;BIC\n";
    for (int i = 0; i < m; ++i) {
        const auto& kind = kinds[i % 5];
        QString amount = QString::fromLatin1(kind[2]);
        amount.replace(QLatin1Char('.'), QLatin1Char(','));
        csv += QStringLiteral("%1.04.2020;%2;%3;%4 %5;DE02120300000000202051;BYLADEM1001\n")
                   .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                   .arg(amount, QString::fromUtf8(kind[0]), QString::fromUtf8(kind[1]))
                   .arg(i)
                   .toUtf8();
    }
    const QString path = home.path() + QStringLiteral("/konto.csv");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(csv) != csv.size())
        return 1;
    f.close();
    t.restart();
    QList<QOR::BoxItem> read;
    QOR::BookingAccount account;
    if (!CSVWizzardDlg::readFile(path, read, account, nullptr))
        return 1;
    const qint64 readMs = t.elapsed();
    const int before = casePlugin->getBookings(false).size();
    testkit::InteractionScript script;
    script.answerButton(0);
    t.restart();
    takeOverBoxItems(nullptr, account, read);
    const qint64 takeMs = t.elapsed();
    const int total = casePlugin->getBookings(false).size();
    std::printf("csv_bookings=%d case_bookings=%d csv_read_ms=%lld csv_categorise_store_ms=%lld (Ziel: unter 3000 ms)%s after=%d\n", m,
                before, static_cast<long long>(readMs), static_cast<long long>(takeMs), takeMs < 3000 ? "" : " ZIEL VERFEHLT", total);
    if (total != before + m)
        return 1;

    // The per-account route: a accounts with b bookings each.
    const int a = argc > 4 ? std::atoi(argv[4]) : 20;
    const int b = argc > 5 ? std::atoi(argv[5]) : 100;
    QMap<QOR::BookingAccount, QList<QOR::BoxItem>> byAccount;
    for (int acc = 0; acc < a; ++acc) {
        const QOR::BookingAccount account(QStringLiteral("svc-%1").arg(acc), QStringLiteral("Konto %1").arg(acc), QString());
        QList<QOR::BoxItem>& list = byAccount[account];
        for (int i = 0; i < b; ++i) {
            const auto& k = kinds[i % 5];
            QOR::BoxItem item(QStringLiteral("BRELQUIST"), QStringLiteral("svc-%1-%2").arg(acc).arg(i), QString(),
                              QStringLiteral("%1.05.2020").arg(1 + i % 28, 2, 10, QLatin1Char('0')), QLatin1String(k[2]),
                              QLatin1String(k[0]), QLatin1String(k[1]), QString(), QString());
            item.setType(QOR::BoxItem::Booking);
            item.setAccountID(account.getAccountID());
            list << item;
        }
    }
    script.answerButton(0);
    t.restart();
    takeOverBoxItemsByAccount(nullptr, byAccount);
    const qint64 perAccountMs = t.elapsed();
    const int after = casePlugin->getBookings(false).size();
    std::printf("per_account_accounts=%d per_account_bookings=%d per_account_categorise_store_ms=%lld (Ziel: unter 3000 ms)%s "
                "after=%d\n",
                a, b, static_cast<long long>(perAccountMs), perAccountMs < 3000 ? "" : " ZIEL VERFEHLT", after);
    if (after != total + a * b)
        return 1;

    // The CSV import in the EÜR mode (command 1355, into the books): e bookings (defaults 10,000,
    // 20,000 and 40,000) into fresh books and on into their bookings; the time should grow linearly.
    QOR::Project::setCurrentModi(0x200);
    KontoGlobal* konto = KontoGlobal::forCase(ProjektIndex::activeIndex());
    QList<int> sizes;
    for (int i = 6; i < argc; ++i)
        sizes << std::atoi(argv[i]);
    if (sizes.isEmpty())
        sizes = {10000, 20000, 40000};
    for (int e : sizes) {
        konto->close();
        // Fresh books as the set-up leaves them: chart of accounts, the business year, one bank account.
        QString setupError;
        if (!konto->open(home.path() + QStringLiteral("/konten-%1.db").arg(e))
            || !EurBuecher::kontenplanEinrichten(*konto->GetDBConnectKonto_Ptr(), QStringLiteral("SKR03"), &setupError))
            return 1;
        konto->setJahr(2020);
        if (!QSqlQuery(*konto->GetDBConnectKonto_Ptr())
                 .exec(QStringLiteral("INSERT INTO eurBankverbindung (BankverbindungID, Bezeichnung, Konto, KontoArt) VALUES (1, 'Giro', 1200, 1)")))
            return 1;
        QFile eurFile(home.path() + QStringLiteral("/eur-%1.csv").arg(e));
        if (!eurFile.open(QIODevice::WriteOnly))
            return 1;
        eurFile.write("Buchungstag;Betrag;Empfänger/Auftraggeber;Verwendungszweck;IBAN;BIC\n");
        for (int i = 0; i < e; ++i) {
            const auto& kind = kinds[i % 5];
            QString amount = QString::fromLatin1(kind[2]);
            amount.replace(QLatin1Char('.'), QLatin1Char(','));
            eurFile.write(QStringLiteral("%1.%2.2020;%3;%4;%5 %6;DE02120300000000202051;BYLADEM1001\n")
                              .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                              .arg(1 + i / 28 % 12, 2, 10, QLatin1Char('0'))
                              .arg(amount, QString::fromUtf8(kind[0]), QString::fromUtf8(kind[1]))
                              .arg(i)
                              .toUtf8());
        }
        eurFile.close();
        script.answerText(eurFile.fileName());
        t.restart();
        importBuchungen(nullptr, 1355);
        const qint64 eurMs = t.elapsed();
        QSqlQuery count(*konto->GetDBConnectKonto_Ptr());
        const qint64 booked = count.exec(QStringLiteral("SELECT COUNT(*) FROM eurVerbucht")) && count.next()
                                  ? count.value(0).toLongLong() : -1;
        std::printf("eur_csv_bookings=%d eur_import_ms=%lld per_booking_us=%.1f booked=%lld\n", e,
                    static_cast<long long>(eurMs), e ? eurMs * 1000.0 / e : 0.0, static_cast<long long>(booked));
        if (booked != e)
            return 1;
    }
    konto->close();

    for (int lines : {100000, 200000, 400000}) {
        QByteArray qif = "!Type:Bank\nD02.01.2020\nT-1,00\nMStrom\n";
        qif.reserve(qif.size() + 4 * lines + 16);
        for (int i = 0; i < lines; ++i)
            qif += "M\n";
        qif += "^\n";
        const QString path = home.path() + QStringLiteral("/memo-%1.qif").arg(lines);
        QFile qifFile(path);
        if (!qifFile.open(QIODevice::WriteOnly) || qifFile.write(qif) != qif.size())
            return 1;
        qifFile.close();
        QList<HbsQifBuchung> read;
        QString error;
        t.restart();
        const bool ok = rsHBQWizzardDialog::readFile(path, read, &error);
        const qint64 qifMs = t.elapsed();
        std::printf("qif_memo_lines=%d qif_read_ms=%lld per_line_us=%.2f read=%d\n", lines, static_cast<long long>(qifMs),
                    lines ? qifMs * 1000.0 / lines : 0.0, ok ? read.size() : -1);
    }
    return 0;
}
