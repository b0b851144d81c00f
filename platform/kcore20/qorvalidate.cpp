/*
 * Splits a German IBAN into bank code and account number by its fixed layout.
 */
#include "qorvalidate.h"
#include <QRegularExpression>

bool QOR_Validate::getBLZundKontoFromIBAN(const QString& iban, QString& blz, QString& konto)
{
    QString compact = iban.toUpper();
    compact.remove(QLatin1Char(' '));
    static const QRegularExpression german(QStringLiteral("^DE\\d{2}(\\d{8})(\\d{10})$"));
    const QRegularExpressionMatch m = german.match(compact);
    if (!m.hasMatch())
        return false;
    blz = m.captured(1);
    QString account = m.captured(2);
    // Stops at one digit, so an account of ten zeros becomes "0" and not an empty text.
    while (account.size() > 1 && account.startsWith(QLatin1Char('0')))
        account.remove(0, 1);
    konto = account;
    return true;
}
