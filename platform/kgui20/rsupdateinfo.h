#pragma once
#include <QString>

// What the update service left for the program.
class rsUpdateInfo
{
public:
    // The patch INI file ("DoPatch" in section "QOR-Patch") in the writable home.
    static QString getPatchIni();
};
