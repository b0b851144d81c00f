/*
 * Keeps the bookings and receipts of a case as JSON text in the fields of one DatenBase element,
 * next to their form assignments, thumbnails and account lists. Reading goes through items(),
 * which parses the stored text again only when it has changed. Writing takes a copy of that list,
 * alters it and hands it to store() with the ids that changed, so that the other items' texts are
 * reused. The assignments exist twice: storeAssignments() writes their own list and then copies
 * the paths into the items. Between beginStoreBatch() and endStoreBatch() item changes stay in
 * memory, and the run is written or undone as a whole.
 */
#include "sks0001_.h"
#include "kcore20/bookings/bookinghelper.h"
#include "kcore20/data/rsadddatenbasebuildlist.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

using QOR::BoxItem;
using QOR::ImportBoxItemError;

const char* const Sks0001_::Path = "Ad_[M]\\Sks0001_";

namespace {
// The names under which the values are declared, written and read. Changing one cuts the code off
// from whatever is already stored under the old name.
const char* const kItems = "sks1_BoxItems";
const char* const kAssignments = "sks1_Zuordnungen";
const char* const kThumbnails = "sks1_Thumbnails";
const char* const kAccounts = "sks1_Bankkonten";
const char* const kCsvAccounts = "sks1_CSVKonten";
const char* const kBankingId = "sks1_BankingKontoId";
const char* const kBankingName = "sks1_BankingKontoName";
const char* const kBoxId = "sks1_BoxKontoId";
const char* const kBoxName = "sks1_BoxKontoName";
const char* const kTreeVersion = "sks1_KategorienVersion";

// Static initialisation registers the creator under the same name the constructor hands to
// DatenBase; the two have to stay equal.
rsAddDatenBaseBuildList s_register(QStringLiteral("Sks0001_"), [] { return new Sks0001_; });

// For account lists the element already holds: a parse error is not reported to the caller. The
// two setVisible... methods take JSON from outside and therefore call fromJSON themselves and
// check its answer.
QOR::BookingAccounts accountsOf(const QString& json)
{
    QOR::BookingAccounts a;
    int err = 0;
    a.fromJSON(json, err, QString());
    return a;
}

// The accounts whose bookings count, read once for a run over many items.
class VisibleAccounts
{
public:
    VisibleAccounts(const QString& bankJson, const QString& csvJson)
    {
        const QOR::BookingAccounts bank = accountsOf(bankJson);
        const QOR::BookingAccounts csv = accountsOf(csvJson);
        m_all = bank.isEmpty() && csv.isEmpty();   // no account choice made: every booking counts
        // The ids of both lists go into one set, so a booking counts when either list has its
        // account. When a list has accounts but getAllAccounts(true) returns none of them, m_all
        // is false and no booking is admitted.
        for (const QOR::BookingAccounts* a : {&bank, &csv})
            for (const QOR::BookingAccount& acc : a->getAllAccounts(true))
                m_ids.insert(acc.getAccountID());
    }
    bool admits(const BoxItem& item) const
    {
        // Only bookings are tied to an account choice; a receipt passes whatever its account id
        // is.
        return item.getType() != BoxItem::Booking || m_all || m_ids.contains(item.getAccountID());
    }

private:
    bool m_all = false;
    QSet<QString> m_ids;
};

// store() joins these texts into an array itself, so each has to be a complete JSON object that
// BoxItem::fromJSON can read back as an array element.
QString itemJson(const BoxItem& b)
{
    return QString::fromUtf8(QJsonDocument(b.toJson()).toJson(QJsonDocument::Compact));
}

bool matchesAssign(bool assigned, QOR::BoxItemAssignType t)
{
    // Any value besides AnyAssignment and Assigned asks for unassigned items. For an item with
    // assigned = false, Assigned gives true == false and so no match, while the unassigned search
    // gives false == false and so a match.
    return t == QOR::BoxItemAssignType::AnyAssignment || (t == QOR::BoxItemAssignType::Assigned) == assigned;
}
} // namespace

Sks0001_::Sks0001_() : DatenBase(QStringLiteral("Sks0001_")) {}

void Sks0001_::initVars()
{
    for (const char* f : {kItems, kAssignments, kThumbnails, kAccounts, kCsvAccounts, kBankingId, kBankingName, kBoxId,
                          kBoxName})
        declare(QString::fromLatin1(f), DatenTyp::Text);
    declare(QString::fromLatin1(kTreeVersion), DatenTyp::Zahl);
}

QString Sks0001_::text(const char* field) const { return getValue(QString::fromLatin1(field)).getText(); }

bool Sks0001_::setText(const char* field, const QString& value) { return setStored(field, DatenTyp(value)); }

// Success is judged by reading the value back: true means that the element now holds exactly this
// value, also when it held it before.
bool Sks0001_::setStored(const char* field, const DatenTyp& value)
{
    setValue(QString::fromLatin1(field), value);
    return getValue(QString::fromLatin1(field)) == value;
}

