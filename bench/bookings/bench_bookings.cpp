// The categorisation run over an import of n bookings (default 5,000) with the shipped rules,
// and storing them in the case through the booking plug-in: prints both times.
#include "kcore20/boxitem.h"
#include "kcore20/globalinst.h"
#include "kcore20/projektindex.h"
#include "services/finance/core/orvikbankingautokategorization.h"
#include "services/finance/core/orvikbankingplugin.h"
#include "testkit/testkit.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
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
    return stored ? 0 : 1;
}
