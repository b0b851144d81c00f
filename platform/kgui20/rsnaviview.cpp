/*
 * Finds the main window's navigation view; null without a window or when its view has another
 * type.
 */
#include "rsnaviview.h"
#include "rscommonmainwindow.h"

rsNaviView* rs_getNaviView()
{
    rsCommonMainWindow* w = rs_getCommonMainWindow();
    return w ? qobject_cast<rsNaviView*>(w->getMainNaviView()) : nullptr;
}
