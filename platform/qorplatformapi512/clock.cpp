#include "clock.h"
#include <QThread>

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
bool Clock::isFixed() { return fixedAt().isValid(); }

void Clock::sleep(int ms)
{
    if (ms <= 0)
        return;
    if (isFixed())
        fixedAt() = fixedAt().addMSecs(ms);
    else
        QThread::msleep(static_cast<unsigned long>(ms));
}

} // namespace QorPlatformApi
