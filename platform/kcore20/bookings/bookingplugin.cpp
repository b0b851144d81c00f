/*
 * Supplies the do-nothing answers of BookingPlugin and the registry that passes calls on to the
 * registered plug-ins. The base methods report false, zero or an empty value and reset their
 * output arguments, so a plug-in overrides just what it supports. BookingFactory keeps one plug-in
 * per type in a map, and its collecting calls walk that map in ascending order of the type's
 * integer value and merge the answers. Plug-ins have to be added before these calls yield
 * anything, and clear() ends their life.
 */
#include "kcore20/bookings/bookingplugin.h"
#include "kcore20/cloud/rszuzudidozarutils.h"

namespace QOR {

BookingPlugin::BookingPlugin(BookingPluginType type, QObject* parent) : QObject(parent), m_type(type) {}
BookingPlugin::~BookingPlugin() = default;

// Like the other defaults with output arguments, this zeroes the counters before it refuses, so a
// caller that reads them after false gets defined values.
bool BookingPlugin::setBookings(const QList<Booking>&, const QString&, int& c1, int& c2, int& c3)
{
    c1 = c2 = c3 = 0;
    return false;
}
bool BookingPlugin::setBookingsFromCSV(const BookingAccount&, const QList<BoxItem>&, int& c1, int& c2, int& c3)
{
    c1 = c2 = c3 = 0;
    return false;
}
bool BookingPlugin::updateBookings(const QList<Booking>&, int& count)
{
    count = 0;
    return false;
}
QList<Booking> BookingPlugin::getBookings(bool) { return {}; }
QList<Booking> BookingPlugin::getBookingsForDialog(const QString&, bool) { return {}; }
bool BookingPlugin::assignBookings(const QList<Booking>&, const QString&, const QString&) { return false; }
bool BookingPlugin::reassignBookingsForDialog(const QString&, const QString&) { return false; }
int BookingPlugin::countBookings(BoxItemSearchType, BoxItemAssignType) { return 0; }
int BookingPlugin::countAccounts() { return 0; }
bool BookingPlugin::hasOnlyCSVAccounts() { return false; }
int BookingPlugin::countUnassignedBookings() { return 0; }
bool BookingPlugin::hasBookingChanges() { return false; }
BookingAccounts BookingPlugin::getVisibleBookingAccounts() { return {}; }
// Clears both outputs, so values the caller had in them before do not pass for an answer.
void BookingPlugin::getBankingZelmKonto(UserGlobalId& id, QString& name)
{
    id.clear();
    name.clear();
}
bool BookingPlugin::setBoxItems(const UserGlobalId&, const QString&, BoxItem::Type, const QList<BoxItem>&, int,
                                int& c1, int& c2, int& c3)
{
    c1 = c2 = c3 = 0;
    return false;
}
bool BookingPlugin::updateBoxItems(const QList<BoxItem>&, int& count)
{
    count = 0;
    return false;
}
BoxItem BookingPlugin::downloadBoxItem(const BoxItem::Type&, const QString&) { return {}; }
bool BookingPlugin::deleteBoxItems(const QList<BoxItem>&, int& count)
{
    count = 0;
    return false;
}
QList<BoxItem> BookingPlugin::getBoxItems(bool) { return {}; }
QList<BoxItem> BookingPlugin::getBoxItemsForDialog(const QString&, bool) { return {}; }
QList<BoxItem> BookingPlugin::getBoxItemsForDialogs(const QStringList&, bool) { return {}; }
bool BookingPlugin::assignBoxItems(const QList<BoxItem>&, const QString&, const QString&) { return false; }
bool BookingPlugin::reassignBoxItemsForDialog(const QString&, const QString&) { return false; }
bool BookingPlugin::reassignBoxItems(const QList<BoxItem>&, const QString&, const QString&) { return false; }
int BookingPlugin::countBoxItems(BoxItem::Type, BoxItemSearchType, BoxItemAssignType) { return 0; }
bool BookingPlugin::hasBoxItemChanges() { return false; }
void BookingPlugin::getBoxItemsZelmKonto(UserGlobalId& id, QString& name)
{
    id.clear();
    name.clear();
}
bool BookingPlugin::downloadBoxItems(BoxItem::Type, int& c1, int& c2, int& c3)
{
    c1 = c2 = c3 = 0;
    return false;
}
bool BookingPlugin::deleteAllOrvikBoxDocuments(BoxItem::Type, int& count)
{
    count = 0;
    return false;
}
bool BookingPlugin::getAutomaticState(int& state)
{
    state = 0;
    return false;
}
QVector<BookingTaxCategory> BookingPlugin::getCategories(bool, bool) { return {}; }
QVector<BookingPathFragments> BookingPlugin::getDatapathFragmentListForTaxCategory(const QString&) { return {}; }
QVector<unsigned long> BookingPlugin::getTaxCategoriesForDialog(const QString&) { return {}; }
bool BookingPlugin::createPlaceHolderBoxItems(const QList<QPair<QString, QStringList>>&) { return false; }
bool BookingPlugin::hasDocumentClassBoxItems(BoxItem::DocumentClass) { return false; }

// Built on first use. The map holds plain pointers, so the plug-ins are deleted by clear() and not
// by the end of this static object.
BookingFactory* BookingFactory::instance()
{
    static BookingFactory f;
    return &f;
}

// A null plug-in is refused as well as a second one of the same type. Ownership passes with true;
// after false the caller still owns the plug-in.
bool BookingFactory::addPlugin(BookingPluginType type, BookingPlugin* plugin)
{
    if (!plugin || m_plugins.contains(static_cast<int>(type)))
        return false;
    m_plugins.insert(static_cast<int>(type), plugin);
    return true;
}

BookingPlugin* BookingFactory::getPlugin(BookingPluginType type) const
{
    return m_plugins.value(static_cast<int>(type), nullptr);
}

QList<BoxItem> BookingFactory::getBoxItems(bool all) const
{
    QList<BoxItem> out;
    for (BookingPlugin* p : m_plugins)
        out << p->getBoxItems(all);
    return out;
}

// Every plug-in gets the whole list, not just its own items. The result is true only if there is
// at least one plug-in and all of them succeed, while count adds up what each reported: 3 with
// true and 0 with false give count 3 and false.
bool BookingFactory::updateBoxItems(const QList<BoxItem>& items, int& count) const
{
    count = 0;
    bool ok = !m_plugins.isEmpty();
    for (BookingPlugin* p : m_plugins) {
        int n = 0;
        // The call stands left of && so that it still runs once ok is false; the other way round,
        // one failure would skip the remaining plug-ins.
        ok = p->updateBoxItems(items, n) && ok;
        count += n;
    }
    return ok;
}

// Merges like updateBoxItems(): a failing plug-in makes the result false but does not stop the
// others, so some items may be deleted although false comes back.
bool BookingFactory::deleteBoxItems(const QList<BoxItem>& items, int& count) const
{
    count = 0;
    bool ok = !m_plugins.isEmpty();
    for (BookingPlugin* p : m_plugins) {
        int n = 0;
        ok = p->deleteBoxItems(items, n) && ok;
        count += n;
    }
    return ok;
}

// A plug-in that keeps the base version answers false and so turns the common result false, even
// if another one created its items.
bool BookingFactory::createPlaceHolderBoxItems(const QList<QPair<QString, QStringList>>& items) const
{
    bool ok = !m_plugins.isEmpty();
    for (BookingPlugin* p : m_plugins)
        ok = p->createPlaceHolderBoxItems(items) && ok;
    return ok;
}

// The item type has no influence: the Orvik plug-in is asked in each case.
void BookingFactory::getBoxItemsKonto(BoxItem::Type, UserGlobalId& id, QString& name) const
{
    id.clear();
    name.clear();
    if (BookingPlugin* p = getPlugin(BookingPluginType::Orvik))
        p->getBoxItemsZelmKonto(id, name);
}

int BookingFactory::countActiveAccounts() const { return getActiveAccounts().size(); }

// Lists are joined without a check for duplicates, so an account shown by two plug-ins appears
// twice and countActiveAccounts() counts it twice.
QVector<BookingAccount> BookingFactory::getActiveAccounts() const
{
    QVector<BookingAccount> out;
    for (BookingPlugin* p : m_plugins)
        out << p->getVisibleBookingAccounts().getAllAccounts(true);
    return out;
}

// Pointers handed out by getPlugin() dangle after this. Emptying the map also lets the same types
// be registered again.
void BookingFactory::clear()
{
    qDeleteAll(m_plugins);
    m_plugins.clear();
}

} // namespace QOR

