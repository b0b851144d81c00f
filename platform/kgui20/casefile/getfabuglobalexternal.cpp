#include "kgui20/casefile/getfabuglobalexternal.h"
#include "kcore20/casefile/projektindex.h"
#include "kfabu20/fabuglobal.h"

FabuGlobal* GetFabuGlobalExternal(int which)
{
    // -1: the logbook data of the active case are released (at the end of the run).
    if (which < 0) {
        FabuGlobal::releaseForCase(ProjektIndex::activeIndex().toInt());
        return nullptr;
    }
    return FabuGlobal::active();
}
