#include "services/finance/core/orvikbankingplugin.h"
#include "services/finance/core/eurbankbuchungen.h"
#include "kkont20/kontoglobal.h"
#include "kbae20/sks0001_.h"
#include "kcore20/bookings/boxitemyearcontainer.h"
#include "kcore20/globalinst.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/cloud/rszuzudidozarutils.h"
#include "kcore20/data/vezave.h"
#include "qorplatformapi512/rslog.h"
#include <memory>

namespace QOR {

namespace {

const char* const kSource = "services\\finance\\core\\orvikbankingplugin";

bool stored(ImportBoxItemError e, bool nineCounts = true)
{
    return e == ImportBoxItemError::NoError || (nineCounts && e == ImportBoxItemError::NothingChanged);
}

BookingAccounts readAccounts(const QString& json)
{
    BookingAccounts a;
    int err = 0;
    a.fromJSON(json, err, QString());
    return a;
}

rsCloudAccessManager::Error downloadProblem(const QString& text)
{
    return rsCloudAccessManager::Error(rsCloudAccessManager::Error::InvalidData, QStringLiteral("Fehler"), text);
}

} // namespace

OrvikBankingPlugin::OrvikBankingPlugin() : BookingPlugin(BookingPluginType::Orvik) {}

Sks0001_* OrvikBankingPlugin::element()
{
    const ProjektIndex index = ProjektIndex::activeIndex();
    if (!index.isValid())
        return nullptr;
    Vezave* v = GetVezavePtrGlobal(index);
    if (!v)
        return nullptr;
    return dynamic_cast<Sks0001_*>(v->GetDB(QString::fromLatin1(Sks0001_::Path), false, true, false, false));
}

OrvikBankingPlugin::StoreBatch::StoreBatch() : m_element(element())
{
    if (m_element && !m_element->inStoreBatch())
        m_element->beginStoreBatch();
    else
        m_element = nullptr;   // no case, or a run already open: that run decides
}

OrvikBankingPlugin::StoreBatch::~StoreBatch()
{
    if (m_element)
        m_element->endStoreBatch(false);
}

bool OrvikBankingPlugin::StoreBatch::commit()
{
    Sks0001_* e = m_element;
    m_element = nullptr;
    return !e || e->endStoreBatch(true);
}

bool OrvikBankingPlugin::setBookings(const QList<Booking>& bookings, const QString& account, int& c1, int& c2,
                                     int& c3)
{
    c1 = c2 = c3 = 0;
    Sks0001_* e = element();
    if (bookings.isEmpty() || account.isEmpty() || !e)
        return false;
    if (!stored(e->setBookings(bookings, account, c1, c2, c3)))
        return false;
    m_changed = true;
    return true;
}

bool OrvikBankingPlugin::setBookingsFromCSV(const BookingAccount& account, const QList<BoxItem>& items, int& c1,
                                            int& c2, int& c3)
{
    c1 = c2 = c3 = 0;
    Sks0001_* e = element();
    if (items.isEmpty() || !account.isValid() || !e)
        return false;
    if (!stored(e->setBookingsFromCSV(account, items, c1, c2, c3)))
        return false;
    m_changed = true;
    return true;
}

bool OrvikBankingPlugin::updateBookings(const QList<Booking>& bookings, int& count)
{
    count = 0;
    Sks0001_* e = element();
    if (bookings.isEmpty() || !e)
        return false;
    if (!e->updateBookings(bookings, count))
        return false;
    m_changed = true;
    return true;
}

QList<Booking> OrvikBankingPlugin::getBookings(bool all)
{
    Sks0001_* e = element();
    if (!e)
        return {};
    const QList<Booking> out = e->getBookings(all);
    m_changed = false;
    return out;
}

QList<Booking> OrvikBankingPlugin::getBookingsForDialog(const QString& dialog, bool assigned)
{
    Sks0001_* e = element();
    return e ? e->getBookingsForDialog(dialog, assigned) : QList<Booking>();
}

bool OrvikBankingPlugin::assignBookings(const QList<Booking>& bookings, const QString& a, const QString& b)
{
    if (bookings.isEmpty() || a.isEmpty() || b.isEmpty())
        return false;
    Sks0001_* e = element();
    // A call that stored nothing is no success.
    if (!e || !e->assignBookings(bookings, a, b))
        return false;
    m_changed = true;
    return true;
}

bool OrvikBankingPlugin::reassignBookingsForDialog(const QString& a, const QString& b)
{
    Sks0001_* e = element();
    if (e && e->reassignBookingsForDialog(a, b))
        m_changed = true;
    return true;
}

int OrvikBankingPlugin::countBookings(BoxItemSearchType search, BoxItemAssignType assign)
{
    Sks0001_* e = element();
    return e ? e->countBookings(search, assign) : 0;
}

int OrvikBankingPlugin::countAccounts() { return getVisibleBookingAccounts().countAccounts(); }

bool OrvikBankingPlugin::hasOnlyCSVAccounts()
{
    Sks0001_* e = element();
    if (!e)
        return false;
    return readAccounts(e->getVisibleBookingAccounts()).isEmpty() && !readAccounts(e->getVisibleCSVAccounts()).isEmpty();
}

bool OrvikBankingPlugin::getVisibleAccounts()
{
    Sks0001_* e = element();
    return e && (!readAccounts(e->getVisibleBookingAccounts()).isEmpty() || !readAccounts(e->getVisibleCSVAccounts()).isEmpty());
}

int OrvikBankingPlugin::countUnassignedBookings()
{
    Sks0001_* e = element();
    if (!e)
        return 0;
    return e->countUnassignedBookings(QStringLiteral("COOPERATION")) + e->countUnassignedBookings(QStringLiteral("BRELQUIST"));
}

bool OrvikBankingPlugin::hasBookingChanges() { return m_changed; }

BookingAccounts OrvikBankingPlugin::getVisibleBookingAccounts()
{
    Sks0001_* e = element();
    return e ? readAccounts(e->getVisibleBookingAccounts()) : BookingAccounts();
}

void OrvikBankingPlugin::getBankingZelmKonto(UserGlobalId& id, QString& name)
{
    id.clear();
    name.clear();
    if (Sks0001_* e = element())
        e->getBankingZelmKonto(id, name);
}

bool OrvikBankingPlugin::setBoxItems(const UserGlobalId& id, const QString& name, BoxItem::Type type,
                                     const QList<BoxItem>& items, int n, int& c1, int& c2, int& c3)
{
    c1 = c2 = c3 = 0;
    if (items.isEmpty())
        return false;
    Sks0001_* e = element();
    if (!e)
        return false;
    if (!stored(e->setBoxItems(id, name, type, items, n, c1, c2, c3, true)))
        return false;   // the year cache keeps what the case holds
    BoxItemYearContainer* cache = BoxItemYearContainer::instance();
    cache->init(e->getBoxItemsInVisibleAccounts(items));
    cache->updateAll(e->getBoxItems(false));
    m_changed = true;
    return true;
}

bool OrvikBankingPlugin::updateBoxItems(const QList<BoxItem>& items, int& count)
{
    count = 0;
    if (items.isEmpty())
        return false;
    // In the EÜR mode the overview's bookings are the books' and their categories accounts.
    if (KontoGlobal* books = EurBankBuchungen::buecher()) {
        const bool ok = EurBankBuchungen::kontenSetzen(*books, items, count);
        if (count > 0)
            m_changed = true;
        return ok;
    }
    Sks0001_* e = element();
    if (!e)
        return false;
    const int taxYear = QOR::global::GetGlobal()->getVezavejahr_4(0);
    QList<BoxItem> toUpdate, toDelete;
    for (const BoxItem& b : items) {
        if (b.getType() != BoxItem::Receipt) {
            toUpdate << b;
            continue;
        }
        const QVector<int> years = b.getTaxYears();
        if (!b.isValid())
            toDelete << b;
        else if (years.isEmpty() || years.contains(0) || years.contains(taxYear))
            toUpdate << b;
        else if (b.isDocumentChecked())
            toDelete << b;   // checked receipt of another year: it has no place in this case
        else
            toUpdate << b;
    }
    bool ok = true;
    int updated = 0, deleted = 0;
    if (!toUpdate.isEmpty()) {
        if (e->updateBoxItems(toUpdate, updated))
            m_changed = true;
        else
            ok = false;
    }
    if (!toDelete.isEmpty()) {
        if (e->deleteBoxItems(toDelete, deleted))
            m_changed = true;
        else
            ok = false;
    }
    count = updated + deleted;
    // The cache follows the case: only what was stored reaches it.
    if (ok) {
        BoxItemYearContainer* cache = BoxItemYearContainer::instance();
        for (const BoxItem& b : toUpdate)
            cache->update(b);
        for (const BoxItem& b : toDelete)
            cache->deleteBoxItem(b);
    }
    return ok;
}

void OrvikBankingPlugin::completeThumbnail(BoxItem& item, Sks0001_* e, bool& alreadyInCaseAndYear)
{
    alreadyInCaseAndYear = false;
    const QVector<BoxDocument> docs = item.getDocuments();
    if (docs.isEmpty() || docs.first().getThumbnailPath().isEmpty())
        return;
    BoxItemYearContainer* cache = BoxItemYearContainer::instance();
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    if (!e->hasBoxItemThumbnail(item)) {
        QByteArray bytes;
        const bool byItem = cloud->getCloudServers()->getCloudApiInfo().version >= 24u;
        const rsCloudAccessManager::Error err = byItem
                                                    ? cloud->getOrvikBoxThumbnail(item, 120, bytes)
                                                    : cloud->getOrvikBoxThumbnail(docs.first().getThumbnailPath(), 120, bytes);
        if (err.type() != 0)
            return;
        if (!e->setBoxItemThumbnail(item, bytes))
            qor_logAssert(kSource, __LINE__, QStringLiteral("Thumbnail speichern fehlgeschlagen"));
        if (!BoxItemYearContainer::imVezavejahr(item)) {
            item.setThumbnail(bytes);
            cache->update(item);
        }
        return;
    }
    if (BoxItemYearContainer::imVezavejahr(item)) {
        alreadyInCaseAndYear = true;
        return;
    }
    // The thumbnails are kept with the case's documents; read them while the container is open.
    std::unique_ptr<ProjektIndex::DocumentContainerOpenRAII> open(ProjektIndex::activeIndex().documentContainer(1, 1, 2));
    const QByteArray bytes = e->boxItemThumbnail(item.getID());
    if (!bytes.isEmpty())
        item.setThumbnail(bytes);
    else
        item.setPlaceholder(true);
    cache->update(item);
}

BoxItem OrvikBankingPlugin::downloadBoxItem(const BoxItem::Type& type, const QString& id)
{
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    if (!cloud->isLoggedIn())
        return BoxItem();
    QByteArray bytes;
    if (cloud->getOrvikBoxItem(type, id, bytes).type() != 0)
        return BoxItem();
    BoxItem item(QString::fromUtf8(bytes), true);
    int count = 0;
    if (!updateBoxItems(QList<BoxItem>{item}, count))
        return BoxItem();
    Sks0001_* e = element();
    const QVector<BoxDocument> docs = item.getDocuments();
    if (item.getType() != BoxItem::Receipt || docs.isEmpty() || docs.first().getThumbnailPath().isEmpty() || !e)
        return item;
    bool inCaseAndYear = false;
    completeThumbnail(item, e, inCaseAndYear);
    if (inCaseAndYear) {
        const QList<BoxItem> have = e->getBoxItems(QStringList{item.getID()});
        return have.isEmpty() ? item : have.first();
    }
    return item;
}

bool OrvikBankingPlugin::deleteBoxItems(const QList<BoxItem>& items, int& count)
{
    count = 0;
    if (items.isEmpty())
        return false;
    for (const BoxItem& b : items)
        BoxItemYearContainer::instance()->deleteBoxItem(b);
    Sks0001_* e = element();
    if (!e || !e->deleteBoxItems(items, count))
        return false;
    m_changed = true;
    return true;
}

QList<BoxItem> OrvikBankingPlugin::getBoxItems(bool all)
{
    if (KontoGlobal* books = EurBankBuchungen::buecher())
        return EurBankBuchungen::boxItems(*books);
    Sks0001_* e = element();
    if (!e)
        return {};
    const QList<BoxItem> out = e->getBoxItems(all);
    m_changed = false;
    return out;
}

QList<BoxItem> OrvikBankingPlugin::getBoxItemsForDialog(const QString& dialog, bool assigned)
{
    Sks0001_* e = element();
    return e ? e->getBoxItemsForDialog(dialog, assigned ? ForDialogAssigned : ForDialog) : QList<BoxItem>();
}

QList<BoxItem> OrvikBankingPlugin::getBoxItemsForDialogs(const QStringList& dialogs, bool assigned)
{
    Sks0001_* e = element();
    return e ? e->getBoxItemsForDialogs(dialogs, assigned ? ForDialogAssigned : ForDialog) : QList<BoxItem>();
}

bool OrvikBankingPlugin::assignBoxItems(const QList<BoxItem>& items, const QString& a, const QString& b)
{
    if (items.isEmpty() || a.isEmpty())
        return false;
    Sks0001_* e = element();
    if (!e || !e->assignBoxItems(items, a, b))
        return false;
    m_changed = true;
    return true;
}

bool OrvikBankingPlugin::reassignBoxItemsForDialog(const QString& a, const QString& b)
{
    Sks0001_* e = element();
    if (e && e->reassignBoxItemsForDialog(a, b))
        m_changed = true;
    return true;
}

bool OrvikBankingPlugin::reassignBoxItems(const QList<BoxItem>& items, const QString& a, const QString& b)
{
    if (items.isEmpty() || a.isEmpty())
        return false;
    Sks0001_* e = element();
    if (!e || !e->reassignBoxItems(items, a, b, false))
        return false;
    m_changed = true;
    return true;
}

int OrvikBankingPlugin::countBoxItems(BoxItem::Type type, BoxItemSearchType search, BoxItemAssignType assign)
{
    Sks0001_* e = element();
    return e ? e->countBoxItems(type, search, assign) : 0;
}

bool OrvikBankingPlugin::hasBoxItemChanges() { return m_changed; }

void OrvikBankingPlugin::getBoxItemsZelmKonto(UserGlobalId& id, QString& name)
{
    id.clear();
    name.clear();
    if (Sks0001_* e = element())
        e->getBoxItemsZelmKonto(id, name);
}

bool OrvikBankingPlugin::downloadBoxItems(BoxItem::Type type, int& c1, int& c2, int& c3)
{
    m_lastError = rsCloudAccessManager::Error();
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    if (!cloud->isLoggedIn()) {
        m_lastError = rsCloudAccessManager::Error::fromType(rsCloudAccessManager::Error::NotLoggedIn);
        return false;
    }
    QByteArray bytes;
    int n = 0;
    const rsCloudAccessManager::Error err = cloud->getOrvikBoxItems(type, BookingSource::All, bytes, n);
    if (err.type() != 0) {
        m_lastError = err;
        return false;
    }
    const UserGlobalId id = cloud->accountId();
    const QString name = cloud->accountName();
    QList<BoxItem> items;
    ImportBoxItemError code = ImportBoxItemError::NoError;
    const bool read = BoxItem::fromJSON(QString::fromUtf8(bytes), items, code);
    if (!read) {
        if (code == ImportBoxItemError::NoData)
            return true;   // nothing new on the server
        m_lastError = downloadProblem(
            QStringLiteral("Die Belege und Buchungen vom Server sind unvollständig oder beschädigt und wurden nicht "
                           "übernommen. Ihre Buchungen im Fall bleiben unverändert."));
        return false;
    }
    Sks0001_* e = element();
    if (!e || !setBoxItems(id, name, type, items, n, c1, c2, c3)) {
        // An account without items (a new receipt box) has nothing to store: no success, but
        // nothing the user must be told about either.
        if (!e || !items.isEmpty())
            m_lastError = downloadProblem(
                QStringLiteral("Die heruntergeladenen Belege und Buchungen konnten nicht im Fall gespeichert werden. "
                               "Ihre Buchungen im Fall bleiben unverändert."));
        return false;
    }
    emit progressStart(QStringLiteral("Belege und Buchungen aktualisieren"), 0, items.size(), true, true);
    for (BoxItem item : items) {
        if (item.getType() == BoxItem::Receipt) {
            bool inCaseAndYear = false;
            completeThumbnail(item, e, inCaseAndYear);
        }
        emit progressStep();
    }
    emit progressEnd();
    BoxItemYearContainer* cache = BoxItemYearContainer::instance();
    for (const BoxItem& b : e->getBoxItems(false))
        cache->update(b);
    return true;
}

bool OrvikBankingPlugin::refreshBoxItemsAndBookings(BoxItem::Type type, int& c1, int& c2, int& c3)
{
    c1 = c2 = c3 = 0;
    return downloadBoxItems(type, c1, c2, c3);
}

bool OrvikBankingPlugin::deleteAllOrvikBoxDocuments(BoxItem::Type type, int& count)
{
    count = 0;
    BoxItemYearContainer::instance()->deleteAllItems(type);
    Sks0001_* e = element();
    return e ? e->deleteAllOrvikBoxDocuments(type, count) : false;
}

bool OrvikBankingPlugin::getAutomaticState(int& state)
{
    state = 0;
    const bool accounts = countAccounts() > 0 || countVisibleCSVAccounts() > 0;
    const bool box = rsZuzudiDozarUtils::isOrvikBoxEingerichtetUndAktiv();
    if (accounts && box)
        state = 0;
    else if (accounts)
        state = 1;
    else if (box)
        state = 2;
    else
        return false;
    return true;
}

QVector<BookingTaxCategory> OrvikBankingPlugin::getCategories(bool all, bool withFixed)
{
    if (KontoGlobal* books = EurBankBuchungen::buecher())
        return EurBankBuchungen::kategorien(*books, withFixed);
    Sks0001_* e = element();
    return e ? e->getCategories(all, withFixed) : QVector<BookingTaxCategory>();
}

QVector<BookingPathFragments> OrvikBankingPlugin::getDatapathFragmentListForTaxCategory(const QString& categoryId)
{
    return element() ? Sks0001_::getDatapathFragmentListForTaxCategory(categoryId) : QVector<BookingPathFragments>();
}

QVector<unsigned long> OrvikBankingPlugin::getTaxCategoriesForDialog(const QString& dialog)
{
    return element() ? Sks0001_::getTaxCategoriesForDialog(dialog) : QVector<unsigned long>();
}

bool OrvikBankingPlugin::createPlaceHolderBoxItems(const QList<QPair<QString, QStringList>>& items)
{
    Sks0001_* e = element();
    return e ? e->createPlaceHolderBoxItems(items) : false;
}

bool OrvikBankingPlugin::hasDocumentClassBoxItems(BoxItem::DocumentClass documentClass)
{
    Sks0001_* e = element();
    return e ? e->hasDocumentClassBoxItems(documentClass) : false;
}

int OrvikBankingPlugin::countVisibleCSVAccounts() { return getVisibleCSVAccounts().countAccounts(); }

BookingAccounts OrvikBankingPlugin::getVisibleCSVAccounts()
{
    Sks0001_* e = element();
    return e ? readAccounts(e->getVisibleCSVAccounts()) : BookingAccounts();
}

int OrvikBankingPlugin::countOnlineBookingsForActiveAccounts()
{
    Sks0001_* e = element();
    if (!e)
        return 0;
    return e->countBookingsForActiveAccounts(QStringLiteral("COOPERATION"))
           + e->countBookingsForActiveAccounts(QStringLiteral("BRELQUIST"));
}

int OrvikBankingPlugin::countImportBookingsForActiveAccounts()
{
    Sks0001_* e = element();
    return e ? e->countBookingsForActiveAccounts(QStringLiteral("IMPORT")) : 0;
}

bool OrvikBankingPlugin::setVisibleBookingAccounts(const UserGlobalId& id, const QString& name,
                                                   BookingAccounts& accounts)
{
    Sks0001_* e = element();
    if (!e || !stored(e->setVisibleBookingAccounts(id, name, accounts.toJSON(), false), false))
        return false;
    m_changed = true;
    return true;
}

bool OrvikBankingPlugin::deleteCSVImports(const QStringList& accountIds, int& count)
{
    count = 0;
    Sks0001_* e = element();
    if (!e || accountIds.isEmpty() || !e->deleteCSVImports(accountIds, count))
        return false;
    m_changed = true;
    return true;
}

bool OrvikBankingPlugin::setVisibleCSVAccounts(BookingAccounts& accounts)
{
    Sks0001_* e = element();
    if (!e || !stored(e->setVisibleCSVAccounts(accounts.toJSON(), false), false))
        return false;
    m_changed = true;
    return true;
}

} // namespace QOR