namespace QOR {

int BookingFactory::countBookings(BoxItemSearchType search, BoxItemAssignType assign) const
{
    int n = 0;
    for (BookingPlugin* p : m_plugins)
        n += p->countBookings(search, assign);
    return n;
}

// Stops at the first plug-in that says yes, so later ones may not be asked.
bool BookingFactory::hasDocumentClassBoxItems(BoxItem::DocumentClass documentClass) const
{
    for (BookingPlugin* p : m_plugins)
        if (p->hasDocumentClassBoxItems(documentClass))
            return true;
    return false;
}

QString BookingFactory::getOrvikBoxTitle() const { return QStringLiteral("Orvik Belegbox"); }

// Depends on the box being set up, whereas the text and the icon also need it to be active. A box
// that is set up but inactive therefore offers to open, next to the inactive icon.
QString BookingFactory::getOrvikBoxRibbon() const
{
    return rsZuzudiDozarUtils::isOrvikBoxEingerichtet() ? QStringLiteral("Orvik Belegbox öffnen")
                                                       : QStringLiteral("Orvik Belegbox einrichten");
}

QString BookingFactory::getOrvikBoxText() const
{
    return rsZuzudiDozarUtils::isOrvikBoxEingerichtetUndAktiv()
               ? QStringLiteral("Übernehmen Sie Ihre Belege aus der Orvik Belegbox.")
               : QStringLiteral("Sammeln Sie Ihre Belege mit der Orvik Belegbox.");
}

QString BookingFactory::getOrvikBoxIcon(bool large, bool prefix) const
{
    QString name = rsZuzudiDozarUtils::isOrvikBoxEingerichtetUndAktiv() ? QStringLiteral("orvikbox")
                                                                        : QStringLiteral("orvikbox_inaktiv");
    // The size suffix has to be added before the path is built, as it belongs ahead of ".png":
    // inactive, large and with prefix gives ":/icons/orvikbox_inaktiv_32.png".
    if (large)
        name += QStringLiteral("_32");
    return prefix ? QStringLiteral(":/icons/%1.png").arg(name) : name;
}

} // namespace QOR
