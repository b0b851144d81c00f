#pragma once
#include <QCursor>
#include <QList>

namespace QorServices {

// The wait cursor for the lifetime of the guard.
class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Suspends every override cursor (a wait cursor, say) while a dialog waits for the user, and
// puts them back afterwards.
class NoOverrideCursor
{
public:
    NoOverrideCursor();
    ~NoOverrideCursor();
    NoOverrideCursor(const NoOverrideCursor&) = delete;
    NoOverrideCursor& operator=(const NoOverrideCursor&) = delete;

private:
    QList<QCursor> m_saved;   // innermost first
};

} // namespace QorServices
