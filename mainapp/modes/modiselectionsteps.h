#pragma once
#include "kcore20/program/project.h"

// Which steps of the main window's mode selection act on which commands.
class ModiSelectionSteps
{
public:
    enum Step {
        SameFile,          // the chosen file is the open one
        SaveQuestion,
        ViewerCheck,
        CloseCloudFile,
        ReleaseOldCase,    // autosave, lock file and document store of the old case
        FromBackstage,     // "fromBackstage" = "1"
        LotseOff,          // "Lotse" = 0
        CasePassword
    };
    static bool applies(Step step, unsigned long command, PROGRAM_MODE modi);
    // The screen is refreshed after the command (not for takeovers into mode 1).
    static bool refreshesAfter(unsigned long command, PROGRAM_MODE modi);
};
