#pragma once
#include <QDateTime>

namespace QorPlatformApi {

// Program clock: everything that asks for "today" reads it, so tests can fix the date.
class Clock
{
public:
    static QDateTime now();
    static QDate today();
    static void setFixed(const QDateTime& at);   // invalid value: back to the system clock
    static bool isFixed();
    // Waits ms milliseconds; a fixed clock is moved on by that much instead (tests never wait).
    static void sleep(int ms);
};

} // namespace QorPlatformApi