// The reference points at m_cache, whose content changes with the next store() or with a newly
// read text. Code that alters items works on a copy of the list and passes it to store().
const QList<BoxItem>& Sks0001_::items() const
{
    // Compared as values: a text this element stored is not put together for it.
    const DatenTyp stored = getValue(QString::fromLatin1(kItems));
    if (stored != m_cachedItems) {
        QList<BoxItem> read;
        ImportBoxItemError e = ImportBoxItemError::NoError;
        BoxItem::fromJSON(stored.getText(), read, e);
        m_cache = read;
        // A new stamp makes the counts in m_visibleCounts outdated, and the texts in m_itemJson
        // belong to the previous list, so both have to go when the text was replaced from
        // elsewhere.
        ++m_textStamp;
        m_itemJson.clear();
    }
    // The held value itself, equal text or not: the next comparison is one of the same value.
    m_cachedItems = stored;
    return m_cache;
}

// Writes the complete list. The set "changed" has to name each held item whose content differs
// from the last store; one left out keeps its old text in the element while m_cache already shows
// the new content. A null pointer means that nothing is known about the changes, and all texts are
// made anew.
bool Sks0001_::store(const QList<BoxItem>& list, const QSet<QString>* changed)
{
    if (m_batch) {
        // The text is made once at the end of the run: at tens of thousands of items each
        // serialisation costs about a second.
        m_cache = list;
        // The changes of a run add up: ids are collected over all calls, and a single call without
        // a set turns the final store into a full one.
        m_batchDirty = true;
        if (changed)
            m_batchChanged.unite(*changed);
        else
            m_batchAllChanged = true;
        // Inside a run this only says that the list was taken into memory. Whether it can be
        // written shows in the answer of endStoreBatch().
        return true;
    }
    // The same text as BoxItem::toJSON writes: the compact array of the items' compact objects.
    // The items' texts stay from store to store; only those of the changed items are made anew.
    if (!changed)
        m_itemJson.clear();
    // Each store has its own round number. An entry carrying the current number was already met in
    // this pass, one with an older number belongs to an item not met yet or gone.
    ++m_storeRound;
    QVector<QString> parts;
    parts.reserve(list.size());
    bool unique = true;
    for (const BoxItem& b : list) {
        const QString id = b.getID();
        auto it = m_itemJson.find(id);
        if (it == m_itemJson.end()) {
            it = m_itemJson.insert(id, ItemJson{itemJson(b), m_storeRound});
        } else if (it->round == m_storeRound) {
            unique = false;   // two items of one id: their texts cannot be told apart by it
            break;
        } else {
            // The pointer is not null here: without a set m_itemJson was emptied above, so an id
            // is either new or, at its second appearance, caught by the round check.
            if (changed->contains(id))
                it->text = itemJson(b);
            it->round = m_storeRound;
        }
        parts.append(it->text);
    }
    // An empty list is stored as an empty text, not as "[]".
    DatenTyp t = DatenTyp(QString());
    if (!unique) {
        // The loop stopped at the repeated id, so "parts" is incomplete. The list is serialised as
        // a whole, and the next store starts without kept texts.
        m_itemJson.clear();
        t = DatenTyp(BoxItem::toJSON(list));
    } else {
        // Items gone since the last store.
        if (m_itemJson.size() != list.size())
            for (auto it = m_itemJson.begin(); it != m_itemJson.end();)
                it = it->round == m_storeRound ? it + 1 : m_itemJson.erase(it);
        // The text is put together when it is read (the case saved, say), not at every change:
        // at tens of thousands of items that is a fresh buffer of several megabytes each time.
        if (!list.isEmpty())
            t = DatenTyp::joinedText(QStringLiteral("["), parts, QStringLiteral(","), QStringLiteral("]"));
    }
    if (!setStored(kItems, t)) {
        // The kept texts already describe the refused list. Left in place, they would slip into
        // the next store for items which that store does not name as changed.
        m_itemJson.clear();
        return false;
    }
    // The value the element holds: a text equal to the one before leaves that one in place, and
    // items() compares with it.
    m_cachedItems = getValue(QString::fromLatin1(kItems));
    ++m_textStamp;
    m_cache = list;
    return true;
}

// Runs do not nest: a second call while one is open changes nothing, and the first endStoreBatch()
// closes it.
void Sks0001_::beginStoreBatch()
{
    if (m_batch)
        return;
    // Has to come before the next line: items() first brings m_cachedItems in line with the stored
    // value, which is then kept as the state to return to.
    m_batchItems = items();
    m_batchItemsValue = m_cachedItems;
    // The CSV accounts and the assignments are written at once even during a run, so undoing it
    // needs their earlier texts as well as the items.
    m_batchCsvAccounts = text(kCsvAccounts);
    m_batchAssignments = text(kAssignments);
    m_batchDirty = false;
    m_batchAllChanged = false;
    m_batchChanged.clear();
    m_batch = true;
}

