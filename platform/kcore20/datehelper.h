#pragma once
#include <QDate>
#include <QString>

// Date texts of the expression language and the program's functions.
class DateHelper
{
public:
    // With an empty format the default form "dd.MM.yyyy"; an invalid date gives "".
    static QString getString(const QDate& date, const QString& format = QString());
    // Reads "d.m.yyyy" (one or two digits for day and month); invalid for anything else.
    static QDate fromString(const QString& text);
    static bool isDate(const QString& text);
    // The date moved by days, months and years (the bad date stays bad).
    static QDate incDate(const QDate& date, int days, int months, int years);

    // Default year of the date helpers: a date entered without a year gets this one.
    static int getDefaultYear();
    static void setDefaultYear(int year);
};

namespace QOR {
class DateFunctions
{
public:
    static int getDefaultYear();
    static void setDefaultYear(int year);
};
} // namespace QOR

// The kind of result a text stands for (the expression language's ergType values).
class CheckErgType
{
public:
    // 0 for an empty text, 3 for a date, 1 for a number, 2 for any other text.
    static int get(const QString& text);
};
