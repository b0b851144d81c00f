#include "kcore20/bookings/boxitemyearcontainer.h"
#include "kcore20/globalinst.h"
#include <QHash>
#include <algorithm>

namespace QOR {

BoxItemYearContainer* BoxItemYearContainer::instance()
{
    static BoxItemYearContainer c;
    return &c;
}

QVector<int> BoxItemYearContainer::yearsOf(const BoxItem& item)
{
    QVector<int> years;
    if (item.getType() == BoxItem::Receipt)
        for (int y : item.getTaxYears())
            if (y > 0 && !years.contains(y))
                years << y;
    if (years.isEmpty() && item.getDate().isValid())
        years << item.getDate().year();
    return years;
}

bool BoxItemYearContainer::matches(const BoxItem& item, BoxItem::Type type)
{
    return type == BoxItem::All || item.getType() == type;
}

void BoxItemYearContainer::init(const QList<BoxItem>& items)
{
    m_byYear.clear();
    updateAll(items);
}

void BoxItemYearContainer::updateAll(const QList<BoxItem>& items)
{
    // One pass over the cache, not one per item: the banking set-up stores tens of thousands.
    QHash<QString, int> last;
    for (int i = 0; i < items.size(); ++i)
        last.insert(items[i].getID(), i);
    for (auto it = m_byYear.begin(); it != m_byYear.end();) {
        QList<BoxItem>& list = it.value();
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const BoxItem& b) { return last.contains(b.getID()); }),
                   list.end());
        it = list.isEmpty() ? m_byYear.erase(it) : it + 1;
    }
    for (int i = 0; i < items.size(); ++i)
        if (last.value(items[i].getID()) == i)
            for (int y : yearsOf(items[i]))
                m_byYear[y] << items[i];
}

void BoxItemYearContainer::update(const BoxItem& item)
{
    deleteBoxItem(item);
    for (int y : yearsOf(item))
        m_byYear[y] << item;
}

void BoxItemYearContainer::deleteBoxItem(const BoxItem& item)
{
    for (auto it = m_byYear.begin(); it != m_byYear.end();) {
        QList<BoxItem>& list = it.value();
        for (int i = list.size() - 1; i >= 0; --i)
            if (list[i].getID() == item.getID())
                list.removeAt(i);
        it = list.isEmpty() ? m_byYear.erase(it) : it + 1;
    }
}

void BoxItemYearContainer::deleteAllItems(BoxItem::Type type)
{
    for (auto it = m_byYear.begin(); it != m_byYear.end();) {
        QList<BoxItem>& list = it.value();
        for (int i = list.size() - 1; i >= 0; --i)
            if (matches(list[i], type))
                list.removeAt(i);
        it = list.isEmpty() ? m_byYear.erase(it) : it + 1;
    }
}

void BoxItemYearContainer::clear() { m_byYear.clear(); }

bool BoxItemYearContainer::isEmpty(BoxItem::Type type) const
{
    for (const QList<BoxItem>& list : m_byYear)
        for (const BoxItem& b : list)
            if (matches(b, type))
                return false;
    return true;
}

bool BoxItemYearContainer::isEmpty(int year, BoxItem::Type type, bool withOtherTypes) const
{
    for (const BoxItem& b : m_byYear.value(year))
        if (withOtherTypes || matches(b, type))
            return false;
    return true;
}

QList<BoxItem> BoxItemYearContainer::get(int year) const { return m_byYear.value(year); }

BoxItem BoxItemYearContainer::getBoxItem(const QString& id, int year) const
{
    if (year < 0) {   // any year
        for (const QList<BoxItem>& list : m_byYear)
            for (const BoxItem& b : list)
                if (b.getID() == id)
                    return b;
        return BoxItem();
    }
    for (const BoxItem& b : m_byYear.value(year))
        if (b.getID() == id)
            return b;
    return BoxItem();
}

int BoxItemYearContainer::minYear() { return QOR::global::GetGlobal()->getVezavejahr_4(-3); }
int BoxItemYearContainer::maxYear() { return QOR::global::GetGlobal()->getVezavejahr_4(1); }

bool BoxItemYearContainer::imVezavejahr(const BoxItem& item)
{
    return yearsOf(item).contains(QOR::global::GetGlobal()->getVezavejahr_4(0));
}

} // namespace QOR
