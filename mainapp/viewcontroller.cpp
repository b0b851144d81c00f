#include "viewcontroller.h"
#include "mainapp/rsdromainwindow.h"
#include "kgui20/rsevents.h"

ViewController::ViewController(rsDroMainWindow* window) : ViewControllerBase(window) {}

long ViewController::command(rsCommandEvt* evt)
{
    // 3019: form entry.
    if (evt->getCommandId() == 3019) {
        selectViewer(19);
        return 1;
    }
    return ViewControllerBase::command(evt);
}
