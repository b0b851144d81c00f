#pragma once
#include "kcore20/elster/elsterapi.h"

// The ELSTER core: field limits from the field table shipped with the program
// (":/elster/feldkennungen.json", field id to maximum value length and multiple entries).
class qorElsterCore
{
public:
    ElsterAPI::DataRecordInfo getRecordInfo(const ElsterAPI::DataRecordRequest& request) const;
};