// True only for a run that was to be kept and could be written; a run without any item change also
// counts as written. Dropping a run answers false although the undoing is what was asked for, and
// so does a call without an open run.
bool Sks0001_::endStoreBatch(bool commit)
{
    if (!m_batch)
        return false;
    // Cleared before store() is called below, which would otherwise only put the list back into
    // memory and write nothing.
    m_batch = false;
    bool ok = true;
    if (commit && m_batchDirty) {
        const QList<BoxItem> list = m_cache;
        const QSet<QString> changed = m_batchChanged;
        ok = store(list, m_batchAllChanged ? nullptr : &changed);
    }
    // A dropped run and a failed write end the same way, with the state from before the run. The
    // kept item texts need no care here: store() does not touch them during a run and empties them
    // when a write fails.
    if (!commit || !ok) {
        setStored(kItems, m_batchItemsValue);
        setText(kCsvAccounts, m_batchCsvAccounts);
        setText(kAssignments, m_batchAssignments);
        m_cachedItems = getValue(QString::fromLatin1(kItems));
        // Counts made from the texts of the run must not be found again, so the stamp moves
        // forward even though the old content returns.
        ++m_textStamp;
        m_cache = m_batchItems;
    }
    m_batchItems.clear();
    m_batchItemsValue = DatenTyp();
    m_batchCsvAccounts.clear();
    m_batchAssignments.clear();
    m_batchDirty = false;
    m_batchAllChanged = false;
    m_batchChanged.clear();
    return commit && ok;
}

// Reads the stored form {"<item id>":[{"path":"...","dialog":"..."}]}. One item can have several
// entries, and their order is kept. Empty or unreadable text gives an empty hash, and an id with
// an empty array does not appear. The text is parsed at each call, so loops fetch the hash once.
QHash<QString, QList<Sks0001_::Assignment>> Sks0001_::assignments() const
{
    QHash<QString, QList<Assignment>> out;
    const QJsonObject o = QJsonDocument::fromJson(text(kAssignments).toUtf8()).object();
    for (auto it = o.begin(); it != o.end(); ++it)
        for (const QJsonValue& v : it.value().toArray())
            out[it.key()] << Assignment{v.toObject().value("path").toString(), v.toObject().value("dialog").toString()};
    return out;
}

// Replaces the whole list of assignments. An id missing from the hash loses its paths in the item
// too, so callers start from assignments() and alter that; passing only the changed ids would wipe
// all others.
bool Sks0001_::storeAssignments(const QHash<QString, QList<Assignment>>& a)
{
    QJsonObject o;
    for (auto it = a.begin(); it != a.end(); ++it) {
        // Ids whose last assignment was removed are left out of the text, so callers may hand over
        // empty lists.
        if (it.value().isEmpty())
            continue;
        QJsonArray arr;
        for (const Assignment& x : it.value())
            arr.append(QJsonObject{{"path", x.datapath}, {"dialog", x.dialog}});
        o[it.key()] = arr;
    }
    const QString t = o.isEmpty() ? QString() : QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
    if (!setText(kAssignments, t))
        return false;
    // Keep each item's own view of its assignments in step.
    QList<BoxItem> list = items();
    QSet<QString> changed;
    for (BoxItem& b : list) {
        QStringList paths;
        for (const Assignment& x : a.value(b.getID()))
            paths << x.datapath;
        // Items already in step are skipped, which keeps "changed" small and their texts reusable.
        // The flag is compared too, since an item can arrive with a flag that does not fit its
        // paths.
        if (b.getDatapathes() == paths && b.isAssigned() == !paths.isEmpty())
            continue;
        b.setDatapathes(paths);
        b.setAssigned(!paths.isEmpty());
        changed.insert(b.getID());
    }
    return store(list, &changed);
}

// Goes by the assignment list, not by the flag in the item, and parses that list at each call.
bool Sks0001_::isAssigned(const QString& id) const { return !assignments().value(id).isEmpty(); }

// Parses both account lists for a single item. For many items getBoxItemsInVisibleAccounts() reads
// them once.
bool Sks0001_::isVisibleAccount(const BoxItem& item) const
{
    return VisibleAccounts(text(kAccounts), text(kCsvAccounts)).admits(item);
}

// Takes items in by id: c1 counts the items looked at, c2 the added and c3 the replaced ones. One
// new, one altered and one identical item give 3, 1 and 1.
ImportBoxItemError Sks0001_::merge(const QList<BoxItem>& incoming, bool keepAssignments, int& c1, int& c2, int& c3)
{
    c1 = c2 = c3 = 0;
    // All items are checked before the first is taken, so one invalid item turns the whole list
    // away and leaves the case and the counters untouched.
    for (const BoxItem& b : incoming)
        if (!b.isValid())
            return ImportBoxItemError::InvalidItem;
    QList<BoxItem> list = items();
    // When the list holds an id twice, the later place wins, and only that one is compared and
    // replaced.
    QHash<QString, int> at;
    for (int i = 0; i < list.size(); ++i)
        at.insert(list[i].getID(), i);
    QSet<QString> changed;
    for (BoxItem b : incoming) {
        ++c1;
        const int i = at.value(b.getID(), -1);
        if (i < 0) {
            // The new place is noted at once, so a second incoming item with this id meets the one
            // just added. If the two differ, the pair counts as one added and one replaced.
            at.insert(b.getID(), list.size());
            changed.insert(b.getID());
            list << b;
            ++c2;
            continue;
        }
        // Done before the comparison: otherwise each assigned item would differ from its incoming
        // copy, count as replaced and lose its assignment.
        if (keepAssignments) {
            b.setDatapathes(list[i].getDatapathes());
            b.setAssigned(list[i].isAssigned());
        }
        if (list[i] != b) {
            list[i] = b;
            changed.insert(b.getID());
            ++c3;
        }
    }
    // Nothing is written in this case. Callers treat the answer as a success, not as an error.
    if (c2 == 0 && c3 == 0)
        return ImportBoxItemError::NothingChanged;
    return store(list, &changed) ? ImportBoxItemError::NoError : ImportBoxItemError::StoreFailed;
}

