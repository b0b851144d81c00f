#pragma once
#include "kcore20/projektindex.h"
#include "rswaitcursor.h"
#include <QList>

// The framework's comparison computation of a case (the tax before and after the entries of the
// what-if mode); here it is recorded: the calls in order, and whether it runs now.
void VergleichsBerechnung(bool on, const ProjektIndex& index);
bool rs_isVergleichsBerechnungOn();
QList<bool> rs_vergleichsBerechnungCalls();
void rs_clearVergleichsBerechnungCalls();

