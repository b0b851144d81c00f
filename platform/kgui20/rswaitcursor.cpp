#include "rswaitcursor.h"
#include <QGuiApplication>

void rs_unsetWaitCursor()
{
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}
