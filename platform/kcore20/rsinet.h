#pragma once
#include "globalinst.h"

class rsInet
{
public:
    static bool isBusinessVersion() { return QOR::global::GetGlobal()->isBusinessVersion(); }
};
