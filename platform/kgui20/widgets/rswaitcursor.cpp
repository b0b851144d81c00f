/*
 * Shows and ends the wait cursor without a state of its own: the top of Qt's override stack
 * decides.
 */
#include "kgui20/widgets/rswaitcursor.h"
#include <QCursor>
#include <QGuiApplication>

bool rs_isWaitCursor()
{
    const QCursor* c = QGuiApplication::overrideCursor();
    return c && c->shape() == Qt::WaitCursor;
}

bool rs_setWaitCursor()
{
    // A nested caller gets false and leaves the unset to the outer one.
    if (rs_isWaitCursor())
        return false;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    return true;
}

void rs_unsetWaitCursor()
{
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}
