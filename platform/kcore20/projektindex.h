#pragma once

// Handle of an open case slot.
class ProjektIndex
{
public:
    // Called once when the event loop has ended: last checks of the open cases.
    static void checkAtProgramEnd();
};
