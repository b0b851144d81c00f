#pragma once
#include "globalinst.h"

class rsInet
{
public:
    static bool isBusinessVersion() { return QOR::global::GetGlobal()->isBusinessVersion(); }
    // Opens the help desk; recorded here (the help desk is a web page of the maker).
    static void callHelpdesk() { ++helpdeskCalls(); }
    // The actions the framework runs when a case starts; none is configured here, so only counted.
    static void callActionsOnStart() { ++actionsOnStartCalls(); }
    static int& actionsOnStartCalls()
    {
        static int n = 0;
        return n;
    }
    static int& helpdeskCalls()
    {
        static int n = 0;
        return n;
    }
};
