#pragma once
#include <QString>

class QOR_Validate
{
public:
    // Bank code and account number of a German IBAN ("DEkk" + 8 digits bank code + 10 digits
    // account, blanks allowed; leading zeros of the account dropped). False and both left
    // alone for any other text.
    static bool getBLZundKontoFromIBAN(const QString& iban, QString& blz, QString& konto);
    // An IBAN of any country (blanks allowed): country letters, check digits, 11-30 further letters
    // or digits, and the ISO 7064 MOD 97-10 check.
    static bool checkIBAN(const QString& iban);
};
