/*
 * Stateless helpers that compute shares and averages, sort numbers into bands, read euro texts and
 * fill text templates. Bands are built first and searched afterwards: the builders return them in
 * ascending order with an open last band marked by an upper bound of -1, and the finders return an
 * index into that list, or -1 for no match. Integer bands include their upper bound, euro bands
 * exclude it.
 */
#include "webstatistic/webstatisticutil.h"

#include "webstatistic/webstatglobal.h"

using webstat::EuroType;

double WebStatisticUtil::percentage(int part, int total, bool asFraction)
{
    // An empty total yields a share of zero instead of a division by zero.
    if (total < 1)
        return 0.0;
    const double q = double(part) / double(total);
    return asFraction ? q : q * 100.0;
}

EuroType WebStatisticUtil::average(EuroType sum, int count)
{
    // Stays at its default value when count is zero or negative.
    EuroType result;
    if (count > 0)
        result = sum / double(count);
    return result;
}

WebStatisticUtil::IntBandList WebStatisticUtil::makeIntBands(int first, int last, int step)
{
    IntBandList bands;
    // Arguments that would not give at least two steps between first and last, or a step of 1 or
    // less, fall back to a single open band from 0.
    if (first >= 0 && step > 1 && last > first + step) {
        if (first != 0)
            bands.emplace_back(0, first - 1);
        int v = first;
        while (v < last) {
            bands.emplace_back(v, v + step - 1);
            v += step;
        }
        bands.emplace_back(v, -1);
    } else {
        bands.emplace_back(0, -1);
    }
    return bands;
}

// Gives 0-19, then 20-24 up to 75-79, and finally 80 and above: the loop stops once v reaches 80.
WebStatisticUtil::IntBandList WebStatisticUtil::makeAgeBands() { return makeIntBands(20, 79, 5); }

int WebStatisticUtil::findIntBand(const IntBandList &bands, int value)
{
    for (size_t i = 0; i < bands.size(); ++i) {
        const IntBand &b = bands[i];
        // Built bands start at 0, so a negative value matches none and the result is -1.
        if (value >= b.first && (value <= b.second || b.second == -1))
            return int(i);
    }
    return -1;
}

WebStatisticUtil::EuroBandList WebStatisticUtil::makeEuroBands(EuroType first, EuroType last, EuroType step)
{
    EuroBandList bands;
    const EuroType open(-1);
    if (first >= EuroType::null && step > EuroType(1) && last > first + step) {
        // The upper bound is exclusive, so this band ends at first itself, not one below it as
        // with integers.
        if (!first.isValueEqual(EuroType::null))
            bands.push_back({EuroType::null, first});
        EuroType cur = first;
        while (cur < last) {
            bands.push_back({cur, cur + step});
            cur += step;
        }
        bands.push_back({cur, open});
    } else {
        bands.push_back({EuroType::null, open});
    }
    return bands;
}

WebStatisticUtil::EuroBandList WebStatisticUtil::makeWageBands()
{
    // Yields 0 to 1000, then steps of 500 up to 10000, then an open band.
    return makeEuroBands(EuroType(1000), EuroType(10000), EuroType(500));
}

int WebStatisticUtil::findEuroBand(const EuroBandList &bands, const EuroType &value)
{
    const EuroType open(-1);
    for (size_t i = 0; i < bands.size(); ++i) {
        const EuroBand &b = bands[i];
        // A value on a border belongs to the upper band: with the wage bands, 1500 gets index 2,
        // not 1.
        if (value >= b.from && (value < b.to || b.to.isValueEqual(open)))
            return int(i);
    }
    return -1;
}

QString WebStatisticUtil::euroBandLabel(const EuroBandList &bands, int index)
{
    if (index < 0 || size_t(index) >= bands.size())
        return QString();
    const EuroBand &b = bands[size_t(index)];
    if (b.to.isValueEqual(EuroType(-1)))
        return QStringLiteral("ab ") + money(b.from);
    // One cent is taken off the exclusive bound, so the band from 1000 to 1500 is shown as ending
    // at 1499.99.
    return money(b.from) + QStringLiteral(" - ") + money(b.to - EuroType(0.01));
}

EuroType WebStatisticUtil::euroFromText(const QString &text)
{
    EuroType result;
    if (text.isEmpty())
        return result;
    QString t = text;
    t.remove(QLatin1Char(' '));
    t.remove(QChar(0x20AC));
    // Thousands dots must go before the comma turns into a dot, or the decimal point would be lost
    // too: "1.234,56 €" becomes "1234,56" and then "1234.56".
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    double value = 0.0;
    if (webstat::toDouble(t, value))
        result.Set(value);
    return result;
}

QString WebStatisticUtil::countPercent(int count, double percent)
{
    QString text;
    text.reserve(32);
    text += QString::number(count);
    text += QLatin1String(" (");
    text += fixed2(percent);
    text += QLatin1String(" %)");
    return text;
}

QString WebStatisticUtil::countPercent(const CountShare &c) { return countPercent(c.count, c.percent); }

QString WebStatisticUtil::fillPlaceholders(const QString &text, const QHash<QString, QString> &values)
{
    QString out;
    out.reserve(text.size());
    const int n = text.size();
    int i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('%')) {
            const int close = text.indexOf(QLatin1Char('%'), i + 1);
            // Rules out both a missing closing sign (-1) and an empty name as in "%%".
            if (close > i + 1) {
                const auto it = values.constFind(text.mid(i, close - i + 1));
                if (it != values.constEnd()) {
                    out += it.value();
                    i = close + 1;
                    continue;
                }
            }
        }
        // For an unknown name only the opening sign is copied, so its closing sign can still open
        // a placeholder: in "50% %name%" the failed try "% %" does not hide %name%.
        out += c;
        ++i;
    }
    return out;
}

QString WebStatisticUtil::fillArgs(const QString &text, const QStringList &args)
{
    // Returns the digit of a placeholder starting at i, or 0 for none. Only one digit is read, so
    // "%12" is %1 followed by a 2.
    auto numberAt = [&text](int i) {
        if (text.at(i) != QLatin1Char('%') || i + 1 >= text.size())
            return 0;
        const ushort c = text.at(i + 1).unicode();
        return c >= '1' && c <= '9' ? int(c - '0') : 0;
    };
    bool present[10] = {};
    for (int i = 0; i < text.size(); ++i)
        present[numberAt(i)] = true;
    int argOf[10];
    int next = 0;
    // Numbers present are ranked without gaps: for "%2 %5", %2 takes argument 0 and %5 argument 1.
    for (int k = 1; k <= 9; ++k)
        argOf[k] = present[k] ? next++ : -1;

    QString out;
    out.reserve(text.size() + 16 * args.size());
    for (int i = 0; i < text.size(); ++i) {
        const int k = numberAt(i);
        // A placeholder without a matching argument stays in the text as written.
        if (k > 0 && argOf[k] < args.size()) {
            out += args.at(argOf[k]);
            ++i;
        } else {
            out += text.at(i);
        }
    }
    return out;
}
