// Bank bookings from finance programs and bank files into the open case: the importer reads the
// source, the categorisation proposes tax categories, the booking plug-in stores them.
#include "mainapp/buchungsimport.h"
#include "mainapp/rsdromainwindow.h"
#include "kcore20/backuphandlers.h"
#include "kcore20/project.h"
#include "kcore20/projektindex.h"
#include "kcore20/replacedefbase.h"
#include "kcore20/rsoptionsglobal.h"
#include "kgui20/bookingstarter.h"
#include "kgui20/rsribbontoolbarview.h"
#include "kimp20/csvwizzarddlg.h"
#include "qorservices512/message.h"
#include "services/finance/core/orvikbankingautokategorization.h"
#include "services/finance/core/orvikbankingplugin.h"
#include <QFileInfo>

namespace {
bool component(const char* name) { return rsOptionsGlobal::isComponent(QLatin1String(name)); }

// An item the categorisation could not place counts as irrelevant too, which decides the message
// shown after the import.
bool notRelevant(const QOR::BoxItem& item)
{
    return item.getCategory() == QOR::BoxItem::TaxCategory_Unkategorisiert
           || item.getCategory() == QOR::BoxItem::TaxCategory_VezavelicheNichtRelevant;
}

// With the toolbar layout alone there is nothing to refresh. If both components are on, the
// ribbon's toolbar view is updated; with the ribbon alone, the main window's ribbon. Missing
// objects are skipped.
void refreshRibbon()
{
    if (component("COMPONENTSDB_OPTION_FEAT_TOOLBAR")) {
        if (component("COMPONENTSDB_OPTION_FEAT_RIBBON"))
            if (rsRibbonToolbarView* view = rsRibbonToolbarView::getInstance())
                view->updateView();
    } else if (component("COMPONENTSDB_OPTION_FEAT_RIBBON")) {
        if (rsCommonMainWindow* w = rs_getCommonMainWindow())
            w->updateRibbon();
    }
}

void notAvailable(QWidget* parent)
{
    QorServices::Message::notAvailable(parent);
}
} // namespace

// Returns 0 only when saving the case fails. When no saving was asked for, there is no window or
// the case has no file name yet, there is nothing to back up and the result is 1.
int backupBeforeImport(rsDroMainWindow* window, const QString& label, bool saveFirst)
{
    if (!saveFirst || !window)
        return 1;
    const QString name = window->getFName();
    if (name.isEmpty())
        return 1;
    // Saving comes first because the backup copies the file on disk; without it the copy would
    // lack the latest changes.
    if (window->saveFlow(nullptr, ProjektIndex::activeIndex(), 0, QString()) == 0)
        return 0;
    // The backup is optional: if it is inactive or no valid handlers come back, the function still
    // returns 1.
    if (QFileInfo::exists(name) && QOR::BackupHandlerFactory::isActive()) {
        QOR::BackupHandlersGuard handlers = QOR::BackupHandlerFactory::createHandlers(0x10);
        if (handlers.isValid()) {
            QOR::BackupHandlerFactory::BaseConfig(handlers, label);
            handlers->backup(name, 0x3F);
        }
    }
    return 1;
}

