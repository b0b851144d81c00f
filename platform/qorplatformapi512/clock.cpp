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
QDate Clock::today()
{
    if (isFixed())
        return fixedAt().date();
    // Asked for with every change of a value: the date is kept until the local day it belongs to
    // ends, which spares a time-zone conversion per call.
    struct Day
    {
        qint64 from = 0, until = -1;
        QDate date;
    };
    thread_local Day day;
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    if (ms < day.from || ms >= day.until) {
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
        day.date = local.date();
        day.from = QDateTime(day.date, QTime(0, 0), Qt::LocalTime).toMSecsSinceEpoch();
        day.until = QDateTime(day.date.addDays(1), QTime(0, 0), Qt::LocalTime).toMSecsSinceEpoch();
    }
    return day.date;
}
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
