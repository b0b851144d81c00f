#include "vezaveberechnungstatic.h"
#include "kreli20/est/esttarif.h"
#include "lst/lstwerte.h"

namespace QOR {

qint64 VezaveberechnungStatic::einkommensteuer(int jahr, qint64 zvE, bool splitting)
{
    const est::Parameter* p = est::parameter(jahr);
    return p ? est::tarif(*p, zvE, splitting) : 0;
}

qint64 VezaveberechnungStatic::solidaritaetszuschlagCent(int jahr, qint64 einkommensteuer, bool splitting)
{
    const est::Parameter* p = est::parameter(jahr);
    return p ? est::solidaritaetszuschlag(*p, einkommensteuer * 100, 0, splitting) : 0;
}

double VezaveberechnungStatic::getEingangsbetragTabelleForYear(int year, int vezaveklasse, int variante)
{
    return Lst::eingangsbetrag(year, vezaveklasse, variante);
}

} // namespace QOR
