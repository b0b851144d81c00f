/*
 * Answers look-ups over the tax-category tree and filters accounts by konto. The first look-up
 * fetches the category JSON through the cloud access manager, and one recursive pass fills both
 * the nested nodes and three flat indexes: names, data paths and dialogs. All of it sits in one
 * process-wide Tree that later look-ups share until it is reset.
 */
#include "kcore20/bookings/bookinghelper.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include <QJsonArray>
#include <QJsonDocument>

namespace QOR {

namespace {

struct Tree
{
    bool loaded = false;
    int version = 0;
    QVector<BookingTaxCategory> roots;
    QHash<QString, QString> names;
    QHash<QString, QVector<BookingPathFragments>> paths;
    QHash<QString, QVector<unsigned long>> dialogs;
};

Tree& tree()
{
    static Tree t;
    return t;
}

// Works depth first and enters a node in the indexes before its children, so the ids listed for a
// dialog follow document order, parents first. The level is computed from the id, not read from
// the JSON.
BookingTaxCategory readNode(const QJsonObject& o, Tree& t)
{
    const QString id = o.value("id").toString();
    BookingTaxCategory c(id, o.value("name").toString(), BookingTaxCategory::levelOf(id.toLong()));
    t.names.insert(id, c.getName());
    for (const QJsonValue& p : o.value("datapaths").toArray()) {
        const QJsonObject po = p.toObject();
        t.paths[id] << BookingPathFragments{po.value("path").toString(), po.value("title").toString()};
    }
    for (const QJsonValue& d : o.value("dialogs").toArray())
        t.dialogs[d.toString()] << id.toULong();
    for (const QJsonValue& ch : o.value("children").toArray())
        c.addSubCategory(readNode(ch.toObject(), t));
    return c;
}

const Tree& loaded()
{
    Tree& t = tree();
    if (t.loaded)
        return t;
    QByteArray bytes;
    int version = 0;
    // Nothing has been written to the Tree at this point, so after a failed fetch the callers see
    // version 0, no roots and empty look-ups.
    if (!rsCloudAccessManager::getInstance()->getTaxCategories(bytes, version).isOk())
        return t;   // not cached: a later call may succeed
    const QJsonObject root = QJsonDocument::fromJson(bytes).object();
    for (const QJsonValue& v : root.value("categories").toArray())
        t.roots << readNode(v.toObject(), t);
    t.version = version;
    t.loaded = true;
    return t;
}

} // namespace

BookingAccounts BookingHelper::getBookingAccountByKonto(const BookingAccounts& accounts, const QString& konto)
{
    BookingAccounts out;
    // Passing false keeps accounts that are switched off in the search.
    for (const BookingAccount& a : accounts.getAllAccounts(false))
        if (a.getKonto() == konto)
            out.addAccount(a);
    return out;
}

QString BookingHelper::getTaxCategoryName(const QString& categoryId)
{
    return loaded().names.value(categoryId);
}

QVector<BookingTaxCategory> BookingHelper::taxCategoryTree() { return loaded().roots; }
int BookingHelper::taxCategoryTreeVersion() { return loaded().version; }

QVector<BookingPathFragments> BookingHelper::datapathFragments(const QString& categoryId)
{
    return loaded().paths.value(categoryId);
}

QVector<unsigned long> BookingHelper::taxCategoriesForDialog(const QString& dialog)
{
    return loaded().dialogs.value(dialog);
}

// Swapping in a fresh Tree drops the indexes together with the nodes. readNode() appends to paths
// and dialogs, so a second read into a filled Tree would double their entries.
void BookingHelper::resetTaxCategoryTree() { tree() = Tree(); }

} // namespace QOR