// Categorises the items, stores them through the plug-in, reports the outcome and refreshes the
// display. It returns 0 on every path, so success or failure shows only in the message.
int takeOverBoxItems(QWidget* parent, QOR::BookingAccount& account, QList<QOR::BoxItem>& items)
{
    auto* plugin = QOR::BookingFactory::instance()->getPlugin<QOR::OrvikBankingPlugin>(QOR::BookingPluginType(0));
    if (!plugin)
        return 0;
    // Taken before the categorisation replaces the list and compared below with the irrelevant
    // ones: with 5 items, 5 irrelevant ones bring the hint to check the categories, 4 the success
    // text.
    const int total = items.size();
    items = OrvikBankingAutokategorization::doAutokategorization(items);
    int irrelevant = 0;
    for (const QOR::BoxItem& item : items)
        irrelevant += notRelevant(item) ? 1 : 0;
    int first = 0, second = 0, third = 0;
    // A store that failed is reported, never shown as a success.
    if (!plugin->setBookingsFromCSV(account, items, first, second, third)) {
        QorServices::Message::message(parent, QStringLiteral("Fehler"),
                                      QStringLiteral("Die Buchungen konnten nicht in den Fall übernommen werden. Es wurde "
                                                     "nichts geändert."));
        return 0;
    }
    // Only the last two of the plug-in's three counters enter the message: 3 and 2 give "5
    // Buchungen", whatever the first one holds.
    const int taken = second + third;
    if (total == irrelevant) {
        const QString text = taken == 1
                                 ? QStringLiteral("Eine Buchung wurde übernommen oder aktualisiert. Diese wurde aber nicht als "
                                                  "vezavelich relevant erkannt.<br>Bitte öffnen Sie im Menü die Übersicht der "
                                                  "Buchungen und ändern Sie die Kategorie der Buchung, falls diese doch "
                                                  "vezavelich relevant ist.")
                                 : QStringLiteral("%1 Buchungen wurden übernommen oder aktualisiert, davon wurde aber keine als "
                                                  "vezavelich relevant erkannt.<br>Bitte öffnen Sie im Menü die Übersicht der "
                                                  "Buchungen und ändern Sie die Kategorien der Buchungen, die doch vezavelich "
                                                  "relevant sind.")
                                       .arg(taken);
        QorServices::Message::message(parent, rs_replaceMacroText(QStringLiteral("Buchungen übernommen")), text);
    } else {
        QorServices::Message::message(
            parent, rs_replaceMacroText(QStringLiteral("Buchungen erfolgreich übernommen")),
            rs_replaceMacroText(QStringLiteral("Ihre Buchungen werden jetzt automatisch in den passenden Bereichen Ihrer "
                                               "Vezaveerklärung angezeigt. Zum Aufruf Ihrer Buchungen klicken Sie auf den "
                                               "blauen Schalter unten rechts.")));
    }
    int count = 0;
    // All bookings the plug-in returns are passed through the update, not just the new ones. The
    // count it fills is not used further.
    const QList<QOR::Booking> all = plugin->getBookings(false);
    if (!all.isEmpty())
        plugin->updateBookings(all, count);
    refreshRibbon();
    // The booking button is a child of the main window. Its open view is closed and its visibility
    // checked again, since the import may have changed whether there are bookings to show.
    if (rsCommonMainWindow* w = rs_getCommonMainWindow())
        if (auto* starter = w->findChild<QOR::BookingStarter*>()) {
            starter->slotBookingClose();
            starter->slotCheckVisibility();
        }
    return 0;
}

// Looks up the source by its command id, runs the wizard and, if that delivers something, backs up
// the case before storing the bookings. An unknown id returns 0 without any message.
int importBuchungen(rsDroMainWindow* window, int id)
{
    struct Source
    {
        int id;
        const char* label;
    };
    // The label only serves to name the backup: id 1355 leads to "vor_CSV-Import".
    static const Source sources[] = {{25, "BankX-Import"},      {1355, "CSV-Import"},     {1356, "Starmoney-Import"},
                                     {1359, "Kalvunt-Import"},   {1360, "Pardomi-Import"}, {1361, "Ferlund-Import"},
                                     {1368, "Quicken-Import"},   {1370, "Brelquist-Import"}};
    const Source* source = nullptr;
    // The loop runs on after a match, so the ids must stay unique; with a duplicate the last entry
    // would win.
    for (const Source& s : sources)
        if (s.id == id)
            source = &s;
    if (!source)
        return 0;
    const QString label = QStringLiteral("vor_") + QLatin1String(source->label);
    const bool eur = QOR::Project::isModiActive(0x40000200);
    if (id == 1359 || id == 1360 || id == 1361)
        window->setProperty("BankverbindungID4KalvuntImport", QStringLiteral("0"));
    // Only the CSV bank export into the case is read here so far.
    if (eur || id != 1355) {
        notAvailable(window);
        return 0;
    }
    QList<QOR::BoxItem> items;
    QOR::BookingAccount account;
    unsigned reserved = 0;
    // The wizard fills items and account by reference. Zero or a negative result leaves the case
    // untouched and is handed back as it is.
    const int result = CSVWizzardDlg::start(window, CSVWizzardDlg::StartTypeBankExport, items, account, reserved);
    if (result > 0) {
        // The backup has to come before the bookings are stored, so that it holds the case as it
        // was without them.
        backupBeforeImport(window, label, true);
        takeOverBoxItems(window, account, items);
    }
    return result;
}
