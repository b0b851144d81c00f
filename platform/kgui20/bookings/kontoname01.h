#pragma once
#include "kcore20/data/datenbase.h"

// The data of the account-name form: the account's number, its bank and its name.
class KontoName01_ : public DatenBase
{
public:
    static const char* const ClassName;   // "KontoName01_"
    KontoName01_();
    void initVars() override;
};