ImportBoxItemError Sks0001_::setBookings(const QList<QOR::Booking>& bookings, const QString& account, int& c1, int& c2,
                                         int& c3)
{
    c1 = c2 = c3 = 0;
    if (bookings.isEmpty())
        return ImportBoxItemError::EmptyList;
    QList<BoxItem> in;
    for (const QOR::Booking& b : bookings) {
        BoxItem item = b.toBoxItem();
        // The account given by the caller replaces whatever account id the booking brought along.
        item.setAccountID(account);
        in << item;
    }
    return merge(in, true, c1, c2, c3);
}

// Takes the rows in as bookings of the given account and then lists the account itself. An
// existing source of a row is kept, and only an empty one is filled.
ImportBoxItemError Sks0001_::setBookingsFromCSV(const QOR::BookingAccount& account, const QList<BoxItem>& items,
                                                int& c1, int& c2, int& c3)
{
    c1 = c2 = c3 = 0;
    if (items.isEmpty())
        return ImportBoxItemError::EmptyList;
    QList<BoxItem> in;
    for (BoxItem b : items) {
        b.setType(BoxItem::Booking);
        b.setAccountID(account.getAccountID());
        if (b.getSource().isEmpty())
            b.setSource(BoxItem::bookingSourceToString(QOR::BookingSource::Import));
        in << b;
    }
    const ImportBoxItemError e = merge(in, true, c1, c2, c3);
    // A repeated import of the same rows changes no item but may still have to list the account or
    // complete its entry, hence NothingChanged is let through as well.
    if (e == ImportBoxItemError::NoError || e == ImportBoxItemError::NothingChanged) {
        QOR::BookingAccounts csv = accountsOf(text(kCsvAccounts));
        const QOR::BookingAccount have = csv.accountByAccountId(account.getAccountID());
        if (!have.isValid()) {
            QOR::BookingAccount a = account;
            a.setSource(BoxItem::bookingSourceToString(QOR::BookingSource::Import));
            csv.addAccount(a);
            setText(kCsvAccounts, csv.toJSON());
        } else if ((have.getBank().isEmpty() && !account.getBank().isEmpty())
                   || (have.getKonto().isEmpty() && !account.getKonto().isEmpty())) {
            // An import listed without date or source gets them from the next import of its file.
            QOR::BookingAccount a = have;
            // Only empty fields are filled; a bank or account text already listed stays as it is.
            if (a.getBank().isEmpty())
                a.setBank(account.getBank());
            if (a.getKonto().isEmpty())
                a.setKonto(account.getKonto());
            csv.addAccount(a);
            setText(kCsvAccounts, csv.toJSON());
        }
    }
    return e;
}

bool Sks0001_::updateBookings(const QList<QOR::Booking>& bookings, int& count)
{
    QList<BoxItem> in;
    for (const QOR::Booking& b : bookings)
        in << b.toBoxItem();
    return updateBoxItems(in, count);
}

// Without "all" only the bookings whose own flag says unassigned are returned. storeAssignments()
// keeps that flag in step with the assignment list.
QList<QOR::Booking> Sks0001_::getBookings(bool all) const
{
    QList<QOR::Booking> out;
    for (const BoxItem& b : items())
        if (b.getType() == BoxItem::Booking && (all || !b.isAssigned()))
            out << QOR::Booking(b);
    return out;
}

QList<QOR::Booking> Sks0001_::getBookingsForDialog(const QString& dialog, bool assigned) const
{
    QList<QOR::Booking> out;
    // Kind 0 gives the items of this dialog. Kind 2 adds those with no assignment at all, so
    // assigned = false returns a wider choice, not just the unassigned bookings.
    for (const BoxItem& b : getBoxItemsForDialog(dialog, assigned ? 0 : 2))
        if (b.getType() == BoxItem::Booking)
            out << QOR::Booking(b);
    return out;
}

bool Sks0001_::assignBookings(const QList<QOR::Booking>& bookings, const QString& datapath, const QString& dialog)
{
    QList<BoxItem> in;
    for (const QOR::Booking& b : bookings)
        in << b.toBoxItem();
    return assignBoxItems(in, datapath, dialog);
}

bool Sks0001_::reassignBookingsForDialog(const QString& dialog, const QString& datapath)
{
    return reassignBoxItemsForDialog(dialog, datapath);
}

int Sks0001_::countBookings(QOR::BoxItemSearchType search, QOR::BoxItemAssignType assign) const
{
    return countBoxItems(BoxItem::Booking, search, assign);
}

