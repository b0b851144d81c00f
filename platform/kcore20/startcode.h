#pragma once
#include <QString>

// The start code handed with a program mode to the mode selection ("NOTAVAILABLE": none; this
// build issues no start codes of its own).
QString rs_getStartcodeForProgrammmode(unsigned long mode);
