// The booking overview in the program's own window, as a user meets it: a bank export of n
// bookings (default 20,000) imported through the ribbon's CSV import, "Übersicht der Buchungen"
// clicked, a six-letter search typed into its search field; then the case saved, opened again and
// the overview clicked once more. Every figure runs from the user's input until the window has
// nothing left to do and has painted what follows: the overview's content after the click, each
// keystroke, and the list the search leaves (which by design waits 400 ms after the last keystroke;
// that pause is shown apart).
#include "journeys/journey.h"
#include "kcore20/bookings/bookingplugin.h"
#include "services/finance/overview/bankingoverview.h"
#include "services/finance/overview/bookingoverviewfiltermodel.h"
#include "services/finance/overview/bookingoverviewmodel.h"
#include "kgui20/bookings/bookingoverviewshared.h"
#include "kgui20/mainwindow/rscommonmainwindow.h"
#include "testkit/testkit.h"
#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <cstdio>

namespace {

// Runs the event loop until it has nothing left to do at once (timers due later wait); paints
// are posted events, so what the input changed is painted when this returns.
void untilIdle()
{
    QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
    QElapsedTimer guard;
    guard.start();
    QCoreApplication::sendPostedEvents();
    while (d->processEvents(QEventLoop::AllEvents) && guard.elapsed() < 60000)
        QCoreApplication::sendPostedEvents();
}

// Waits until ms have passed since the timer started, then until idle.
void waitUntil(const QElapsedTimer& since, qint64 ms)
{
    while (since.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, int(ms - since.elapsed()) + 1);
    untilIdle();
}

// Notes a step that did not do what a user expects.
bool step(bool done, const char* what)
{
    if (!done)
        std::printf("Schritt misslungen: %s\n", what);
    return done;
}

void report(const char* what, double ms, double target, const char* more = "")
{
    std::printf("%s: %.1f ms (Ziel: unter %.0f ms)%s%s\n", what, ms, target, ms < target ? "" : " ZIEL VERFEHLT", more);
}

QByteArray bankExport(int n)
{
    const char* const people[] = {"Stadtwerke Nord", "Hausverwaltung Mitte", "Apotheke am Markt", "Buchhandlung Lesezeit",
                                  "Muster AG", "Versicherung Süd", "Zahnarzt Dr. Weiss", "Kath. Kirchengemeinde"};
    const char* const purposes[] = {"Abschlag Strom", "Miete Wohnung 3", "Rezept", "Fachbuch", "Gehalt", "Beitrag",
                                    "Behandlung", "Spende"};
    QByteArray csv = "Datum;Betrag;Empfänger/Auftraggeber;Verwendungszweck;IBAN;BIC\n";
    for (int i = 0; i < n; ++i) {
        const int k = i % 8;
        csv += QStringLiteral("%1.%2.2020;%3,%4;%5;%6 %7;DE02120300000000202051;BYLADEM1001\n")
                   .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                   .arg(1 + i / 28 % 12, 2, 10, QLatin1Char('0'))
                   .arg(k == 4 ? QString::number(2000 + i % 900) : QStringLiteral("-%1").arg(5 + i % 700))
                   .arg(i % 100, 2, 10, QLatin1Char('0'))
                   .arg(QString::fromUtf8(people[k]), QString::fromUtf8(purposes[k]))
                   .arg(i)
                   .toUtf8();
    }
    return csv;
}

// Bookings the overview lists under "Alle Buchungen" with its current filter.
int hits()
{
    auto* proxy = qobject_cast<QOR::BookingOverviewFilterModel*>(QOR::BookingOverviewShared::instance()->currentProxyModel());
    if (!proxy)
        return -1;
    for (int r = 0; r < proxy->rowCount(); ++r) {
        const QModelIndex group = proxy->index(r, 0);
        if (group.data(QOR::CategoryIdRole).toString() == QOR::TaxCategory_AlleBuchungen)
            return proxy->bookingCount(group);
    }
    return -1;
}

// Clicks "Übersicht der Buchungen" and answers the time until its content is painted.
QPointer<QOR::BankingOverview> openOverview(QMainWindow* w, const char* label, bool& ok)
{
    QElapsedTimer t;
    t.start();
    const bool clicked = journey::command(w, 25604);
    untilIdle();
    const double ms = t.nsecsElapsed() / 1e6;
    // The overview shown now (one closed before may still exist).
    QPointer<QOR::BankingOverview> overview;
    for (QOR::BankingOverview* o : w->findChildren<QOR::BankingOverview*>())
        if (o->isVisible())
            overview = o;
    if (!clicked || !overview || !overview->isVisible()) {
        std::printf("%s: Übersicht nicht gezeigt\n", label);
        ok = false;
    }
    report(label, ms, 500, qPrintable(QStringLiteral(", %1 Buchungen unter \"Alle Buchungen\"").arg(hits())));
    return overview;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int n = argc > 1 ? std::atoi(argv[1]) : 20000;
    testkit::TempHome home;
    // Nobody sits at a bench: what is not scripted is answered "closed".
    testkit::InteractionScript script;
    const QString csvPath = home.path() + QStringLiteral("/konto.csv");
    {
        QFile f(csvPath);
        const QByteArray bytes = bankExport(n);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return 1;
    }
    const QString casePath = home.path() + QStringLiteral("/Buchungen.tl20");
    bool ok = true;
    const int rc = journey::run([&](QMainWindow* w) {
        ok = step(journey::newCase(w), "Neu");
        script.answerText(csvPath);
        QElapsedTimer t;
        t.start();
        ok = step(journey::command(w, 25610), "CSV-Import") && ok;   // CSV-Buchungen importieren
        untilIdle();
        QOR::BookingPlugin* plugin = QOR::BookingFactory::instance()->getPlugin(QOR::BookingPluginType::Orvik);
        const int stored = plugin ? plugin->getBookings(false).size() : -1;
        std::printf("Import von %d Buchungen: %.0f ms (%d in der Übersicht)\n", n, t.nsecsElapsed() / 1e6, stored);
        ok = step(stored == n, "alle Buchungen importiert") && ok;

        QPointer<QOR::BankingOverview> overview = openOverview(w, "Übersicht nach dem Klick, bis gezeichnet", ok);
        auto* search = overview ? overview->findChild<QLineEdit*>(QStringLiteral("BookingSearchWidget")) : nullptr;
        if (!search) {
            ok = false;
            return;
        }
        const QString typed = QStringLiteral("leseze");
        double worst = 0, sum = 0;
        QElapsedTimer lastKey;
        for (const QChar c : typed) {
            QElapsedTimer k;
            k.start();
            lastKey.start();
            QTest::keyClick(search, c.toLatin1());
            untilIdle();
            const double ms = k.nsecsElapsed() / 1e6;
            worst = std::max(worst, ms);
            sum += ms;
            report(qPrintable(QStringLiteral("Tastendruck \"%1\"").arg(search->text())), ms, 100);
        }
        std::printf("Tastendruck im Mittel: %.1f ms, höchstens %.1f ms\n", sum / typed.size(), worst);
        waitUntil(lastKey, 400);
        const double list = lastKey.nsecsElapsed() / 1e6;
        report("Liste nach dem letzten Tastendruck, ohne die Suchpause von 400 ms", list - 400, 100,
               qPrintable(QStringLiteral(" (%1 ms nach dem Tastendruck, %2 Treffer)").arg(list, 0, 'f', 0).arg(hits())));
        ok = step(hits() > 0 && hits() < n, "Suche filtert") && ok;
        overview->close();
        untilIdle();

        script.answerText(casePath);
        ok = step(journey::command(w, 3064), "Speichern") && ok;   // Speichern
        untilIdle();
        script.answerText(casePath);
        ok = step(journey::command(w, 3061), "Öffnen") && ok;   // Öffnen
        auto* main = qobject_cast<rsProjectMainWindow*>(w);
        QElapsedTimer opened;
        opened.start();
        while (main && main->getFName().isEmpty() && opened.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        untilIdle();
        overview = openOverview(w, "Übersicht nach dem Öffnen des Falls, bis gezeichnet", ok);
        if (overview)
            overview->close();
        untilIdle();
    });
    std::printf("Fragen ohne Antwort geschlossen: %d\n", script.unexpected());
    for (const QorServices::Question& q : script.asked())
        std::printf("  Frage: %s / %s\n", qPrintable(q.title), qPrintable(q.text.left(120)));
    if (rc != 0 || !ok) {
        std::printf("Ablauf nicht vollständig (Rückgabe %d)\n", rc);
        return 1;
    }
    return 0;
}
