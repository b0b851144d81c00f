#pragma once
#include "globalinst.h"

class rsInet
{
public:
    static bool isBusinessVersion() { return QOR::global::GetGlobal()->isBusinessVersion(); }
    // Opens the help desk; recorded here (the help desk is a web page of the maker).
    static void callHelpdesk() { ++helpdeskCalls(); }
    static int& helpdeskCalls()
    {
        static int n = 0;
        return n;
    }
};
