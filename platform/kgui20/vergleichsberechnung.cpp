/*
 * Records the on and off calls in order and keeps the last state; the index is not used.
 */
#include "vergleichsberechnung.h"

namespace {
QList<bool>& calls()
{
    static QList<bool> c;
    return c;
}
bool g_on = false;
} // namespace

void VergleichsBerechnung(bool on, const ProjektIndex&)
{
    calls() << on;
    g_on = on;
}

bool rs_isVergleichsBerechnungOn() { return g_on; }
QList<bool> rs_vergleichsBerechnungCalls() { return calls(); }
// Empties the record only; the on state stays.
void rs_clearVergleichsBerechnungCalls() { calls().clear(); }
