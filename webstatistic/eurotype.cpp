/*
 * Does the money arithmetic on a 64-bit count of cents. Doubles enter through roundCents, which
 * the double constructor, Set and the two scaling operators share, while sums and RundenAb stay in
 * integers. The empty flag travels beside the cents, and getText turns both into report text.
 */
#include "webstatistic/eurotype.h"

#include <cmath>
#include <limits>

namespace webstat {

namespace {
// Beyond this the cents would not fit into 64 bits; such amounts are clamped.
constexpr double kMaxCents = 9.0e17;

qint64 roundCents(double cents)
{
    // NaN and infinity are not clamped; they count as 0.
    if (!std::isfinite(cents))
        return 0;
    if (cents > kMaxCents)
        cents = kMaxCents;
    else if (cents < -kMaxCents)
        cents = -kMaxCents;
    return static_cast<qint64>(std::llround(cents));
}
} // namespace

const EuroType EuroType::null = EuroType(0);

EuroType::EuroType(int euros) : m_cents(qint64(euros) * 100), m_empty(false) {}

EuroType::EuroType(double euros) : m_cents(roundCents(euros * 100.0)), m_empty(false) {}

EuroType EuroType::fromCents(qint64 cents)
{
    EuroType e;
    e.m_cents = cents;
    e.m_empty = false;
    return e;
}

void EuroType::Set(double euros)
{
    m_cents = roundCents(euros * 100.0);
    m_empty = false;
}

EuroType EuroType::RundenAb(int decimals) const
{
    if (m_empty)
        return *this;
    const qint64 unit = decimals <= 0 ? 100 : (decimals == 1 ? 10 : 1);
    // Integer division truncates toward zero, so a negative amount with a remainder needs one step
    // down: -150 cents at 0 decimals give q = -1, then -2, hence -200.
    qint64 q = m_cents / unit;
    if (m_cents % unit != 0 && m_cents < 0)
        --q;
    return fromCents(q * unit);
}

QString EuroType::getText(int decimals, int flags) const
{
    Q_UNUSED(flags)
    if (m_empty)
        return QString();
    if (decimals < 0)
        decimals = 0;
    if (decimals > 2)
        decimals = 2;
    const bool negative = m_cents < 0;
    // Work on the magnitude so that the minimum value cannot overflow.
    quint64 mag = negative ? quint64(0) - quint64(m_cents) : quint64(m_cents);
    if (decimals < 2) {
        const quint64 unit = decimals == 0 ? 100 : 10;
        // Rounds half away from zero: 1235 cents at one decimal become 1240 and print as 12,4.
        mag = (mag + unit / 2) / unit * unit;
    }
    QString text = QString::number(mag / 100);
    if (decimals > 0) {
        const QString frac = QStringLiteral("%1").arg(mag % 100, 2, 10, QLatin1Char('0'));
        text += QLatin1Char(',') + frac.left(decimals);
    }
    // An amount that rounded to nothing loses its sign: -4 cents at one decimal print as 0,0.
    if (negative && mag != 0)
        text.prepend(QLatin1Char('-'));
    return text;
}

EuroType EuroType::operator+(const EuroType &o) const { return fromCents(m_cents + o.m_cents); }
EuroType EuroType::operator-(const EuroType &o) const { return fromCents(m_cents - o.m_cents); }

EuroType &EuroType::operator+=(const EuroType &o)
{
    m_cents += o.m_cents;
    // The sum is a value even if both operands were empty.
    m_empty = false;
    return *this;
}

EuroType &EuroType::operator-=(const EuroType &o)
{
    m_cents -= o.m_cents;
    m_empty = false;
    return *this;
}

EuroType EuroType::operator*(double factor) const
{
    if (m_empty)
        return *this;
    return fromCents(roundCents(double(m_cents) * factor));
}

EuroType EuroType::operator/(double divisor) const
{
    // A zero divisor returns the amount unchanged.
    if (m_empty || divisor == 0.0)
        return *this;
    return fromCents(roundCents(double(m_cents) / divisor));
}

} // namespace webstat