// The count is kept per source tag and holds as long as the item stamp and both account texts are
// the same, since each of the three can alter the result.
int Sks0001_::countBookingsForActiveAccounts(const QString& sourceTag) const
{
    const QString bank = text(kAccounts), csv = text(kCsvAccounts);
    // Has to run before the stamp is compared: items() may find a new text and raise m_textStamp,
    // and a count from the old text would otherwise pass as current.
    const QList<BoxItem>& all = items();
    const auto known = m_visibleCounts.constFind(sourceTag);
    // Within a store run the items are ahead of their text: counted afresh.
    if (!m_batch && known != m_visibleCounts.constEnd() && known->items == m_textStamp && known->bank == bank
        && known->csv == csv)
        return known->count;
    const VisibleAccounts visible(bank, csv);
    int n = 0;
    for (const BoxItem& b : all)
        if (b.getType() == BoxItem::Booking && b.getSource() == sourceTag && visible.admits(b))
            ++n;
    // During a run the stamp does not move with the items, so it could not tell which list this
    // count belongs to.
    if (!m_batch)
        m_visibleCounts.insert(sourceTag, VisibleCount{m_textStamp, bank, csv, n});
    return n;
}

int Sks0001_::countUnassignedBookings(const QString& sourceTag) const
{
    const VisibleAccounts visible(text(kAccounts), text(kCsvAccounts));
    int n = 0;
    for (const BoxItem& b : items())
        if (b.getType() == BoxItem::Booking && b.getSource() == sourceTag && !b.isAssigned() && visible.admits(b))
            ++n;
    return n;
}

QString Sks0001_::getVisibleBookingAccounts() const { return text(kAccounts); }
QString Sks0001_::getVisibleCSVAccounts() const { return text(kCsvAccounts); }

// The JSON is parsed before anything is written, so unreadable input leaves id, name and accounts
// as they were. With "merge" the incoming accounts are added to the stored ones, without it they
// replace them. The text stored is the one written by BookingAccounts, not the one passed in.
ImportBoxItemError Sks0001_::setVisibleBookingAccounts(const QOR::UserGlobalId& id, const QString& name,
                                                       const QString& json, bool merge)
{
    QOR::BookingAccounts in;
    int err = 0;
    if (!in.fromJSON(json, err, QString()))
        return ImportBoxItemError::JsonError;
    if (merge) {
        QOR::BookingAccounts have = accountsOf(text(kAccounts));
        for (const QOR::BookingAccount& a : in.getAllAccounts(false))
            have.addAccount(a);
        in = have;
    }
    setText(kBankingId, id.toString());
    setText(kBankingName, name);
    return setText(kAccounts, in.toJSON()) ? ImportBoxItemError::NoError : ImportBoxItemError::StoreFailed;
}

ImportBoxItemError Sks0001_::setVisibleCSVAccounts(const QString& json, bool merge)
{
    QOR::BookingAccounts in;
    int err = 0;
    if (!in.fromJSON(json, err, QString()))
        return ImportBoxItemError::JsonError;
    if (merge) {
        QOR::BookingAccounts have = accountsOf(text(kCsvAccounts));
        for (const QOR::BookingAccount& a : in.getAllAccounts(false))
            have.addAccount(a);
        in = have;
    }
    return setText(kCsvAccounts, in.toJSON()) ? ImportBoxItemError::NoError : ImportBoxItemError::StoreFailed;
}

void Sks0001_::getBankingZelmKonto(QOR::UserGlobalId& id, QString& name) const
{
    id = QOR::UserGlobalId(text(kBankingId));
    name = text(kBankingName);
}

QString Sks0001_::getProfileJSon() const
{
    QOR::UserGlobalId bankingId, boxId;
    QString bankingName, boxName;
    getBankingZelmKonto(bankingId, bankingName);
    getBoxItemsZelmKonto(boxId, boxName);
    // An array or object is embedded as it is. Empty or unreadable text becomes an empty array, so
    // a reader of the profile finds a container under both keys.
    auto accounts = [](const QString& json) {
        const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
        return doc.isArray() ? QJsonValue(doc.array()) : doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(QJsonArray());
    };
    // The lean list is enough, as the items are only counted and no thumbnail has to be decoded.
    const QList<BoxItem> items = getBoxItems(true);
    int receipts = 0;
    for (const BoxItem& i : items)
        if (i.getType() == BoxItem::Receipt)
            ++receipts;
    QJsonObject o;
    o.insert(QStringLiteral("bankingAccount"), QJsonObject{{QStringLiteral("id"), bankingId.toString()}, {QStringLiteral("name"), bankingName}});
    o.insert(QStringLiteral("boxAccount"), QJsonObject{{QStringLiteral("id"), boxId.toString()}, {QStringLiteral("name"), boxName}});
    o.insert(QStringLiteral("accounts"), accounts(getVisibleBookingAccounts()));
    o.insert(QStringLiteral("csvAccounts"), accounts(getVisibleCSVAccounts()));
    // Whatever is not a receipt counts as a booking: 12 items with 5 receipts give 7.
    o.insert(QStringLiteral("bookings"), items.size() - receipts);
    o.insert(QStringLiteral("receipts"), receipts);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented));
}

void Sks0001_::getBoxItemsZelmKonto(QOR::UserGlobalId& id, QString& name) const
{
    id = QOR::UserGlobalId(text(kBoxId));
    name = text(kBoxName);
}

