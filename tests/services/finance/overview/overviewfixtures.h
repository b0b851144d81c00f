/*
 * Builds input for the overview model in memory and finds rows again in the model made from it.
 * The builders produce categories, dated items and the records that wrap them; the finders work on
 * any QAbstractItemModel through its roles, so they serve a source model and a proxy alike. A
 * finder returns an invalid index if nothing matches, which a test should check before going on.
 */
#pragma once
// A small category tree (five levels deep under "Werbungskosten"), bookings and receipts for the
// overview model tests.
#include "services/finance/bookingfixtures.h"
#include "services/finance/overview/bookingoverviewmodel.h"
#include <QAbstractItemModel>
#include <QMap>
#include <functional>

// Needed to carry the type in a QVariant; the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(QOR::BookingTaxCategory)

namespace overviewfixtures {

using QOR::BookingTaxCategory;
using QOR::BoxItem;
using QOR::ItemData;

// Nested calls build the tree from the leaves up, since the finished children are passed in and
// added in list order.
inline BookingTaxCategory cat(const char* id, const char* name, int level, QVector<BookingTaxCategory> subs = {})
{
    // Ids are plain ASCII, while names contain umlauts and therefore need UTF-8.
    BookingTaxCategory c(QString::fromLatin1(id), QString::fromUtf8(name), level);
    for (const BookingTaxCategory& s : subs)
        c.addSubCategory(s);
    return c;
}

// Arbeit > Arbeitslohn; Arbeit > Werbungskosten > Arbeitsmittel > Bücher > Fachbücher;
// Privat > Steuerlich nicht relevant ("1"); Sonstiges > Ohne Kategorie ("0").
inline QVector<BookingTaxCategory> tree()
{
    // The levels are written by hand and have to match the nesting, starting with 1; nothing here
    // derives or checks them.
    return {cat("1000000", "Arbeit", 1,
                {cat("1010000", "Arbeitslohn", 2),
                 cat("1020000", "Werbungskosten", 2,
                     {cat("1020256", "Arbeitsmittel", 3,
                          {cat("1020272", "Bücher", 4, {cat("1020273", "Fachbücher", 5)})})})}),
            cat("9000000", "Privat", 1, {cat("1", "Steuerlich nicht relevant", 2)}),
            cat("8000000", "Sonstiges", 1, {cat("0", "Ohne Kategorie", 2)})};
}

// The default day gives 14 June 2019. The day has to lie within 1 to 30, otherwise the date is
// invalid.
inline BoxItem booking(const char* id, const char* category, const char* amount = "-50.00",
                       const char* person = "Stadtwerke", const char* account = "konto-1", int day = 14)
{
    BoxItem b = bookingfixtures::booking(QString::fromLatin1(id), QString::fromUtf8(person),
                                         QStringLiteral("Zweck %1").arg(QString::fromLatin1(id)),
                                         QString::fromLatin1(amount), QString::fromLatin1(category),
                                         QStringLiteral("BRELQUIST"), QString::fromLatin1(account));
    b.setDate(QDate(2019, 6, day));
    return b;
}

inline BoxItem receipt(const char* id, const char* category, bool checked = false)
{
    BoxItem r = bookingfixtures::receipt(QString::fromLatin1(id), {2019}, QString(), checked);
    r.setCategory(QString::fromLatin1(category));
    return r;
}

// The category is made from the item's own id and name with level 0, not looked up in tree(), so
// items with unknown categories work too.
inline QList<ItemData> records(const QList<BoxItem>& items)
{
    QList<ItemData> out;
    for (const BoxItem& b : items)
        out << ItemData(ItemData::BookingData, b, BookingTaxCategory(b.getCategory(), b.getCategoryName(), 0));
    return out;
}

// Looks at the top level only and takes the first match.
inline QModelIndex group(const QAbstractItemModel& m, const QString& id)
{
    for (int r = 0; r < m.rowCount(); ++r)
        if (m.index(r, 0).data(QOR::CategoryIdRole).toString() == id)
            return m.index(r, 0);
    return QModelIndex();
}

// Every index below parent, depth first.
inline void walk(const QAbstractItemModel& m, const QModelIndex& parent,
                 const std::function<void(const QModelIndex&)>& f)
{
    // The callback sees a row before its children.
    for (int r = 0; r < m.rowCount(parent); ++r) {
        const QModelIndex i = m.index(r, 0, parent);
        f(i);
        walk(m, i, f);
    }
}

// The ids of the booking rows directly below parent, in view order.
inline QStringList bookingIds(const QAbstractItemModel& m, const QModelIndex& parent)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(parent); ++r) {
        const QModelIndex i = m.index(r, 0, parent);
        if (i.data(QOR::TypeRole).value<ItemData::Type>() == ItemData::BookingData)
            out << i.data(QOR::IdRole).toString();
    }
    return out;
}

// The booking row with that id directly below parent.
inline QModelIndex bookingRow(const QAbstractItemModel& m, const QModelIndex& parent, const QString& id)
{
    for (int r = 0; r < m.rowCount(parent); ++r)
        if (m.index(r, 0, parent).data(QOR::IdRole).toString() == id)
            return m.index(r, 0, parent);
    return QModelIndex();
}

// The type check matters because a booking row can carry the same category name as the category
// row sought.
inline QModelIndex child(const QAbstractItemModel& m, const QModelIndex& parent, const QString& categoryName)
{
    for (int r = 0; r < m.rowCount(parent); ++r) {
        const QModelIndex i = m.index(r, 0, parent);
        if (i.data(QOR::TypeRole).value<ItemData::Type>() == ItemData::CategoryData
            && i.data(QOR::CategoryNameRole).toString() == categoryName)
            return i;
    }
    return QModelIndex();
}

} // namespace overviewfixtures
