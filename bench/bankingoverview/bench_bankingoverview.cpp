// Opens the booking overview over n box items of the case (default 20,000 bookings and receipts),
// then changes the category of one imported booking and rebuilds the overview; prints both times.
#include "kcore20/bookings/bookingplugin.h"
#include "kcore20/bookings/boxitemyearcontainer.h"
#include "kcore20/globalinst.h"
#include "kcore20/casefile/projektindex.h"
#include "kgui20/bookings/categorydialog.h"
#include "services/finance/core/orvikbankingplugin.h"
#include "services/finance/overview/bankingoverview.h"
#include "services/finance/overview/bookingoverviewmainpage.h"
#include "testkit/testkit.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <cstdio>

using namespace QOR;

// Times three things on generated data for one account and one tax year: storing the items through
// the Orvik plugin, opening the overview, and moving one imported booking to another category. The
// global year, the item container and the factory are set to a known state before the plugin is
// registered, and the account is made visible before its items are stored. The category change is
// called on the page directly, with its dialog answered by the script. The bench then runs the
// event loop until the old page is destroyed or ten seconds have passed.
int main(int argc, char** argv)
{
    // Has to come before the QApplication is built, because Qt chooses its platform plugin there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // The item changed below is id10, so n has to be at least 11.
    const int n = argc > 1 ? std::atoi(argv[1]) : 20000;
    testkit::TempHome home;
    // Nobody sits at a bench: a question that is not scripted (a cloud login) is answered "closed".
    testkit::InteractionScript script;
    ProjektIndex::resetAll();
    // The year has to match the booking dates, the receipts' tax years and the lookup of id10
    // below, which all use 2020.
    global::GetGlobal()->setVezavejahr(2020);
    BoxItemYearContainer::instance()->clear();
    BookingFactory::instance()->clear();
    auto* plugin = new OrvikBankingPlugin;
    BookingFactory::instance()->addPlugin(BookingPluginType::Orvik, plugin);
    BookingAccounts bank;
    bank.addAccount(BookingAccount("konto-1", "Girokonto", "123"));
    plugin->setVisibleBookingAccounts(UserGlobalId("u"), "anna", bank);

    const QStringList categories{"3010000", "4030000", "4040000", "4050000", "5010000", "1020000", "7040000", "2010000"};
    const char* const people[] = {"Stadtwerke Nord", "Hausverwaltung Mitte", "Apotheke am Markt", "Muster AG"};
    QList<Booking> bookings;
    QList<BoxItem> receipts;
    for (int i = 0; i < n; ++i) {
        // For i = 10 this gives an IMPORT item id10 in category 4040000 (10 % 8 = 2), dated
        // 11.01.2020, with the amount -10.50. 2020 has 366 days, so i % 366 keeps every date
        // inside the year.
        BoxItem b(i % 10 == 0 ? QStringLiteral("IMPORT") : QStringLiteral("BRELQUIST"), QStringLiteral("id%1").arg(i),
                  categories.at(i % categories.size()), QDate(2020, 1, 1).addDays(i % 366).toString("dd.MM.yyyy"),
                  QString::number(-(i % 5000) - 0.5, 'f', 2), QString::fromUtf8(people[i % 4]),
                  QStringLiteral("Rechnung %1").arg(i), QString(), QString());
        b.setAccountID(QStringLiteral("konto-1"));
        // Every fourth item becomes a receipt: 5,000 of 20,000, which leaves 15,000 bookings. id10
        // stays a booking, since 10 % 4 is 2.
        if (i % 4 == 0) {
            b.setType(BoxItem::Receipt);
            b.setTaxYears({2020});
            receipts << b;
        } else {
            bookings << Booking(b);
        }
    }
    QElapsedTimer t;
    t.start();
    int c1, c2, c3;
    plugin->setBookings(bookings, "konto-1", c1, c2, c3);
    plugin->setBoxItems(UserGlobalId("u"), "anna", BoxItem::Receipt, receipts, 3, c1, c2, c3);
    std::printf("items=%d store_ms=%lld\n", n, static_cast<long long>(t.elapsed()));

    QWidget main;
    main.resize(1200, 800);
    t.restart();
    // The QPointer turns null if the dialog is destroyed meanwhile, which the wait loop and the
    // delete at the end rely on.
    QPointer<BankingOverview> dialog = showBankingOverview(&main, &main);
    // One pass of the event loop belongs to the opening time, so that work the overview has posted
    // is counted too.
    app.processEvents();
    const qint64 openMs = t.elapsed();
    std::printf("open_ms=%lld (Ziel: unter 500 ms)%s\n", static_cast<long long>(openMs), openMs < 500 ? "" : " ZIEL VERFEHLT");

    // The answer has to be queued before the change is triggered, because the dialog is asked for
    // during that call. 4030000 differs from id10's own category 4040000, so the booking really
    // moves.
    script.answerDialog([](QDialog* d) {
        auto* c = qobject_cast<CategoryDialog*>(d);
        c->setSelectCategory(CategoryWidget::getCategoryById("4030000", BookingFactory::instance()
                                                                            ->getPlugin(BookingPluginType::Orvik)
                                                                            ->getCategories(true, true),
                                                             true));
        c->accept();
    });
    BookingOverviewMainpage* before = dialog->mainPage();
    const BoxItem item = BoxItemYearContainer::instance()->getBoxItem("id10", 2020);
    t.restart();
    emit before->onCategoryChange(item.getCategory(), {item});
    const qint64 changeMs = t.elapsed();
    for (const QorServices::Question& q : script.asked())
        std::fprintf(stderr, "asked: %s / %s\n", qPrintable(q.title), qPrintable(q.text.left(80)));
    // The rebuilt page may stand where the old one stood: the old page's going tells the rebuild.
    const QPointer<BookingOverviewMainpage> old(before);
    // Restarted, so rebuild_ms leaves out the change itself. A figure near 10,000 means the wait
    // ran out, not that the rebuild finished.
    t.restart();
    while (dialog && old && t.elapsed() < 10000)
        app.processEvents();
    std::printf("category_change_ms=%lld (Ziel: unter 100 ms)%s rebuild_ms=%lld\n", static_cast<long long>(changeMs),
                changeMs < 100 ? "" : " ZIEL VERFEHLT", static_cast<long long>(t.elapsed()));
    std::printf("questions closed unanswered: %d\n", script.unexpected());
    // Deleted while the main window still exists; if the dialog is already gone, this deletes null
    // and does nothing.
    delete dialog.data();
    return 0;
}
