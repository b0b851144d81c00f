#pragma once
#include "kcore20/options/rsoptionsglobal.h"

// The login of the retrieval service.
class qorAstLoginData
{
public:
    // An account of the retrieval service is set up (option "AstAktiv" of "Private").
    static bool isAstActive()
    {
        return rsOptionsGlobal::getInstance()->getBoolOption(QStringLiteral("AstAktiv"), QStringLiteral("Private"));
    }
};
