#pragma once
#include <QDate>
#include <QString>

// The figures of the VAT law, each with the day it applies from and its legal reference, in
// one table: a new year or a new rate is a new row, not new code.
namespace Steuerrecht {

// The two rates of a span of days, in tenths of a percent (190 = 19 %).
struct UstSaetze
{
    QDate ab;
    QDate bis;            // null: open
    int regel;
    int ermaessigt;
    const char* vorschrift;
};

// The small-business limits of a calendar year (§ 19 Abs. 1 UStG), in cent.
struct UstJahresgrenzen
{
    int jahr;
    qint64 vorjahr;        // turnover of the previous year, tax included
    qint64 laufendesJahr;  // expected turnover of the year, tax included
    const char* vorschrift;
};

// The rates for a day of supply; false for a day before the table.
bool ustSaetzeAm(const QDate& tag, UstSaetze* out);
// The rate (tenths of a percent) of the regular or the reduced kind for a day of supply; 0 when unknown.
int ustSatzAm(const QDate& tag, bool ermaessigt);
// Whether a rate (tenths of a percent) is one of the regular rates of the table (ermaessigt false)
// or one of the reduced ones (true); false for a rate of neither kind.
bool ustSatzArt(int satz, bool* ermaessigt);
// Whether a rate applied to any day of supply up to that day.
bool ustSatzBisBekannt(const QDate& tag, int satz);
// The legal reference of the rate that a day of supply takes.
QString ustSatzVorschrift(const QDate& tag);
// The small-business limits of a year; false for a year outside the table.
bool ustGrenzen(int jahr, UstJahresgrenzen* out);

// The special prepayment of the permanent extension: one eleventh of the advance payments of
// the previous year (§ 47 Abs. 1 UStDV).
constexpr int kSondervorauszahlungNenner = 11;

} // namespace Steuerrecht