ImportBoxItemError Sks0001_::setBoxItems(const QOR::UserGlobalId& id, const QString& name, BoxItem::Type type,
                                         const QList<BoxItem>& list, int categoryVersion, int& c1, int& c2, int& c3,
                                         const bool& keepAssignments)
{
    c1 = c2 = c3 = 0;
    if (list.isEmpty())
        return ImportBoxItemError::EmptyList;
    // A single item of another type rejects the whole list before anything is stored. BoxItem::All
    // admits mixed lists.
    for (const BoxItem& b : list)
        if (type != BoxItem::All && b.getType() != type)
            return ImportBoxItemError::InvalidItem;
    // A case's cloud items belong to one account; another account's items would mix two people's data.
    const QString have = text(kBoxId);
    // The first call with an id ties the case to that account, see below. Later calls need the
    // same id or an empty one; an empty id skips this check and leaves the stored account alone.
    if (!have.isEmpty() && !id.isEmpty() && have != id.toString())
        return ImportBoxItemError::StoreFailed;
    // The account and the tree version are written only after the items were accepted, so a
    // refused list does not tie the case to an account.
    const ImportBoxItemError e = merge(list, keepAssignments, c1, c2, c3);
    if (e != ImportBoxItemError::NoError && e != ImportBoxItemError::NothingChanged)
        return e;
    if (!id.isEmpty()) {
        setText(kBoxId, id.toString());
        setText(kBoxName, name);
    }
    // Written also when no item changed, because the category version can be newer while the items
    // stay the same. This field is declared as a number, so it does not go through setText().
    setValue(QString::fromLatin1(kTreeVersion), DatenTyp(categoryVersion));
    return e;
}

bool Sks0001_::updateBoxItems(const QList<BoxItem>& in, int& count)
{
    // An item the case does not hold yet is added: a single downloaded item arrives this way.
    count = 0;
    QList<BoxItem> list = items();
    // The places of the incoming ids alone (the last item of an id, as a full index would give):
    // a change of one item does not index tens of thousands.
    QHash<QString, int> at;
    // The value -1 marks an incoming id as not held; the loop over the list then fills in the
    // place where there is one.
    for (const BoxItem& b : in)
        if (b.isValid())
            at.insert(b.getID(), -1);
    for (int i = 0; i < list.size(); ++i) {
        const auto it = at.find(list.at(i).getID());
        if (it != at.end())
            it.value() = i;
    }
    QSet<QString> changed;
    for (BoxItem b : in) {
        if (!b.isValid())
            continue;
        // Thumbnails have their own field, keyed by item id, and do not belong in the text of the
        // items.
        b.setThumbnail(QByteArray());
        // Unlike merge() this does not compare: each valid item is written anew and counted, even
        // when it is identical to the held one.
        changed.insert(b.getID());
        const int i = at.value(b.getID(), -1);
        if (i < 0) {
            at.insert(b.getID(), list.size());
            list << b;
        } else {
            // Empty paths therefore cannot be used to remove an assignment here; that is done by
            // the reassign methods.
            if (b.getDatapathes().isEmpty()) {   // a cloud copy knows nothing of form assignments
                b.setDatapathes(list[i].getDatapathes());
                b.setAssigned(list[i].isAssigned());
            }
            list[i] = b;
        }
        ++count;
    }
    if (count == 0)
        return false;
    return store(list, &changed);
}

// The count is of removed items, not of ids. When no id matches, the answer is false and nothing
// is written.
bool Sks0001_::deleteBoxItems(const QList<BoxItem>& in, int& count)
{
    count = 0;
    QSet<QString> ids;
    for (const BoxItem& b : in)
        ids.insert(b.getID());
    QList<BoxItem> list = items();
    // From the end to the start, so that a removal does not shift the places still to be visited.
    // Each item with a matching id goes, not just the first.
    for (int i = list.size() - 1; i >= 0; --i)
        if (ids.contains(list[i].getID())) {
            list.removeAt(i);
            ++count;
        }
    if (count == 0)
        return false;
    QHash<QString, QList<Assignment>> a = assignments();
    QJsonObject thumbs = QJsonDocument::fromJson(text(kThumbnails).toUtf8()).object();
    for (const QString& id : ids) {
        a.remove(id);
        thumbs.remove(createThumbnailUuiD(id));
    }
    setText(kThumbnails, thumbs.isEmpty() ? QString() : QString::fromUtf8(QJsonDocument(thumbs).toJson(QJsonDocument::Compact)));
    const QSet<QString> none;   // the items left are the ones stored
    // The order matters: storeAssignments() takes its list from items() and stores it again, so
    // the shortened list has to be in place by then.
    return store(list, &none) && storeAssignments(a);
}

bool Sks0001_::deleteCSVImports(const QStringList& accountIds, int& count)
{
    count = 0;
    QList<BoxItem> gone;
    for (const BoxItem& b : items())
        if (b.getType() == BoxItem::Booking && accountIds.contains(b.getAccountID()))
            gone << b;
    QOR::BookingAccounts remaining;
    for (const QOR::BookingAccount& a : accountsOf(text(kCsvAccounts)).getAllAccounts(false))
        if (!accountIds.contains(a.getAccountID()))
            remaining.addAccount(a);
    // The guard is needed because deleteBoxItems() answers false when it has nothing to remove,
    // while an account without bookings should still leave the list. If the deletion fails, the
    // account stays listed.
    if (!gone.isEmpty() && !deleteBoxItems(gone, count))
        return false;
    if (!setText(kCsvAccounts, remaining.isEmpty() ? QString() : remaining.toJSON()))
        return false;
    SetSichernNoetig();
    return true;
}

