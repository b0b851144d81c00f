#pragma once
#include "kcore20/globalinst.h"
#include <QList>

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
    // The online update check: answers non-zero when an update is waiting in the update folder
    // ("Updates" of the writable home holds an information file). Tests script the answer
    // (-1: the real check) and read the flags passed.
    static int checkUpdateProcess(unsigned long flags);
    static void setCheckUpdateAnswer(int answer) { checkAnswer() = answer; }
    static QList<unsigned long>& checkUpdateCalls()
    {
        static QList<unsigned long> c;
        return c;
    }
    // The actions configured to run after a print; none here, so only counted.
    static void callActionsAfterPrint() { ++actionsAfterPrintCalls(); }
    static int& actionsAfterPrintCalls()
    {
        static int n = 0;
        return n;
    }
    static int& checkAnswer()
    {
        static int a = -1;
        return a;
    }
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
