#pragma once

// The case-file factory; activated once at start-up.
class DateiFabrikImplementation
{
public:
    static void activate();
    static bool isActive();
};
