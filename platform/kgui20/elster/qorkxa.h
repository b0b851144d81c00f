#pragma once
#include "qorservices512/besitzer.h"

// Whether the return of the owner can go through the dispatch service, by what the case holds.
// Each reason that rules it out sets its flag: a trade-tax return, a VAT return or advance
// return, an EÜR, a member of a tax-advising profession took part (the person's personal data),
// a photovoltaic system or combined heat and power plant. Possible when none is set. The login
// to the user account and a dispatch still pending are no reasons here: the dispatch itself asks
// for the login and refuses a second dispatch while the first is pending (the filing choice
// offers the service to a logged-in account only).
bool qor_isKXAPossible(QorServices::BesitzerType owner, bool& gewerbesteuer, bool& umsatzsteuer, bool& eur,
                       bool& steuerberater, bool& photovoltaik);
