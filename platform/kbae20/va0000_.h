#pragma once
#include "kcore20/data/datenbase.h"
#include "kcore20/elster/elsterapi.h"

// One VAT advance return as it is filed: the child of each advance-return list item
// ("Va_[M]\Va0010_[n]\Va0000_").
class Va0000_ : public DatenBase
{
public:
    static constexpr const char* Datenart = "va0_Datenart";       // ELSTER data type; unset: the advance return
    static constexpr const char* Korrigiert = "va0_Korrigiert";   // 1: a corrected advance return

    void initVars() override;
    ElsterAPI::TaxDataType getElsterDatenart() const;
    int getKorrigierteVoranmeldung() const { return getValue(QLatin1String(Korrigiert)).toInt(); }
};
