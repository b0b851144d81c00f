/*
 * Reads typed values out of a JSON object by key and brings data paths to one common form. Each
 * reader fetches the value, tests its JSON type and only then converts it, so a wrong type ends in
 * a default. Nothing is kept between calls except the two compiled patterns of normalisePath.
 */
#include "webstatistic/jsonread.h"

#include "webstatistic/webstatisticutil.h"

#include <QJsonValue>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace webstat {
namespace json {

// The number 1 and the text "true" are not JSON booleans and give false.
bool readBool(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isBool() && v.toBool();
}

int readInt(const QJsonObject &o, const char *key, int fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble())
        return fallback;
    const double d = v.toDouble();
    // The range test has to come before the cast, because converting a double outside the range of
    // int is undefined. 3.0 passes and gives 3; 3.5 fails the floor test.
    if (!std::isfinite(d) || std::floor(d) != d || d < double(std::numeric_limits<int>::min())
        || d > double(std::numeric_limits<int>::max()))
        return fallback;
    return int(d);
}

QString readText(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString() : QString();
}

// A JSON number is not accepted as money: 12.5 without quotes gives the empty amount.
EuroType readMoney(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? WebStatisticUtil::euroFromText(v.toString()) : EuroType();
}

namespace {
// Two or four ASCII digits at text[from..from+n); -1 when any is not one.
int digits(const QString &text, int from, int n)
{
    // The caller must have checked the length, since at() needs a valid index.
    int value = 0;
    for (int i = from; i < from + n; ++i) {
        const ushort c = text.at(i).unicode();
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}
} // namespace

QDate readDate(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isString())
        return QDate();
    // Scanned by hand: the format parser of QDate consults the time-zone data on every call.
    const QString s = v.toString();
    if (s.size() != 10 || s.at(2) != QLatin1Char('.') || s.at(5) != QLatin1Char('.'))
        return QDate();
    const int day = digits(s, 0, 2);
    const int month = digits(s, 3, 2);
    const int year = digits(s, 6, 4);
    if (day < 0 || month < 0 || year < 0)
        return QDate();
    // 31.02.2020 passes the scan as 31, 2 and 2020 and is turned down only here, because QDate is
    // invalid for a day the month lacks.
    return QDate(year, month, day);
}

QJsonObject readObject(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isObject() ? v.toObject() : QJsonObject();
}

QJsonArray readArray(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isArray() ? v.toArray() : QJsonArray();
}

QString normalisePath(QString path)
{
    if (!path.contains(QLatin1Char('{')))
        return path;
    // Neither pattern matches the other's markers, so A{3@2}\B{3} becomes A{1@1}\B{1@1} in two
    // passes. Being static, the patterns are compiled once.
    static const QRegularExpression pair(QStringLiteral("\\{\\d+\\@\\d+\\}"));
    static const QRegularExpression single(QStringLiteral("\\{\\d+\\}"));
    path.replace(pair, QStringLiteral("{1@1}"));
    path.replace(single, QStringLiteral("{1@1}"));
    return path;
}

} // namespace json
} // namespace webstat
