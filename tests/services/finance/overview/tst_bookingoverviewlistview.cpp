/*
 * Checks the span in which an adapter's entries can be ahead of its filter model. Three bookings
 * run from the source model through the proxy into the adapter, and a text filter then shrinks the
 * proxy. Until updateCategoryBookings() refreshes the adapter, entries the proxy has dropped must
 * give no widget and raise no assert.
 */
#include "overviewfixtures.h"
#include "services/finance/overview/bookingoverviewfiltermodel.h"
#include "services/finance/overview/bookingoverviewlistview.h"
#include "testkit/testkit.h"
#include <QWidget>
#include <QtTest>

using namespace overviewfixtures;
using QOR::BookingOverviewFilterModel;
using QOR::BookingOverviewModel;

// The accordion list between a new search and the refresh of its entries.
class TstBookingOverviewListview : public QObject
{
    Q_OBJECT
private slots:
    void entriesTheSearchTookAwayShowNothingUntilTheRefresh()
    {
        const QList<BoxItem> list{booking("b1", "1010000", "-50.00", "Stadtwerke", "konto-1", 10),
                                  booking("b2", "1010000", "-800.00", "Vermieter", "konto-2", 20),
                                  booking("b3", "1", "120.00", "Apotheke", "konto-1", 5)};
        BookingOverviewModel model(records(list), tree());
        BookingOverviewFilterModel proxy;
        proxy.setSourceModel(&model);
        QOR::BookingOverviewListviewAdapter adapter(&proxy, nullptr);
        // The group is looked up in the proxy, but the adapter is given the matching index of the
        // source model.
        adapter.setCurrentCategory(proxy.mapToSource(group(proxy, QOR::TaxCategory_AlleBuchungen)));
        QCOMPARE(adapter.itemCount(), 3);
        QWidget host;
        QorPlatformApi::LogSink::clear();

        proxy.updateTextFilter(QStringLiteral("Apotheke"));
        int shown = 0;
        // A null widget marks an entry whose booking has left the proxy. Only b3 (Apotheke) still
        // matches, so exactly one position gives a widget.
        for (int position = 0; position < adapter.itemCount(); ++position)
            if (adapter.createOrRecycleWidget(position, nullptr, &host))
                ++shown;
        QCOMPARE(shown, 1);
        QCOMPARE(testkit::asserts(), QStringList());

        adapter.updateCategoryBookings();
        QCOMPARE(adapter.itemCount(), 1);
        QVERIFY(adapter.createOrRecycleWidget(0, nullptr, &host));
        QCOMPARE(testkit::asserts(), QStringList());
    }
};

QTEST_MAIN(TstBookingOverviewListview)
#include "tst_bookingoverviewlistview.moc"
