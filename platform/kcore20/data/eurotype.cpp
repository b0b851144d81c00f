#include "kcore20/data/eurotype.h"
#include <cmath>
#include <limits>

namespace {
constexpr qint64 MaxCents = std::numeric_limits<qint64>::max();
constexpr qint64 MinCents = std::numeric_limits<qint64>::min();

// Amounts from files and sums are bounded by the 64-bit range instead of wrapping around.
qint64 saturated(double cents)
{
    if (cents >= 9223372036854775807.0)
        return MaxCents;
    if (cents <= -9223372036854775808.0)
        return MinCents;
    return static_cast<qint64>(std::llround(cents));
}

qint64 saturatedSum(qint64 a, qint64 b)
{
    qint64 r = 0;
    if (!__builtin_add_overflow(a, b, &r))
        return r;
    return b > 0 ? MaxCents : MinCents;
}

qint64 saturatedDifference(qint64 a, qint64 b)
{
    qint64 r = 0;
    if (!__builtin_sub_overflow(a, b, &r))
        return r;
    return b < 0 ? MaxCents : MinCents;
}
} // namespace

EuroType EuroType::fromCent(qint64 cents)
{
    EuroType e;
    e.m_cents = cents;
    return e;
}

EuroType EuroType::fromDouble(double euros)
{
    if (!std::isfinite(euros))
        return null();
    return fromCent(saturated(euros * 100.0));
}

EuroType EuroType::null()
{
    EuroType e;
    e.m_null = true;
    return e;
}

EuroType EuroType::fromString(const QString& text)
{
    QString t = text.trimmed();
    t.remove(QChar(0x20AC));   // euro sign
    t.remove(QStringLiteral("EUR"));
    t = t.trimmed();
    // [+-] then digits, either plain or in groups of three after one to three (blanks and dots
    // group thousands), then a comma and one or two decimals.
    const int n = t.size();
    int i = 0;
    const bool negative = i < n && t.at(i) == QLatin1Char('-');
    if (i < n && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+')))
        ++i;
    auto digit = [&t](int k) { return t.at(k) >= QLatin1Char('0') && t.at(k) <= QLatin1Char('9'); };
    auto separator = [&t](int k) {
        const QChar c = t.at(k);
        return c == QLatin1Char('.') || c == QLatin1Char(' ') || c == QChar(0x00A0);
    };
    qint64 whole = 0;
    int digits = 0;
    int run = 0;
    for (; i < n && digit(i); ++i, ++run)
        if (++digits <= 15)
            whole = whole * 10 + (t.at(i).unicode() - '0');
    if (run == 0)
        return null();
    if (i < n && separator(i)) {
        if (run > 3)
            return null();
        while (i < n && separator(i)) {
            ++i;
            for (run = 0; i < n && digit(i); ++i, ++run)
                if (++digits <= 15)
                    whole = whole * 10 + (t.at(i).unicode() - '0');
            if (run != 3)
                return null();
        }
    }
    if (digits > 15)
        return null();
    qint64 frac = 0;
    if (i < n && t.at(i) == QLatin1Char(',')) {
        ++i;
        for (run = 0; i < n && digit(i) && run < 2; ++i, ++run)
            frac = frac * 10 + (t.at(i).unicode() - '0');
        if (run == 0)
            return null();
        if (run == 1)
            frac *= 10;
    }
    if (i != n)
        return null();
    const qint64 cents = whole * 100 + frac;
    return fromCent(negative ? -cents : cents);
}

QString EuroType::getText(int decimals, bool withoutGrouping) const
{
    if (m_null)
        return QString();
    decimals = qBound(0, decimals, 2);
    // The magnitude in unsigned arithmetic: the smallest amount has no positive counterpart.
    quint64 a = m_cents < 0 ? 0 - static_cast<quint64>(m_cents) : static_cast<quint64>(m_cents);
    // Round away the decimals that are not shown, halves away from zero.
    if (decimals < 2) {
        const quint64 unit = decimals == 1 ? 10 : 100;
        a = (a + unit / 2) / unit * unit;
    }
    const bool negative = m_cents < 0 && a != 0;
    // Written from the right into a buffer, so that the text is allocated once: lists of many
    // amounts format each of them.
    char buf[40];
    int pos = int(sizeof buf);
    if (decimals > 0) {
        const int cents = int(a % 100);
        const char digits[2] = {char('0' + cents / 10), char('0' + cents % 10)};
        for (int i = decimals - 1; i >= 0; --i)
            buf[--pos] = digits[i];
        buf[--pos] = ',';
    }
    quint64 whole = a / 100;
    int written = 0;
    do {
        if (!withoutGrouping && written > 0 && written % 3 == 0)
            buf[--pos] = '.';
        buf[--pos] = char('0' + whole % 10);
        whole /= 10;
        ++written;
    } while (whole);
    if (negative)
        buf[--pos] = '-';
    return QString::fromLatin1(buf + pos, int(sizeof buf) - pos);
}

EuroType EuroType::operator+(const EuroType& o) const
{
    if (m_null && o.m_null)
        return null();
    return fromCent(saturatedSum(m_cents, o.m_cents));
}

EuroType EuroType::operator-(const EuroType& o) const
{
    if (m_null && o.m_null)
        return null();
    return fromCent(saturatedDifference(m_cents, o.m_cents));
}

EuroType EuroType::operator-() const { return m_null ? null() : fromCent(saturatedDifference(0, m_cents)); }

EuroType EuroType::operator*(double f) const
{
    if (m_null)
        return null();
    return fromCent(saturated(static_cast<double>(m_cents) * f));
}

EuroType& EuroType::operator+=(const EuroType& o) { return *this = *this + o; }
EuroType& EuroType::operator-=(const EuroType& o) { return *this = *this - o; }

QString EuroType::getText(int decimals, int flags) const
{
    if (m_null && (flags & TextNullAsZero))
        return fromCent(0).getText(decimals, !(flags & TextGrouped));
    return getText(decimals, !(flags & TextGrouped));
}

int EuroType::calcNachkommastellen(const EuroType&, const QString& format)
{
    const int comma = format.lastIndexOf(QLatin1Char('.'));
    if (comma < 0)
        return 0;
    int n = 0;
    for (int i = comma + 1; i < format.size() && (format.at(i) == QLatin1Char('0') || format.at(i) == QLatin1Char('#')); ++i)
        ++n;
    return qMin(n, 2);
}