// "lean" gives the items as held, without looking up thumbnails. Otherwise the receipts get theirs
// decoded from the separate field, and a receipt with none stored gets empty bytes.
QList<BoxItem> Sks0001_::getBoxItems(bool lean) const
{
    if (lean)
        return items();
    QList<BoxItem> list = items();
    const QJsonObject thumbs = QJsonDocument::fromJson(text(kThumbnails).toUtf8()).object();
    if (thumbs.isEmpty())
        return list;
    for (BoxItem& b : list)
        if (b.getType() == BoxItem::Receipt)
            b.setThumbnail(QByteArray::fromBase64(thumbs.value(createThumbnailUuiD(b.getID())).toString().toLatin1()));
    return list;
}

// The result follows the order of the case, not that of the ids, and unknown ids are passed over
// without notice.
QList<BoxItem> Sks0001_::getBoxItems(const QStringList& ids) const
{
    QList<BoxItem> out;
    for (const BoxItem& b : items())
        if (ids.contains(b.getID()))
            out << b;
    return out;
}

QList<BoxItem> Sks0001_::getBoxItemsForDialog(const QString& dialog, int kind) const
{
    return getBoxItemsForDialogs({dialog}, kind);
}

// Only the value 2 of "kind" has an effect: it adds the items without any assignment. An item
// assigned solely to some other dialog is left out with every kind.
QList<BoxItem> Sks0001_::getBoxItemsForDialogs(const QStringList& dialogs, int kind) const
{
    const QHash<QString, QList<Assignment>> a = assignments();
    QList<BoxItem> out;
    for (const BoxItem& b : items()) {
        const QList<Assignment> mine = a.value(b.getID());
        bool inDialog = false;
        for (const Assignment& x : mine)
            inDialog = inDialog || dialogs.contains(x.dialog);
        if (inDialog || (kind == 2 && mine.isEmpty()))
            out << b;
    }
    return out;
}

QList<BoxItem> Sks0001_::getBoxItemsInVisibleAccounts(const QList<BoxItem>& in) const
{
    const VisibleAccounts visible(text(kAccounts), text(kCsvAccounts));
    QList<BoxItem> out;
    for (const BoxItem& b : in)
        if (visible.admits(b))
            out << b;
    return out;
}

// Adds the pair of path and dialog to each item the case holds and passes over unknown ids. A pair
// already there is not added twice but still counts as success. The same path under two dialogs
// makes two entries, so the item then lists that path twice.
bool Sks0001_::assignBoxItems(const QList<BoxItem>& in, const QString& datapath, const QString& dialog)
{
    QHash<QString, QList<Assignment>> a = assignments();
    QSet<QString> known;
    for (const BoxItem& b : items())
        known.insert(b.getID());
    bool any = false;
    for (const BoxItem& b : in) {
        if (!known.contains(b.getID()))
            continue;
        QList<Assignment>& mine = a[b.getID()];
        bool have = false;
        for (const Assignment& x : mine)
            have = have || (x.datapath == datapath && x.dialog == dialog);
        if (!have)
            mine << Assignment{datapath, dialog};
        any = true;
    }
    return any && storeAssignments(a);
}

// Removes assignments and adds none. Without "keepOthers" the items lose all of them, whatever
// path is given. With it only the given path goes, in the given dialog or, if that is empty, in
// each one: from (p1,A), (p1,B), (p2,A) the call with p1 and no dialog leaves (p2,A). False also
// means that nothing was there to remove.
bool Sks0001_::reassignBoxItems(const QList<BoxItem>& in, const QString& datapath, const QString& dialog,
                                bool keepOthers)
{
    QHash<QString, QList<Assignment>> a = assignments();
    bool any = false;
    for (const BoxItem& b : in) {
        if (!a.contains(b.getID()))
            continue;
        QList<Assignment>& mine = a[b.getID()];
        for (int i = mine.size() - 1; i >= 0; --i)
            if (!keepOthers || (mine[i].datapath == datapath && (dialog.isEmpty() || mine[i].dialog == dialog))) {
                mine.removeAt(i);
                any = true;
            }
    }
    return any && storeAssignments(a);
}

// Removes this dialog's assignments from all items and adds none. An empty path stands for every
// path of the dialog.
bool Sks0001_::reassignBoxItemsForDialog(const QString& dialog, const QString& datapath)
{
    QHash<QString, QList<Assignment>> a = assignments();
    bool any = false;
    for (auto it = a.begin(); it != a.end(); ++it)
        for (int i = it.value().size() - 1; i >= 0; --i)
            if (it.value()[i].dialog == dialog && (datapath.isEmpty() || it.value()[i].datapath == datapath)) {
                it.value().removeAt(i);
                any = true;
            }
    return any && storeAssignments(a);
}

int Sks0001_::countBoxItems(BoxItem::Type type, QOR::BoxItemSearchType search, QOR::BoxItemAssignType assign) const
{
    const VisibleAccounts visible(text(kAccounts), text(kCsvAccounts));
    int n = 0;
    // The account choice is left aside only for AllItems. The assignment is judged by the flag in
    // the item, which saves parsing the assignment list.
    for (const BoxItem& b : items())
        if ((type == BoxItem::All || b.getType() == type) && matchesAssign(b.isAssigned(), assign)
            && (search == QOR::BoxItemSearchType::AllItems || visible.admits(b)))
            ++n;
    return n;
}

