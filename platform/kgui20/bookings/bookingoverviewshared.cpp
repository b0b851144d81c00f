/*
 * Keeps the state that the widgets of a booking overview share and answers their questions about
 * categories and services. The single instance is created by the first instance() call after the
 * start or after destroy(), and category icons depend on the tree given to it through
 * setCategoryTree. The service queries, the tooltip and the consent switch are static: they keep
 * nothing here and ask the cloud manager, the receipt box and the banking plugin on each call.
 */
#include "kgui20/bookings/bookingoverviewshared.h"
#include "qorservices512/message.h"
#include "kcore20/bookings/bookingplugin.h"
#include "kcore20/bookings/boxitem.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kcore20/cloud/rszuzudidozarutils.h"

namespace QOR {

namespace {
BookingOverviewShared* g_shared = nullptr;
// Roles of the overview model that the shared state reads.
constexpr int CategoryIdRole = Qt::UserRole + 2;
constexpr int IdRole = Qt::UserRole + 23;

// depth is the number of levels searched, counting the given list: 1 looks at the list alone, 2
// also at its direct subcategories.
bool hasCategory(const QVector<BookingTaxCategory>& tree, const QString& id, int depth)
{
    for (const BookingTaxCategory& c : tree) {
        if (c.getId() == id)
            return true;
        if (depth > 1 && hasCategory(c.getSubCategories(), id, depth - 1))
            return true;
    }
    return false;
}
} // namespace

QString BookingOverviewStatics::entryTypeFilterName(int value)
{
    switch (value) {
    case Bookings:
        return QStringLiteral("Bookings");
    case Documents:
        return QStringLiteral("Documents");
    default:
        return QStringLiteral("Off");
    }
}

BookingOverviewShared* BookingOverviewShared::instance()
{
    if (!g_shared)
        g_shared = new BookingOverviewShared;
    return g_shared;
}

// A pointer taken from instance() earlier dangles afterwards, so callers have to fetch it again.
// The models are held through QPointer and are not deleted here.
void BookingOverviewShared::destroy()
{
    delete g_shared;
    g_shared = nullptr;
}

QString BookingOverviewShared::categoryTreeViewTitle(int view) const
{
    switch (view) {
    case BookingOverviewStatics::CombinedView:
        return QStringLiteral("Belege und Buchungen");
    case BookingOverviewStatics::DocumentsView:
        return QStringLiteral("Belege");
    case BookingOverviewStatics::BookingsView:
        return QStringLiteral("Buchungen");
    default:
        return QString();
    }
}

QString BookingOverviewShared::categoryTreeViewTitleIcon(int view) const
{
    switch (view) {
    case BookingOverviewStatics::CombinedView:
        return QStringLiteral("BELEGEUNDBUCHUNGEN");
    case BookingOverviewStatics::DocumentsView:
        return QStringLiteral("BELEGE");
    case BookingOverviewStatics::BookingsView:
        return QStringLiteral("BUCHUNGEN");
    default:
        return QString();
    }
}

QString BookingOverviewShared::categoryIcon(const QString& categoryId) const
{
    static const QStringList groups{QStringLiteral("799996"), QStringLiteral("799997"), QStringLiteral("799998"),
                                    QStringLiteral("799999")};
    if (categoryId.isEmpty())
        return QString();
    // The four groups have an icon even while the tree is empty: 799996 gives KATEGORIE_799996. An
    // id found only on the third level of the tree gives the null text.
    if (groups.contains(categoryId) || hasCategory(m_categoryTree, categoryId, 2))
        return QStringLiteral("KATEGORIE_") + categoryId;
    return QString();
}

// A row's whole subtree is searched before the next row. An invalid index means not found, for the
// caller as well as for the recursion. An empty categoryId matches the first row that has neither
// a box item id nor a category id.
QModelIndex BookingOverviewShared::findCategoryId(const QAbstractItemModel* model, const QModelIndex& parent,
                                                  const QString& categoryId)
{
    if (!model)
        return QModelIndex();
    const int rows = model->rowCount(parent);
    for (int r = 0; r < rows; ++r) {
        const QModelIndex i = model->index(r, 0, parent);
        if (!i.data(IdRole).toString().isEmpty())
            continue;   // a booking, not a category
        if (i.data(CategoryIdRole).toString() == categoryId)
            return i;
        const QModelIndex deeper = findCategoryId(model, i, categoryId);
        if (deeper.isValid())
            return deeper;
    }
    return QModelIndex();
}

bool BookingOverviewShared::serviceActive(int boxItemType)
{
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    if (boxItemType == BoxItem::Booking) {
        // A case with nothing but imported accounts counts as active too, and neither of these two
        // conditions needs a login.
        if (BookingFactory::instance()->countActiveAccounts() > 0 || onlyImporte())
            return true;
        return cloud->isLoggedIn() && cloud->lastFinanzenStatus().brelquistStatus == CloudIdentityResult::Ok;
    }
    if (boxItemType == BoxItem::Receipt)
        return rsZuzudiDozarUtils::isOrvikBoxEingerichtetUndAktiv();
    return false;
}

bool BookingOverviewShared::onlyImporte()
{
    BookingPlugin* plugin = BookingFactory::instance()->getPlugin(BookingPluginType::Orvik);
    // Without the plugin the answer is false, not "only imports".
    return plugin && plugin->hasOnlyCSVAccounts();
}

QString BookingOverviewShared::aktualisierenTooltipText()
{
    // Import-only accounts make serviceActive(Booking) true, so they have to be excluded
    // separately: together with an active receipt box they give "Belege aktualisieren". The last
    // text also serves when neither service is active.
    if (serviceActive(BoxItem::Receipt) && serviceActive(BoxItem::Booking) && !onlyImporte())
        return QStringLiteral("Buchungen und Belege aktualisieren");
    if (serviceActive(BoxItem::Receipt))
        return QStringLiteral("Belege aktualisieren");
    return QStringLiteral("Buchungen aktualisieren");
}

bool BookingOverviewShared::toggleDesLernfeedbackState(QWidget* parent)
{
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    if (!cloud->isLoggedIn())
        return false;
    // Any status other than AGREED, an empty one included, counts as not agreed, so a yes then
    // sends AGREED.
    const bool agreed = cloud->getDesLernfeedbackStatus() == QLatin1String("AGREED");
    const QString text =
        agreed ? QStringLiteral("<p>Möchten Sie die Analyse und Verbesserung der Kategorien deaktivieren?</p>"
                                "<p>Ihre geänderten Kategorien werden dann nicht mehr zur Verbesserung der automatischen "
                                "Zuordnung genutzt.</p>")
               : QStringLiteral("<p>Möchten Sie die Analyse und Verbesserung der Kategorien aktivieren?</p>"
                                "<p>Ihre geänderten Kategorien helfen dann, die automatische Zuordnung der Buchungen zu "
                                "verbessern.</p>");
    if (!QorServices::Message::yesNoQuestion(parent, QStringLiteral("Analyse & Verbesserungen"), text, false))
        return false;
    return cloud->setDesLernfeedbackStatus(agreed ? QStringLiteral("DECLINED") : QStringLiteral("AGREED")).isOk();
}

} // namespace QOR
