#pragma once
#include "qorservices512/besitzer.h"

// Whether the return of the owner can go through the dispatch service. Each reason that rules
// it out sets its flag: no login to the user account, a VAT return, an EÜR, a dispatch of the
// owner still pending, a trade-tax return. Possible when none is set.
bool qor_isKXAPossible(QorServices::BesitzerType owner, bool& keinLogin, bool& umsatzsteuer, bool& eur,
                       bool& ausstehend, bool& gewerbesteuer);