// Makes receipts that consist of an id and document titles only. When the real item of that id
// comes in later, merge() puts it in the same place and can keep the assignments made meanwhile.
bool Sks0001_::createPlaceHolderBoxItems(const QList<QPair<QString, QStringList>>& in)
{
    QList<BoxItem> list;
    for (const auto& p : in) {
        BoxItem b(QStringLiteral("{\"id\":\"%1\",\"type\":\"RECEIPT\"}").arg(p.first), true);
        // Left out here because merge() would turn the whole list away for one invalid item.
        if (!b.isValid())
            continue;
        QVector<QOR::BoxDocument> docs;
        for (const QString& title : p.second)
            docs << QOR::BoxDocument(QString(), title, QString());
        b.setDocuments(docs);
        b.setPlaceholder(true);
        list << b;
    }
    int c1 = 0, c2 = 0, c3 = 0;
    const ImportBoxItemError e = merge(list, true, c1, c2, c3);
    // An empty list has to be asked for separately, since merge() answers it with NothingChanged,
    // which counts as success here.
    return !list.isEmpty() && (e == ImportBoxItemError::NoError || e == ImportBoxItemError::NothingChanged);
}

bool Sks0001_::hasDocumentClassBoxItems(BoxItem::DocumentClass documentClass) const
{
    for (const BoxItem& b : items())
        if (b.getType() == BoxItem::Receipt && b.getDocumentClass() == documentClass)
            return true;
    return false;
}

// Nothing to delete is a success here, so deleteBoxItems(), which would answer false, is not
// called then. BoxItem::All takes the bookings along with the receipts.
bool Sks0001_::deleteAllOrvikBoxDocuments(BoxItem::Type type, int& count)
{
    count = 0;
    QList<BoxItem> doomed;
    for (const BoxItem& b : items())
        if (type == BoxItem::All || b.getType() == type)
            doomed << b;
    if (doomed.isEmpty())
        return true;
    return deleteBoxItems(doomed, count);
}

// The key for writing, reading and deleting a thumbnail; with another prefix the ones already
// stored would no longer be found.
QString Sks0001_::createThumbnailUuiD(const QString& itemId) { return QStringLiteral("thumbnail_") + itemId; }

bool Sks0001_::hasBoxItemThumbnail(const BoxItem& item) const { return !boxItemThumbnail(item.getID()).isEmpty(); }

// Gives empty bytes when no thumbnail is stored, which is what hasBoxItemThumbnail() relies on.
QByteArray Sks0001_::boxItemThumbnail(const QString& itemId) const
{
    const QJsonObject o = QJsonDocument::fromJson(text(kThumbnails).toUtf8()).object();
    return QByteArray::fromBase64(o.value(createThumbnailUuiD(itemId)).toString().toLatin1());
}

bool Sks0001_::setBoxItemThumbnail(const BoxItem& item, const QByteArray& bytes)
{
    // A thumbnail is accepted only for an item the case holds, since it is removed together with
    // that item. Empty bytes are refused and do not delete a stored one.
    if (bytes.isEmpty() || getBoxItems(QStringList{item.getID()}).isEmpty())
        return false;
    QJsonObject o = QJsonDocument::fromJson(text(kThumbnails).toUtf8()).object();
    // Base64, because a JSON text cannot carry raw bytes.
    o[createThumbnailUuiD(item.getID())] = QString::fromLatin1(bytes.toBase64());
    return setText(kThumbnails, QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
}

QVector<QOR::BookingTaxCategory> Sks0001_::getCategories(bool all, bool withFixed) const
{
    Q_UNUSED(all)
    QVector<QOR::BookingTaxCategory> out;
    const QVector<QOR::BookingTaxCategory> tree = QOR::BookingHelper::taxCategoryTree();
    if (withFixed) {
        // The tree names the uncategorised entries itself ("Ohne Kategorie"); one entry for the id.
        if (QOR::BookingHelper::getTaxCategoryName(BoxItem::TaxCategory_Unkategorisiert).isEmpty())
            out << QOR::BookingTaxCategory(BoxItem::TaxCategory_Unkategorisiert, QStringLiteral("Nicht kategorisiert"), 0);
        out << QOR::BookingTaxCategory(BoxItem::TaxCategory_Belege, QStringLiteral("Belege"), 0);
    }
    // The fixed entries come first and the tree follows in its own order.
    out << tree;
    return out;
}

QVector<QOR::BookingPathFragments> Sks0001_::getDatapathFragmentListForTaxCategory(const QString& categoryId)
{
    return QOR::BookingHelper::datapathFragments(categoryId);
}

QVector<unsigned long> Sks0001_::getTaxCategoriesForDialog(const QString& dialog)
{
    return QOR::BookingHelper::taxCategoriesForDialog(dialog);
}

// The version that the last accepted setBoxItems() call brought along.
int Sks0001_::categoryTreeVersion() const { return getValue(QString::fromLatin1(kTreeVersion)).toInt(); }
