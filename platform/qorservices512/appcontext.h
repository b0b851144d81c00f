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
    // The maker's second edition line (finance imports only); this build is not it.
    static bool isVelmoVersion();
    static void setVelmoVersion(bool on);
};

// Where the program runs. This build is the desktop program; the web edition is a switch that
// an embedding sets.
class Platform
{
public:
    static bool isOrvikWeb();
    static void setOrvikWeb(bool on);
};

} // namespace QorServices
