#pragma once

#include <QDate>

namespace webstat {

// The months of the tax year, as a set.
class MonateVezavejahr
{
public:
    MonateVezavejahr() = default;
    explicit MonateVezavejahr(unsigned bits) : m_bits(bits & 0xFFFu) {}

    MonateVezavejahr operator||(const MonateVezavejahr &o) const { return MonateVezavejahr(m_bits | o.m_bits); }
    int count() const;
    bool contains(int month) const { return month >= 1 && month <= 12 && (m_bits & (1u << (month - 1))); }

private:
    unsigned m_bits = 0;
};

// A span of days, both ends included. A span whose end lies before its start is empty.
class rsPeriod
{
public:
    rsPeriod(const QDate &von, const QDate &bis) : m_von(von), m_bis(bis) {}

    bool isValid() const { return m_von.isValid() && m_bis.isValid() && m_von <= m_bis; }
    // Periods that share at least one day intersect (a shared border day is enough).
    bool isIntersect(const rsPeriod &o) const;
    // Months of the tax year (shifted by yearOffset) that the period touches on at least one day.
    MonateVezavejahr getMonateVezavejahr(int yearOffset) const;

private:
    QDate m_von;
    QDate m_bis;
};

} // namespace webstat
