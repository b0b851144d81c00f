#include "kcore20/bookings/bookingaccounts.h"
#include <QJsonArray>
#include <QJsonDocument>

namespace QOR {

BookingAccount::BookingAccount(const QString& accountId, const QString& accountName, const QString& konto,
                               const QString& iban, bool active)
    : m_accountId(accountId), m_accountName(accountName), m_konto(konto), m_iban(iban), m_active(active)
{
}

QJsonObject BookingAccount::toJson() const
{
    QJsonObject o;
    o["accountId"] = m_accountId;
    o["accountName"] = m_accountName;
    o["accountNumber"] = m_konto;
    o["iban"] = m_iban;
    o["bankName"] = m_bankName;
    o["source"] = m_source;
    o["active"] = m_active;
    if (!m_blz.isEmpty())
        o["blz"] = m_blz;
    if (m_accountType != 0)
        o["accountType"] = m_accountType;
    return o;
}

BookingAccount BookingAccount::fromJson(const QJsonObject& o)
{
    if (o.value("pk").isObject()) {
        // The banking service's own record ("pk" with source and id).
        const QJsonObject pk = o.value("pk").toObject();
        BookingAccount a(pk.value("globalId").toString(), o.value("name").toString(),
                         o.value("accountNumber").toString(), o.value("iban").toString(), true);
        a.m_bankName = o.value("bankName").toString();
        a.m_source = pk.value("bookingSource").toString();
        return a;
    }
    BookingAccount a(o.value("accountId").toString(), o.value("accountName").toString(),
                     o.value("accountNumber").toString(), o.value("iban").toString(),
                     o.value("active").toBool(true));
    a.m_bankName = o.value("bankName").toString();
    a.m_source = o.value("source").toString();
    a.m_blz = o.value("blz").toString();
    a.m_accountType = o.value("accountType").toInt();
    return a;
}

bool BookingAccounts::fromJSON(const QString& text, int& error, const QString& sourceFilter)
{
    error = 0;
    m_accounts.clear();
    if (text.trimmed().isEmpty())
        return true;
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &err);
    QJsonArray list;
    if (err.error == QJsonParseError::NoError && doc.isArray())
        list = doc.array();
    else if (err.error == QJsonParseError::NoError && doc.isObject())
        list = doc.object().value("accounts").toArray();
    else {
        error = 1;
        return false;
    }
    for (const QJsonValue& v : list) {
        BookingAccount a = BookingAccount::fromJson(v.toObject());
        if (a.getSource().isEmpty())
            a.setSource(sourceFilter);
        if (!a.isValid()) {
            error = 3;
            continue;
        }
        if (sourceFilter.isEmpty() || a.getSource() == sourceFilter)
            m_accounts << a;
    }
    return error == 0;
}

QString BookingAccounts::toJSON() const
{
    QJsonArray a;
    for (const BookingAccount& acc : m_accounts)
        a.append(acc.toJson());
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

BookingAccount BookingAccounts::accountByAccountId(const QString& id) const
{
    for (const BookingAccount& a : m_accounts)
        if (a.getAccountID() == id)
            return a;
    return BookingAccount();
}

QVector<BookingAccount> BookingAccounts::getAllAccounts(bool onlyActive) const
{
    if (!onlyActive)
        return m_accounts;
    QVector<BookingAccount> out;
    for (const BookingAccount& a : m_accounts)
        if (a.isActive())
            out << a;
    return out;
}

BookingAccounts BookingAccounts::getAccountsForSource(const QString& source, bool onlyActive) const
{
    BookingAccounts out;
    for (const BookingAccount& a : m_accounts)
        if (a.getSource() == source && (!onlyActive || a.isActive()))
            out.m_accounts << a;
    return out;
}

void BookingAccounts::addAccount(const BookingAccount& a)
{
    for (BookingAccount& have : m_accounts)
        if (have.getAccountID() == a.getAccountID()) {
            have = a;
            return;
        }
    m_accounts << a;
}

} // namespace QOR
