#include "startcode.h"

QString rs_getStartcodeForProgrammmode(unsigned long) { return QStringLiteral("NOTAVAILABLE"); }
