#pragma once

// The client of the client-management program that the case belongs to, as the program
// handed it over (run-only options "MandantNr", "MandantPasswort", "MandatBeendet" of section
// "Mandant").
class MandantGlobal
{
public:
    unsigned long GetMandantNr() const;
    bool hasPasswort() const;
    bool isMandatBeendet() const;
    // Records the client (client-management start, tests).
    static void setMandant(unsigned long nr, bool passwort, bool beendet);
};

// The client context (the argument is the framework's context number).
MandantGlobal* GetMandantGlobal(int context);
