// The booking overview over n box items (default 100,000 bookings and receipts) in 300 categories:
// prints the model and filter build times, the time per keystroke of a six-character search
// and the time of each sort switch.
#include "services/finance/overview/bookingoverviewfiltermodel.h"
#include "services/finance/overview/bookingoverviewmodel.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

using namespace QOR;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int categoriesWanted = 300;

    // 10 top-level categories, each with 10 level-1 categories holding 2 sub-categories: 300 in all.
    QVector<BookingTaxCategory> tree;
    QStringList ids;
    for (int t = 1; t <= 10; ++t) {
        BookingTaxCategory top(QString::number(t * 1000000), QStringLiteral("Bereich %1").arg(t), 1);
        for (int c = 1; c <= 10; ++c) {
            const int base = t * 1000000 + c * 10000;
            BookingTaxCategory level1(QString::number(base), QStringLiteral("Kategorie %1-%2").arg(t).arg(c), 2);
            ids << level1.getId();
            for (int s = 1; s <= 2; ++s) {
                BookingTaxCategory sub(QString::number(base + s * 256), QStringLiteral("Unterkategorie %1-%2-%3").arg(t).arg(c).arg(s), 3);
                ids << sub.getId();
                level1.addSubCategory(sub);
            }
            top.addSubCategory(level1);
        }
        tree << top;
    }
    const char* const people[] = {"Stadtwerke Nord", "Hausverwaltung Mitte", "Apotheke am Markt", "Muster AG",
                                  "Buchhandlung Lesezeit", "Versicherung Süd", "Finanzamt", "Zahnarzt Dr. Weiss"};
    QList<ItemData> records;
    records.reserve(n);
    for (int i = 0; i < n; ++i) {
        BoxItem b(QStringLiteral("BRELQUIST"), QStringLiteral("id%1").arg(i), ids.at(i % ids.size()),
                  QDate(2020, 1, 1).addDays(i % 366).toString(QStringLiteral("dd.MM.yyyy")),
                  QString::number(-(i % 5000) - 0.5, 'f', 2), QString::fromUtf8(people[i % 8]),
                  QStringLiteral("Rechnung %1 Kundennummer %2").arg(i).arg(i * 7 % 100000), QString(), QString());
        if (i % 3 == 0)
            b.setType(BoxItem::Receipt);
        b.setAccountID(QStringLiteral("konto-%1").arg(i % 3));
        records << ItemData(ItemData::BookingData, b, BookingTaxCategory());
    }

    QElapsedTimer t;
    t.start();
    BookingOverviewModel model(records, tree);
    const qint64 modelMs = t.elapsed();

    t.restart();
    BookingOverviewFilterModel proxy;
    proxy.setSourceModel(&model);
    const int groups = proxy.rowCount();
    const qint64 filterMs = t.elapsed();
    t.restart();
    const int total = proxy.bookingCount(QModelIndex());
    const qint64 countMs = t.elapsed();

    const QString typed = QStringLiteral("leseze");
    std::printf("items=%d categories=%d groups=%d model_build_ms=%lld filter_build_ms=%lld count_all_ms=%lld rows=%d\n", n,
                categoriesWanted, groups, static_cast<long long>(modelMs), static_cast<long long>(filterMs),
                static_cast<long long>(countMs), total);
    qint64 sum = 0;
    for (int k = 1; k <= typed.size(); ++k) {
        t.restart();
        proxy.updateTextFilter(typed.left(k));
        const int hits = proxy.bookingCount(proxy.index(1, 0));
        const qint64 ms = t.elapsed();
        sum += ms;
        std::printf("keystroke %d \"%s\": %lld ms, hits under \"Alle Buchungen\"=%d\n", k,
                    qPrintable(typed.left(k)), static_cast<long long>(ms), hits);
    }
    std::printf("search_per_keystroke_ms=%.1f\n", sum / double(typed.size()));
    t.restart();
    proxy.updateTextFilter(QString());
    std::printf("search_cleared_ms=%lld\n", static_cast<long long>(t.elapsed()));

    const char* const names[] = {"date", "person", "amount", "purpose", "category"};
    for (int option = 0; option <= 4; ++option) {
        for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            t.restart();
            proxy.updateSorting(BookingOverviewFilterModel::Sort(option), order);
            std::printf("sort %s %s: %lld ms\n", names[option], order == Qt::AscendingOrder ? "asc" : "desc",
                        static_cast<long long>(t.elapsed()));
        }
    }
    t.restart();
    proxy.updateSorting(true);
    std::printf("sort separated: %lld ms\n", static_cast<long long>(t.elapsed()));
    return total > 0 ? 0 : 1;
}
