/*
 * Builds tax-category nodes, compares them with their whole subtrees, and works out a category's
 * level from its id.
 */
#include "kcore20/bookings/bookingtaxcategory.h"

namespace QOR {

BookingTaxCategory::BookingTaxCategory(const QString& id, const QString& name, int level)
    : m_id(id), m_name(name), m_level(level)
{
}

bool BookingTaxCategory::operator==(const BookingTaxCategory& o) const
{
    return m_id == o.m_id && m_name == o.m_name && m_level == o.m_level && m_children == o.m_children;
}

// Tests the deepest level first, because an id may also have its higher parts set. 1010016 gives x
// = 16 and b = 1; 16 % 16 is 0, then 16 / 16 is 1, so the level is 4 and b is not reached.
int BookingTaxCategory::levelOf(long id)
{
    const long x = id % 10000;
    const long b = (id / 10000) % 100;
    if (x % 16 > 0)
        return 5;
    if ((x % 256) / 16 > 0)
        return 4;
    if (x / 256 > 0)
        return 3;
    if (b > 0)
        return 2;
    return 1;
}

} // namespace QOR
