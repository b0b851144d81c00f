#pragma once
#include "kcore20/bookings/boxitem.h"
#include <QMap>

namespace QOR {

// In-memory cache of the box items by tax year, read by the booking overview. A booking
// belongs to the year of its date, a receipt to its tax years (its date's year when it has none).
class BoxItemYearContainer
{
public:
    static BoxItemYearContainer* instance();

    void init(const QList<BoxItem>& items);
    void update(const BoxItem& item);
    // The same for many items at once (the last of one id wins).
    void updateAll(const QList<BoxItem>& items);
    void deleteBoxItem(const BoxItem& item);
    void deleteAllItems(BoxItem::Type type);
    void clear();
    bool isEmpty(BoxItem::Type type) const;
    // withOtherTypes: any type counts once the year holds items of it.
    bool isEmpty(int year, BoxItem::Type type, bool withOtherTypes) const;
    QList<BoxItem> get(int year) const;
    // The item of a year; year -1: of any year.
    BoxItem getBoxItem(const QString& id, int year) const;
    QList<int> years() const { return m_byYear.keys(); }

    static int minYear();
    static int maxYear();
    static bool imVezavejahr(const BoxItem& item);
    static QVector<int> yearsOf(const BoxItem& item);

private:
    BoxItemYearContainer() = default;
    static bool matches(const BoxItem& item, BoxItem::Type type);
    QMap<int, QList<BoxItem>> m_byYear;
};

} // namespace QOR
