#pragma once
#include <QJsonObject>
#include <QString>
#include <QVector>

namespace QOR {

// Node of the tax-category tree. level: 1..5 for categories (the id encodes it), 0 for
// the overview's groups.
class BookingTaxCategory
{
public:
    BookingTaxCategory() = default;
    BookingTaxCategory(const QString& id, const QString& name, int level);
    BookingTaxCategory(const BookingTaxCategory&) = default;
    BookingTaxCategory& operator=(const BookingTaxCategory&) = default;
    virtual ~BookingTaxCategory() = default;

    QString getId() const { return m_id; }
    QString getName() const { return m_name; }
    int getLevel() const { return m_level; }
    QVector<BookingTaxCategory> getSubCategories() const { return m_children; }
    void addSubCategory(const BookingTaxCategory& c) { m_children << c; }
    bool isEmpty() const { return m_id.isEmpty(); }
    bool operator==(const BookingTaxCategory& o) const;

    // Level of an id: a*1000000 + b*10000 + x; x's low four bits level 5, the next four
    // level 4, the rest level 3; b level 2; else level 1.
    static int levelOf(long id);

private:
    QString m_id;
    QString m_name;
    int m_level = 0;
    QVector<BookingTaxCategory> m_children;
};

// One place in the case data that a tax category's bookings belong to.
struct BookingPathFragments
{
    QString datapath;
    QString title;
    bool operator==(const BookingPathFragments& o) const { return datapath == o.datapath && title == o.title; }
};

} // namespace QOR
