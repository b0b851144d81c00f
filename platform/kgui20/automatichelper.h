#pragma once
#include <QString>

class QWidget;

namespace QOR {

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
