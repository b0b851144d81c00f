#pragma once
#include <QString>

class QObject;

// Scoped counter in the window's dynamic property "rsVenoCommandMutex_<id>": nested guards
// for one id see 1, 2, 3 ...; the count goes back when the guard ends, also on early return.
class CommandReentryGuard
{
public:
    CommandReentryGuard(QObject* window, int commandId);
    ~CommandReentryGuard();
    CommandReentryGuard(const CommandReentryGuard&) = delete;
    CommandReentryGuard& operator=(const CommandReentryGuard&) = delete;
    int count() const;

private:
    QObject* m_window;
    QString m_name;
};
