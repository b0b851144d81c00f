#pragma once
#include <QString>

// What the update service left for the program.
class rsUpdateInfo
{
public:
    // One kind of update: 1 the program, 2 the ELSTER component; its information file and
    // two flag bytes (the first: the check found an update).
    int kind = 0;
    QString infFile;
    unsigned char flags[2] = {0, 0};

    // The patch INI file ("DoPatch" in section "QOR-Patch") in the writable home.
    static QString getPatchIni();
};
