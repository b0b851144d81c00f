#include "kbae20/steuerrecht/ustjahre.h"

namespace Steuerrecht {

namespace {
const UstSaetze kUstSaetze[] = {
    {QDate(2007, 1, 1), QDate(2020, 6, 30), 190, 70, "§ 12 Abs. 1 und 2 UStG"},
    // Second Corona Tax Relief Act: 16 % and 5 % for supplies from 1 July to 31 December 2020.
    {QDate(2020, 7, 1), QDate(2020, 12, 31), 160, 50, "§ 28 Abs. 1 und 2 UStG"},
    {QDate(2021, 1, 1), QDate(), 190, 70, "§ 12 Abs. 1 und 2 UStG"},
};

const UstJahresgrenzen kUstGrenzen[] = {
    {2017, 1750000, 5000000, "§ 19 Abs. 1 Satz 1 UStG"},
    {2018, 1750000, 5000000, "§ 19 Abs. 1 Satz 1 UStG"},
    {2019, 1750000, 5000000, "§ 19 Abs. 1 Satz 1 UStG"},
    // Third Bureaucracy Relief Act: 22,000 € for the previous year from 2020.
    {2020, 2200000, 5000000, "§ 19 Abs. 1 Satz 1 UStG n. F."},
    {2021, 2200000, 5000000, "§ 19 Abs. 1 Satz 1 UStG n. F."},
};
} // namespace

bool ustSaetzeAm(const QDate& tag, UstSaetze* out)
{
    for (const UstSaetze& s : kUstSaetze)
        if (tag.isValid() && tag >= s.ab && (s.bis.isNull() || tag <= s.bis)) {
            if (out)
                *out = s;
            return true;
        }
    return false;
}

int ustSatzAm(const QDate& tag, bool ermaessigt)
{
    UstSaetze s{};
    if (!ustSaetzeAm(tag, &s))
        return 0;
    return ermaessigt ? s.ermaessigt : s.regel;
}

bool ustSatzArt(int satz, bool* ermaessigt)
{
    for (const UstSaetze& s : kUstSaetze)
        if (satz > 0 && (s.regel == satz || s.ermaessigt == satz)) {
            if (ermaessigt)
                *ermaessigt = s.ermaessigt == satz;
            return true;
        }
    return false;
}

bool ustSatzBisBekannt(const QDate& tag, int satz)
{
    for (const UstSaetze& s : kUstSaetze)
        if (tag.isValid() && s.ab <= tag && (s.regel == satz || s.ermaessigt == satz))
            return true;
    return false;
}

QString ustSatzVorschrift(const QDate& tag)
{
    UstSaetze s{};
    return ustSaetzeAm(tag, &s) ? QString::fromUtf8(s.vorschrift) : QString();
}

bool ustGrenzen(int jahr, UstJahresgrenzen* out)
{
    for (const UstJahresgrenzen& g : kUstGrenzen)
        if (g.jahr == jahr) {
            if (out)
                *out = g;
            return true;
        }
    return false;
}

} // namespace Steuerrecht
