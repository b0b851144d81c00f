/*
 * Puts a wait cursor on Qt's override stack unless one is on top already, and ends it by emptying
 * the whole stack.
 */
#include "rswaitcursor.h"
#include <QCursor>
#include <QGuiApplication>

bool rs_setWaitCursor()
{
    const QCursor* c = QGuiApplication::overrideCursor();
    if (c && c->shape() == Qt::WaitCursor)
        return false;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    return true;
}

void rs_unsetWaitCursor()
{
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}
