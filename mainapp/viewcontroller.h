#pragma once
#include "kgui20/viewcontrollerbase.h"

class rsDroMainWindow;

// The main window's view controller: the program's view commands over the framework's base.
class ViewController : public ViewControllerBase
{
public:
    explicit ViewController(rsDroMainWindow* window);
    long command(rsCommandEvt* evt) override;
};
