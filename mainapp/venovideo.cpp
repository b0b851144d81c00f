// Help videos of the main window: the platform's video browser plays them.
#include "kgui20/rsvideobrowser.h"
#include "mainapp/rsdromainwindow.h"

void rsDroMainWindow::showVideo(int id, int needCD)
{
    rsVideoBrowser::instance()->play(id, needCD);
}

void rsDroMainWindow::showVideo(int id)
{
    showVideo(id, -1);
}
