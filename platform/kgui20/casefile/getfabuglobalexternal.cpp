#include "kgui20/casefile/getfabuglobalexternal.h"
#include "kfabu20/fabuglobal.h"

FabuGlobal* GetFabuGlobalExternal(int) { return FabuGlobal::active(); }
