#include "clock.h"

namespace QorPlatformApi {

namespace {
QDateTime& fixedAt()
{
    static QDateTime t;
    return t;
}
} // namespace

QDateTime Clock::now() { return fixedAt().isValid() ? fixedAt() : QDateTime::currentDateTime(); }
QDate Clock::today() { return now().date(); }
void Clock::setFixed(const QDateTime& at) { fixedAt() = at; }

} // namespace QorPlatformApi
