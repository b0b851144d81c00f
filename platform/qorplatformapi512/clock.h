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
};

} // namespace QorPlatformApi
