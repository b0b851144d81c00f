#pragma once

// ELSTER settings of the user: the person who assisted in preparing the return ("Mitwirkender"),
// options "MitwirkenderName", "MitwirkenderStrasse", "MitwirkenderPLZ", "MitwirkenderOrt" of
// section "Elster".
class qorElsterSettings
{
public:
    // Some of the person's data are entered (with trimmed, blanks alone do not count).
    static bool isMitwirkenderFilled(bool trimmed);
    // Name, place and a five-digit postcode are entered.
    static bool isMitwirkenderValid();
};
