#pragma once
#include "kgui20/elster/qorastlogindata.h"
#include <QString>

// The login front end of the automatic receipt retrieval: logs the account in at the cloud
// service (rsCloudAccessManager) and tells what is still missing for the retrieval.
class qorElsterBelegAbruf
{
public:
    struct Error
    {
        // 0 logged in, 1 login refused, 2 logged in, the data-protection consent is missing,
        // 3 the service cannot be reached, 4 logged in, the consent is missing and the account's
        // membership has expired.
        enum Type { Ok = 0, LoginFailed = 1, AgreementMissing = 2, ServiceUnavailable = 3, AgreementMissingExpired = 4 };
        int type = Ok;
        QString errorText;
    };
    // True when the account is logged in (types 0, 2 and 4); lastError tells the details. The
    // status number is the framework's (callers pass 0).
    bool loginToAst(const qorAstLoginData& login, int status);
    Error lastError() const { return m_error; }

private:
    Error m_error;
};
