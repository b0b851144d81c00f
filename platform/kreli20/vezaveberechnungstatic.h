#pragma once
#include <QtGlobal>

namespace QOR {

// The income-tax tariff (§ 32a EStG) and the solidarity surcharge of a year, from the figures of
// kreli20/est (2017 to 2021; 0 for another year).
class VezaveberechnungStatic
{
public:
    // Income tax in full euro for a taxable income in euro (cents are dropped first);
    // with splitting twice the tax of half the income.
    static qint64 einkommensteuer(int jahr, qint64 zvE, bool splitting);
    // Surcharge in cents for an income tax in full euro (§§ 3, 4 SolzG 1995 of the year).
    static qint64 solidaritaetszuschlagCent(int jahr, qint64 einkommensteuer, bool splitting);

    // Entry amount of the yearly wage-tax table: the highest yearly pay without wage tax in the
    // tax class (1 to 6) by the year's wage-tax flow, variant 0 the general table, 1 the special
    // one (lst/lstwerte.h); 0 for another class.
    static double getEingangsbetragTabelleForYear(int year, int vezaveklasse, int variante);
};

} // namespace QOR
