#pragma once

#include <QString>
#include <QtGlobal>

namespace webstat {

// Money in whole cents. A default-constructed amount is empty: it compares and adds
// as 0 but prints as an empty text, so "no value" stays visible in the report.
class EuroType
{
public:
    EuroType() = default;
    EuroType(int euros);
    EuroType(double euros);

    static const EuroType null;

    static EuroType fromCents(qint64 cents);

    void Set(double euros);
    bool isEmpty() const { return m_empty; }
    qint64 cents() const { return m_cents; }
    double toDouble() const { return m_cents / 100.0; }

    bool isValueEqual(const EuroType &other) const { return m_cents == other.m_cents; }

    // Rounds toward minus infinity to the given number of decimals (0..2): -0.5 gives -1.
    EuroType RundenAb(int decimals) const;

    // decimals 0..2; flags are reserved, 12 is the program's plain money text
    // ("-1234,56": decimal comma, no grouping, no currency sign).
    QString getText(int decimals, int flags) const;

    EuroType operator+(const EuroType &o) const;
    EuroType operator-(const EuroType &o) const;
    EuroType &operator+=(const EuroType &o);
    EuroType &operator-=(const EuroType &o);
    // Scaling keeps an empty amount empty; results are rounded half away from zero to cents.
    EuroType operator*(double factor) const;
    EuroType operator/(double divisor) const;

    bool operator<(const EuroType &o) const { return m_cents < o.m_cents; }
    bool operator>(const EuroType &o) const { return m_cents > o.m_cents; }
    bool operator<=(const EuroType &o) const { return m_cents <= o.m_cents; }
    bool operator>=(const EuroType &o) const { return m_cents >= o.m_cents; }

private:
    qint64 m_cents = 0;
    bool m_empty = true;
};

} // namespace webstat
