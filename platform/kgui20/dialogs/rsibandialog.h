#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;

// The IBAN calculator: a German IBAN from bank code and account number (check digits by ISO 7064
// MOD 97-10). The dialog computes as the user types and changes no case data.
class rsIbanDialog : public QDialog
{
    Q_OBJECT
public:
    rsIbanDialog(QWidget* parent, bool reserved);
    // "DE" + check digits + bank code (8 digits) + account number (10 digits, zero-filled); empty
    // when the bank code is not 8 digits or the account number not 1 to 10 digits.
    static QString berechneIban(const QString& blz, const QString& konto);
    void setEingaben(const QString& blz, const QString& konto);
    QString iban() const;

private:
    void update();
    QLineEdit* m_blz = nullptr;
    QLineEdit* m_konto = nullptr;
    QLabel* m_iban = nullptr;
};
