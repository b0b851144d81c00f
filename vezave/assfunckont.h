#pragma once
#include "kcore20/projektindex.h"
#include <QString>

// Value of an accounts variable (parser function "getKont", macro "$GETKONT"). Outside the EÜR
// mode it is the parser's numeric zero; otherwise the accounts object of the case answers.
// resultType is set to 0 (text) or 1 (number).
QString getKont(const QString& name, bool flag, int* resultType,
                const ProjektIndex& index = ProjektIndex::activeIndex());
