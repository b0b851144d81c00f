/*
 * Tests day spans for overlap and turns them into sets of tax-year months, one bit per month.
 */
#include "webstatistic/rsperiod.h"

#include "webstatistic/webstatglobal.h"

namespace webstat {

int MonateVezavejahr::count() const
{
    int n = 0;
    // Each turn clears the lowest set bit: 1011 goes to 1010, 1000 and 0, which counts 3.
    for (unsigned b = m_bits; b; b &= b - 1)
        ++n;
    return n;
}

bool rsPeriod::isIntersect(const rsPeriod &o) const
{
    return isValid() && o.isValid() && m_von <= o.m_bis && o.m_von <= m_bis;
}

MonateVezavejahr rsPeriod::getMonateVezavejahr(int yearOffset) const
{
    if (!isValid())
        return MonateVezavejahr();
    const int year = vezavejahr(yearOffset);
    const QDate yearStart(year, 1, 1);
    const QDate yearEnd(year, 12, 31);
    // Without this exit, a span in another year would yield months from the clamping below.
    if (m_bis < yearStart || m_von > yearEnd)
        return MonateVezavejahr();
    // For 2020, the span 15.11.2019 to 10.02.2020 gives first 1 and last 2, so bits 0 and 1.
    const int first = m_von < yearStart ? 1 : m_von.month();
    const int last = m_bis > yearEnd ? 12 : m_bis.month();
    unsigned bits = 0;
    for (int m = first; m <= last; ++m)
        bits |= 1u << (m - 1);
    return MonateVezavejahr(bits);
}

} // namespace webstat
