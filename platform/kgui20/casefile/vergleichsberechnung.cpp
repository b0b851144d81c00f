#include "kgui20/casefile/vergleichsberechnung.h"
#include "kreli20/zeigevezave.h"

namespace {
QList<bool>& calls()
{
    static QList<bool> c;
    return c;
}
bool g_on = false;
} // namespace

void VergleichsBerechnung(bool on, const ProjektIndex& index)
{
    calls() << on;
    g_on = on;
    // The computation as it stands when the comparison starts is what later ones are set against;
    // the comparison's end forgets it.
    if (on)
        rs_createGemerkteVezaveberechnung(index);
    else
        rs_deleteGemerkteVezaveberechnung(index);
}

bool rs_isVergleichsBerechnungOn() { return g_on; }
QList<bool> rs_vergleichsBerechnungCalls() { return calls(); }
void rs_clearVergleichsBerechnungCalls() { calls().clear(); }
