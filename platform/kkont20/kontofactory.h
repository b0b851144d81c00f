#pragma once

class KontoGlobal;

// The accounts module; active for the whole run of the program.
class KontoFactory
{
public:
    static void activateInstance();
    static void deactivateInstance();
    static bool isActive();
    // The accounts part of the active case (not owned), null when it has none.
    static KontoGlobal* activeKonto();
    static void setActiveKonto(KontoGlobal* konto);
    // Drops konto when it is the one set from outside (its destructor).
    static void forgetKonto(const KontoGlobal* konto);
};
