#pragma once
#include <QString>

class QOR_Validate
{
public:
    // Bank code and account number of a German IBAN ("DEkk" + 8 digits bank code + 10 digits
    // account, blanks allowed; leading zeros of the account dropped). False and both left
    // alone for any other text.
    static bool getBLZundKontoFromIBAN(const QString& iban, QString& blz, QString& konto);
};
