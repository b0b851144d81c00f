#pragma once
#include <QDate>
#include <QString>
#include "kcore20/text/zdate.h"

// Date texts of the expression language and the program's functions.
class DateHelper
{
public:
    // With an empty format the default form "dd.MM.yyyy"; an invalid date gives "".
    static QString getString(const QDate& date, const QString& format = QString());
    // Reads "d.m.yyyy" (one or two digits for day and month); invalid for anything else.
    static QDate fromString(const QString& text);
    // Reads exactly "dd.MM.yyyy" as QDate::fromString with that format does, without its
    // parser (which reads the time zone at every call); invalid for anything else.
    static QDate fromDdMmYyyy(const QString& text);
    static bool isDate(const QString& text);
    // The date moved by days, months and years (the bad date stays bad).
    static QDate incDate(const QDate& date, int days, int months, int years);

    // Default year of the date helpers: a date entered without a year gets this one.
    static int getDefaultYear();
    static void setDefaultYear(int year);
    // A legal holiday in the federal state (1-16 in alphabetical order; 0: the nationwide ones).
    static bool isFeiertag(const QDate& date, int bundesland);
    // The same, with the holiday's German name; in Augsburg (Bavaria) the peace festival of
    // 8 August counts as well. The two flags are the framework's and change nothing here.
    static bool isFeiertag(const QDate& date, int bundesland, bool, bool, bool augsburg, QString* name);
    // The town is Augsburg.
    static bool isAugsburg(const QString& town);
    // Saturday, Sunday or a holiday of the state.
    static bool isArbeitsfrei(const QDate& date, int bundesland);
    // The date itself, or the next working day after it when it is free.
    static QDate naechsterWerktag(const QDate& date, int bundesland);

    // Today by the program clock.
    static zDate today();
    static zDate fromDMYtoDate(int day, int month, int year) { return zDate(year, month, day); }
};

namespace QOR {
class DateFunctions
{
public:
    static int getDefaultYear();
    static void setDefaultYear(int year);
};
namespace global {
// End of the objection period of a notice: it counts as delivered three days after its date,
// the month runs from there, and either day falling on a free day moves to the next working day.
// The bad date for a bad notice date.
QDate BescheidFristablauf(const QDate& bescheiddatum, int bundesland);
} // namespace global
} // namespace QOR

// The kind of result a text stands for (the expression language's ergType values).
class CheckErgType
{
public:
    // 0 for an empty text, 3 for a date, 1 for a number, 2 for any other text.
    static int get(const QString& text);
};
