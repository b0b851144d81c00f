#include "lohnberechnung.h"
#include "vezaveberechnungstatic.h"
#include <algorithm>
#include <cmath>

namespace QOR {

void Lohnberechnung::rechnung()
{
    int periods = 1;
    switch (m_zeitraum) {
    case 2: periods = 12; break;
    case 3: periods = 52; break;
    case 4: periods = 360; break;
    default: break;
    }
    const double yearly = std::max(0.0, m_brutto) * periods;
    const qint64 tax = VezaveberechnungStatic::einkommensteuer2020(static_cast<qint64>(yearly), false);
    m_laufend = std::round(double(tax) * 100.0 / periods) / 100.0;
}

} // namespace QOR
