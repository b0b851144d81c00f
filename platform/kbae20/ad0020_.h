#pragma once
#include "kcore20/data/datenbase.h"

// The bank account of the case ("Ad_[M]\Ad0020_"): holder, bank, IBAN and BIC.
class Ad0020_ : public DatenBase
{
public:
    static constexpr const char* AnderePerson = "ad20_anderePerson";   // holder, empty: the taxpayer
    static constexpr const char* KreditInstitut = "ad20_KreditInstitut";
    static constexpr const char* IbanEingabe = "ad20_IBAN_Eingabe";
    static constexpr const char* Bic = "ad20_BIC";

    Ad0020_() : DatenBase(QStringLiteral("Ad0020_")) {}
    void initVars() override;
};
