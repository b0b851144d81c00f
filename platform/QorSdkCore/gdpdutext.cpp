#include "gdpdutext.h"

namespace QOR {

namespace {
inline bool needsCare(ushort u) { return u < 0x20 || u == '"' || u == 0x7f || u == 0x2028 || u == 0x2029; }
} // namespace

void GdpduText::appendQuoted(QString& out, const QString& text)
{
    out += QLatin1Char('"');
    const QChar* const begin = text.constData();
    const int n = text.size();
    int i = 0;
    while (i < n && !needsCare(begin[i].unicode()))
        ++i;
    out.append(begin, i);
    for (; i < n; ++i) {
        const QChar c = begin[i];
        if (!needsCare(c.unicode())) {
            out += c;
        } else if (c == QLatin1Char('"')) {
            out += QLatin1String("\"\"");
        } else if (c == QLatin1Char('\r')) {
            out += QLatin1Char(' ');
            if (i + 1 < n && begin[i + 1] == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n') || c == QChar(0x2028) || c == QChar(0x2029)) {
            out += QLatin1Char(' ');
        } else if (c == QLatin1Char('\t')) {
            out += c;
        }
        // Other control characters are dropped: NUL ends the text and Ctrl-Z the file for some readers.
    }
    out += QLatin1Char('"');
}

QString GdpduText::quoted(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    appendQuoted(out, text);
    return out;
}

void GdpduText::appendCents(QString& out, qint64 cents)
{
    const bool negative = cents < 0;
    quint64 abs = negative ? quint64(-(cents + 1)) + 1 : quint64(cents);
    char digits[24];
    int pos = sizeof digits;
    digits[--pos] = char('0' + abs % 10);
    abs /= 10;
    digits[--pos] = char('0' + abs % 10);
    abs /= 10;
    digits[--pos] = ',';
    do {
        digits[--pos] = char('0' + abs % 10);
        abs /= 10;
    } while (abs);
    if (negative)
        digits[--pos] = '-';
    out += QLatin1String(digits + pos, int(sizeof digits) - pos);
}

QString GdpduText::cents(qint64 cents)
{
    QString out;
    appendCents(out, cents);
    return out;
}

QString GdpduText::decimal(double value, int decimals)
{
    QString s = decimals >= 0 ? QString::number(value, 'f', decimals) : QString::number(value, 'g', 15);
    if (s.contains(QLatin1Char('e')) || s.contains(QLatin1Char('E')))
        s = QString::number(value, 'f', 6);
    if (decimals < 0 && s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    // A value rounded to zero keeps no sign.
    if (s.startsWith(QLatin1Char('-')) && s.count(QLatin1Char('0')) == s.size() - 1 - s.count(QLatin1Char(',')))
        s.remove(0, 1);
    return s;
}

} // namespace QOR
