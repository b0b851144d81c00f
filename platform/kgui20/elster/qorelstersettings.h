#pragma once

// ELSTER settings of the user: the person who assisted in preparing the return ("Mitwirkender"),
// options "MitwirkenderName", "MitwirkenderStrasse", "MitwirkenderPLZ", "MitwirkenderOrt" of
// section "Elster".
#include "kcore20/elster/elsterapi.h"
#include "qorservices512/besitzer.h"

class qorElsterSettings
{
public:
    // The assisting person of the ELSTER settings ("Mitwirkender..." of section "Elster"); the
    // settings are the same for every owner. trimmed: the texts without surrounding blanks.
    static ElsterAPI::Person getMitwirkenden(QorServices::BesitzerType owner, bool, bool trimmed);
    // The authorised recipient of the notices ("Empfangsbevollmaechtigter..." of "Elster"); an
    // empty person when none is set.
    static ElsterAPI::Person getEmpfangsbevollmaechtigten(QorServices::BesitzerType owner);
    // Some of the person's data are entered (with trimmed, blanks alone do not count).
    static bool isMitwirkenderFilled(bool trimmed);
    // Name, place and a five-digit postcode are entered.
    static bool isMitwirkenderValid();
};
