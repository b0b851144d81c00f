#include "mainapp/modes/modiselectionsteps.h"
#include <initializer_list>

namespace {
bool in(unsigned long command, std::initializer_list<unsigned long> ids)
{
    for (unsigned long id : ids)
        if (id == command)
            return true;
    return false;
}
} // namespace

bool ModiSelectionSteps::applies(Step step, unsigned long command, PROGRAM_MODE modi)
{
    switch (step) {
    case SameFile:
    case ReleaseOldCase:
        return command == 1316;
    case SaveQuestion:
        return in(command, {3060, 3079, 1316, 1335, 1334});
    case ViewerCheck:
        return in(command, {3060, 1316, 1311, 1338, 1339, 1304, 1335, 1334});
    case CloseCloudFile:
        return in(command, {3060, 1311, 1338, 1339, 1304, 3079, 1335, 1334, 1316});
    case FromBackstage:
        return in(command, {3060, 1316, 1311, 1304, 1335, 1334});
    case LotseOff:
        return command == 1334 || (in(command, {3060, 1335}) && (modi == 1 || modi == 4));
    case CasePassword:
        return in(command, {1316, 1311, 1338});
    }
    return false;
}

bool ModiSelectionSteps::refreshesAfter(unsigned long command, PROGRAM_MODE modi)
{
    return !(modi == 1 && (command == 1311 || command == 1338));
}
