#pragma once
#include <QString>

// The client of the client-management program that the case belongs to, as the program
// handed it over (run-only options "MandantNr", "MandantPasswort", "MandatBeendet" of section
// "Mandant").
class MandantGlobal
{
public:
    unsigned long GetMandantNr() const;
    bool hasPasswort() const;
    bool isMandatBeendet() const;
    // The client's own folder name and the folder of all clients (run-only options "MandantDir"
    // and "MandantenDir" of section "Mandant"; the latter defaults to "Mandanten" in the data
    // folder).
    QString GetMandantDir() const;
    QString GetMandantenDir() const;
    static void setMandantDirs(const QString& mandantDir, const QString& mandantenDir);
    // Records the client (client-management start, tests).
    static void setMandant(unsigned long nr, bool passwort, bool beendet);
};

// The client context (the argument is the framework's context number).
MandantGlobal* GetMandantGlobal(int context);
