#include "kgui20/dataview/rsdialogobserver.h"
#include "kgui20/mainwindow/rscommonmainwindow.h"

rsDialogObserver* rsDialogObserver::getDialogObserver()
{
    static rsDialogObserver* o = new rsDialogObserver();
    return o;
}

void rsDialogObserver::updateNaviTree()
{
    if (rsCommonMainWindow* w = rs_getCommonMainWindow())
        w->rebuildNaviView();
}

void rsDialogObserver::updateStatusInNaviTree()
{
    if (rsCommonMainWindow* w = rs_getCommonMainWindow())
        w->updateNaviTree();
}
