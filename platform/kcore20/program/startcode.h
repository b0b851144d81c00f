#pragma once
#include <QString>

// The start code handed with a program mode to the mode selection ("NOTAVAILABLE": none; this
// build issues no start codes of its own).
QString rs_getStartcodeForProgrammmode(unsigned long mode);
// The program mode a start code names (the "/AUTOSTART" switch): a mode number (decimal or
// "0x" hexadecimal) or a mode's short name ("EST", "FREIBETRAG", "EUE" ...); 0 for anything else.
unsigned long rs_getProgrammmodeForStartcode(const QString& code);
