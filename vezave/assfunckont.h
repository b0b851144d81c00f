#pragma once
#include "kcore20/casefile/projektindex.h"
#include <QString>

// Bridges to the parser hooks of the accounts and the logbook module (parser functions
// "getKont"/"getFabu" with fromMacro false, the text macros with true). kind is set to 0 (text)
// or 1 (number).
// Accounts: only in the EÜR mode and with an accounts object of the case (the active case unless
// named); otherwise the parser's numeric zero.
QString callKontParser(const QString& arguments, bool fromMacro, int& kind,
                       const ProjektIndex& index = ProjektIndex::activeIndex());
// Logbook: without the module "ANZAHL", "FAHRER" and "FAHRTEN" give the numeric zero, anything
// else an empty text.
QString callFabuParser(const QString& arguments, bool fromMacro, int& kind);

// The accounts bridge in the form the macros call it (resultType may be null).
QString getKont(const QString& name, bool flag, int* resultType,
                const ProjektIndex& index = ProjektIndex::activeIndex());
