#pragma once

// The accounts module; active for the whole run of the program.
class KontoFactory
{
public:
    static void activateInstance();
    static void deactivateInstance();
    static bool isActive();
};
