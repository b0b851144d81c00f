#pragma once
#include "kcore20/elster/elsterapi.h"

// The ELSTER core: field limits from the field table shipped with the program
// (":/elster/feldkennungen.json", field id to maximum value length and multiple entries).
class qorElsterCore
{
public:
    ElsterAPI::DataRecordInfo getRecordInfo(const ElsterAPI::DataRecordRequest& request) const;
    // The ELSTER interface's service (what data types it takes).
    const ElsterAPI::Service& getService() const { return m_service; }

private:
    ElsterAPI::Service m_service;
};

// Names of the ELSTER data types.
class qorElsterCoreHelper
{
public:
    // The German name ("Einkommensteuererklärung"); withYear appends the component's tax year.
    static QString toString(ElsterAPI::TaxDataType type, bool withYear);
    // The short name used in file names ("ESt", "EUER", ...).
    static QString toShortString(ElsterAPI::TaxDataType type);
};
