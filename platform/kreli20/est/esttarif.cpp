#include "esttarif.h"
#include <algorithm>

namespace est {

qint64 grundtarif(const Parameter& p, qint64 x)
{
    // Exact integer forms of the zone formulas: y and z are ten-thousandths of the income above the
    // zone's start, the coefficients are given times 100; the tax is rounded down to full euro.
    if (x <= p.grundfreibetrag)
        return 0;
    if (x <= p.zone2Ende) {
        const qint64 y = x - p.grundfreibetrag;
        return (p.zone2Faktor * y * y + Q_INT64_C(1400000000) * y) / Q_INT64_C(10000000000);
    }
    if (x <= p.zone3Ende) {
        const qint64 z = x - p.zone2Ende;
        return (p.zone3Faktor * z * z + Q_INT64_C(2397000000) * z + p.zone3Konstante * Q_INT64_C(100000000))
               / Q_INT64_C(10000000000);
    }
    if (x <= p.zone4Ende)
        return (42 * x - p.zone4Abzug) / 100;
    return (45 * x - p.zone5Abzug) / 100;
}

qint64 tarif(const Parameter& p, qint64 zvE, bool splitting)
{
    if (zvE <= 0)
        return 0;
    return splitting ? 2 * grundtarif(p, zvE / 2) : grundtarif(p, zvE);
}

qint64 besondererSteuersatz(const Parameter& p, qint64 zvE, qint64 progression, bool splitting)
{
    const qint64 x = zvE + progression;
    if (x <= 0)
        return 0;
    return tarif(p, x, splitting) * Q_INT64_C(1000000) / x;
}

qint64 tarifMitProgression(const Parameter& p, qint64 zvE, qint64 progression, bool splitting)
{
    if (zvE <= 0)
        return 0;
    if (progression == 0)
        return tarif(p, zvE, splitting);
    return zvE * besondererSteuersatz(p, zvE, progression, splitting) / Q_INT64_C(1000000);
}

qint64 solidaritaetszuschlag(const Parameter& p, qint64 bemessung, qint64 flat, bool splitting)
{
    if (bemessung <= 0)
        return 0;
    const qint64 freigrenze = p.solzFreigrenze * (splitting ? 2 : 1);
    // Amounts in cents times 10,000 (rates in hundredths of a percent); cut off to the cent at the end.
    qint64 exakt = 0;
    qint64 tarifTeil = bemessung;
    if (p.solzFlatSeparat) {
        flat = std::min(std::max<qint64>(0, flat), bemessung);
        exakt += flat * p.solzSatz;
        tarifTeil -= flat;
    }
    if (tarifTeil > freigrenze)
        exakt += std::min(tarifTeil * p.solzSatz, (tarifTeil - freigrenze) * p.solzMilderung);
    return exakt / 10000;
}

qint64 kirchensteuer(qint64 bemessung, int satz) { return bemessung > 0 ? bemessung * satz / 100 : 0; }

int kirchensteuersatz(int bundesland) { return bundesland == 8 || bundesland == 9 ? 8 : 9; }

} // namespace est
