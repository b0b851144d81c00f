#pragma once

namespace QorServices {

// What kind of run this is: the program's test mode, or a terminal application (no GUI).
class AppContext
{
public:
    static bool isTestMode();
    // A run without a QApplication, or one declared so.
    static bool isTerminalApplication();
    static void setTerminalApplication(bool on);
};

} // namespace QorServices
