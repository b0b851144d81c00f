/*
 * Holds one program-wide change listener behind a mutex and calls it on request.
 */
#include "kcore20/data/savestate.h"
#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex& mutex()
{
    static QMutex m;
    return m;
}
std::function<void()>& listener()
{
    static std::function<void()> l;
    return l;
}
} // namespace

void SaveState::setListener(std::function<void()> l)
{
    QMutexLocker lock(&mutex());
    listener() = std::move(l);
}

void SaveState::changed()
{
    // Copied under the lock but called after its release, so a listener may itself call
    // setListener without deadlock.
    std::function<void()> l;
    {
        QMutexLocker lock(&mutex());
        l = listener();
    }
    if (l)
        l();
}
