#pragma once
#include "kcore20/casefile/projektindex.h"
#include "kgui20/widgets/rswaitcursor.h"
#include <QList>

// The framework's comparison computation of a case (the tax before and after the entries of the
// what-if mode): switched on, it keeps a copy of the case's current computation as the
// remembered one (rs_getGemerkteVezaveberechnung), switched off it forgets it. The calls are
// also recorded in order.
void VergleichsBerechnung(bool on, const ProjektIndex& index);
bool rs_isVergleichsBerechnungOn();
QList<bool> rs_vergleichsBerechnungCalls();
void rs_clearVergleichsBerechnungCalls();

