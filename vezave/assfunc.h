#pragma once
#include "kcore20/rsparserfunction.h"

// The program's own functions of the expression language, registered as "AssiUserFunc".
class AssiUserParserfunction : public rsParserfunction
{
public:
    AssiUserParserfunction();
    ~AssiUserParserfunction() override;
};
