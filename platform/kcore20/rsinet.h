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
    // The same when a case ends and when the program ends.
    static void callActionsOnProjectEnd() { ++actionsOnProjectEndCalls(); }
    static void callActionsOnEnd() { ++actionsOnEndCalls(); }
    static int& actionsOnProjectEndCalls()
    {
        static int n = 0;
        return n;
    }
    static int& actionsOnEndCalls()
    {
        static int n = 0;
        return n;
    }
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
