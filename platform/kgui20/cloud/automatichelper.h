#pragma once
#include <QString>

#include "kcore20/cloud/userglobalid.h"
#include <QList>

class QWidget;

namespace QOR {

// A cloud account that an automatic service of the open case belongs to.
class AutomaticAccounts
{
public:
    enum Function { None = 0, Banking = 2, Box = 3 };
    AutomaticAccounts() = default;
    AutomaticAccounts(int function, const UserGlobalId& id, const QString& email)
        : m_function(function), m_id(id), m_email(email)
    {
    }
    int getFunction() const { return m_function; }
    UserGlobalId getZelmkontoID() const { return m_id; }
    QString getZelmkontoEmail() const { return m_email; }
    bool isValid() const { return m_function != None && !m_id.isEmpty(); }

private:
    int m_function = None;
    UserGlobalId m_id;
    QString m_email;
};

// The accounts of the open case's automatic services: the banking service (its visible
// accounts belong to an account) and the receipt box (its flags name the account).
class CheckAutomaticAccounts
{
public:
    static QList<AutomaticAccounts> check(const QString& text);
};

enum class AutomaticType { None = 0, Banking = 1, Box = 2, BankingAndBox = 3 };

// The automatic services (banking, receipt box) of a case belong to the cloud account the
// case was set up with; another logged-in account must not fill it.
class AutomaticHelper
{
public:
    enum Choices { Cancel = 0, SwitchAccount = 1, KeepAccount = 2 };

    // True when the logged-in account differs from the case's; text holds the question.
    static bool mustAskForBankingOrBox(QString& text);
    static AutomaticType getBankingOrBoxType();
    static Choices showAutomaticInFalschemKonto(AutomaticType type, QWidget* parent, const QString& text,
                                                const QString& caseUser, int kind);
};

} // namespace QOR
