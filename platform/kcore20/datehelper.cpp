#include "datehelper.h"
#include "stringhelper.h"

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
