#pragma once
#include "kcore20/options/rsoptionsglobal.h"
#include <QString>

// The login of the retrieval service: the account name and its password. The password lives
// in this object only: it is neither stored nor logged.
class qorAstLoginData
{
public:
    qorAstLoginData() = default;
    // The second text is the framework's (a display name); not used here.
    qorAstLoginData(const QString& user, const QString&) : m_user(user) {}
    void setAstPassword(const QString& password) { m_password = password; }
    QString getAstUser() const { return m_user; }
    QString getAstPassword() const { return m_password; }

    // An account of the retrieval service is set up (option "AstAktiv" of "Private").
    static bool isAstActive()
    {
        return rsOptionsGlobal::getInstance()->getBoolOption(QStringLiteral("AstAktiv"), QStringLiteral("Private"));
    }

private:
    QString m_user;
    QString m_password;
};
