#include "kcore20/bookings/qorvalidate.h"
#include <QRegularExpression>

bool QOR_Validate::checkIBAN(const QString& iban)
{
    QString compact = iban.toUpper();
    compact.remove(QLatin1Char(' '));
    static const QRegularExpression form(QStringLiteral("^[A-Z]{2}\\d{2}[A-Z0-9]{11,30}$"));
    if (!form.match(compact).hasMatch())
        return false;
    const QString moved = compact.mid(4) + compact.left(4);
    int rest = 0;
    for (const QChar c : moved) {
        const int v = c.isDigit() ? c.digitValue() : c.unicode() - 'A' + 10;
        rest = v >= 10 ? (rest * 100 + v) % 97 : (rest * 10 + v) % 97;
    }
    return rest == 1;
}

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
    while (account.size() > 1 && account.startsWith(QLatin1Char('0')))
        account.remove(0, 1);
    konto = account;
    return true;
}
