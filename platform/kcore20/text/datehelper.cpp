#include "kcore20/text/datehelper.h"
#include "kcore20/text/stringhelper.h"

QString DateHelper::getString(const QDate& date, const QString& format)
{
    if (!date.isValid())
        return QString();
    return date.toString(format.isEmpty() ? QStringLiteral("dd.MM.yyyy") : format);
}

QDate DateHelper::fromString(const QString& text)
{
    // d{1,2} "." m{1,2} "." yyyy, nothing else.
    const int n = text.size();
    int parts[3] = {0, 0, 0};
    int part = 0, digits = 0;
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c >= '0' && c <= '9') {
            parts[part] = parts[part] * 10 + (c.unicode() - '0');
            ++digits;
            if ((part < 2 && digits > 2) || (part == 2 && digits > 4))
                return QDate();
        } else if (c == '.' && part < 2 && digits > 0) {
            ++part;
            digits = 0;
        } else {
            return QDate();
        }
    }
    if (part != 2 || digits != 4)
        return QDate();
    return QDate(parts[2], parts[1], parts[0]);
}

QDate DateHelper::fromDdMmYyyy(const QString& text)
{
    if (text.size() != 10 || text.at(2) != QLatin1Char('.') || text.at(5) != QLatin1Char('.'))
        return QDate();
    int value[3] = {0, 0, 0};
    const int start[3] = {0, 3, 6}, length[3] = {2, 2, 4};
    for (int k = 0; k < 3; ++k)
        for (int i = start[k]; i < start[k] + length[k]; ++i) {
            const QChar c = text.at(i);
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return QDate();
            value[k] = value[k] * 10 + (c.unicode() - '0');
        }
    return QDate(value[2], value[1], value[0]);
}

bool DateHelper::isDate(const QString& text)
{
    // Shape only: "31.2.2020" is a date literal that stands for the invalid date.
    const int n = text.size();
    int part = 0, digits = 0;
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c >= '0' && c <= '9') {
            ++digits;
            if ((part < 2 && digits > 2) || (part == 2 && digits > 4))
                return false;
        } else if (c == '.' && part < 2 && digits > 0) {
            ++part;
            digits = 0;
        } else {
            return false;
        }
    }
    return part == 2 && digits == 4;
}

int CheckErgType::get(const QString& text)
{
    if (text.isEmpty())
        return 0;
    if (DateHelper::isDate(text))
        return 3;
    if (StringHelper::isNumber(text))
        return 1;
    return 2;
}

namespace {
int& helperYear()
{
    static int y = 2019;
    return y;
}
int& functionsYear()
{
    static int y = 2019;
    return y;
}
} // namespace

int DateHelper::getDefaultYear() { return helperYear(); }
void DateHelper::setDefaultYear(int year) { helperYear() = year; }

namespace QOR {
int DateFunctions::getDefaultYear() { return functionsYear(); }
void DateFunctions::setDefaultYear(int year) { functionsYear() = year; }
} // namespace QOR

QDate DateHelper::incDate(const QDate& date, int days, int months, int years)
{
    if (!date.isValid())
        return date;
    return date.addYears(years).addMonths(months).addDays(days);
}

namespace {
QDate ostersonntag(int year)
{
    // Gauss's rule in the form of the anonymous Gregorian algorithm.
    const int a = year % 19, b = year / 100, c = year % 100, d = b / 4, e = b % 4;
    const int f = (b + 8) / 25, g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7, m = (a + 11 * h + 22 * l) / 451;
    const int month = (h + l - 7 * m + 114) / 31, day = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(year, month, day);
}
enum Land { BW = 1, BY, BE, BB, HB, HH, HE, MV, NI, NW, RP, SL, SN, ST, SH, TH };
} // namespace

bool DateHelper::isFeiertag(const QDate& date, int land) { return isFeiertag(date, land, true, true, false, nullptr); }

bool DateHelper::isAugsburg(const QString& town) { return town.contains(QLatin1String("Augsburg"), Qt::CaseInsensitive); }

bool DateHelper::isFeiertag(const QDate& date, int land, bool, bool, bool augsburg, QString* name)
{
    auto holiday = [name](const char* text) {
        if (name)
            *name = QString::fromUtf8(text);
        return true;
    };
    if (name)
        name->clear();
    if (!date.isValid())
        return false;
    const int y = date.year(), md = date.month() * 100 + date.day();
    switch (md) {
    case 101: return holiday("Neujahr");
    case 501: return holiday("Tag der Arbeit");
    case 1003: return holiday("Tag der Deutschen Einheit");
    case 1225: return holiday("1. Weihnachtsfeiertag");
    case 1226: return holiday("2. Weihnachtsfeiertag");
    default: break;
    }
    const int fromEaster = int(ostersonntag(y).daysTo(date));
    switch (fromEaster) {
    case -2: return holiday("Karfreitag");
    case 1: return holiday("Ostermontag");
    case 39: return holiday("Christi Himmelfahrt");
    case 50: return holiday("Pfingstmontag");
    default: break;
    }
    if (y == 2017 && md == 1031)
        return holiday("Reformationstag");
    switch (md) {
    case 106:
        if (land == BW || land == BY || land == ST)
            return holiday("Heilige Drei Könige");
        break;
    case 308:
        if (land == BE && y >= 2019)
            return holiday("Internationaler Frauentag");
        break;
    case 808:
        if (land == BY && augsburg)
            return holiday("Augsburger Hohes Friedensfest");
        break;
    case 815:
        if (land == SL)
            return holiday("Mariä Himmelfahrt");
        break;
    case 920:
        if (land == TH && y >= 2019)
            return holiday("Weltkindertag");
        break;
    case 1031:
        if (land == BB || land == MV || land == SN || land == ST || land == TH
            || (y >= 2018 && (land == HB || land == HH || land == NI || land == SH)))
            return holiday("Reformationstag");
        break;
    case 1101:
        if (land == BW || land == BY || land == NW || land == RP || land == SL)
            return holiday("Allerheiligen");
        break;
    default: break;
    }
    if (fromEaster == 60 && (land == BW || land == BY || land == HE || land == NW || land == RP || land == SL))
        return holiday("Fronleichnam");
    // Day of prayer and repentance: the Wednesday before 23 November.
    if (land == SN && date.month() == 11 && date.dayOfWeek() == 3 && date.day() >= 16 && date.day() <= 22)
        return holiday("Buß- und Bettag");
    return false;
}

bool DateHelper::isArbeitsfrei(const QDate& date, int land)
{
    return date.dayOfWeek() >= 6 || isFeiertag(date, land);
}

QDate DateHelper::naechsterWerktag(const QDate& date, int land)
{
    QDate d = date;
    while (d.isValid() && isArbeitsfrei(d, land))
        d = d.addDays(1);
    return d;
}

QDate QOR::global::BescheidFristablauf(const QDate& bescheiddatum, int land)
{
    if (!bescheiddatum.isValid())
        return QDate();
    const QDate zugang = DateHelper::naechsterWerktag(bescheiddatum.addDays(3), land);
    return DateHelper::naechsterWerktag(zugang.addMonths(1), land);
}

zDate DateHelper::today() { return zDate::today(); }
