#pragma once
#include <QJsonObject>
#include <QString>
#include <QVector>

namespace QOR {

// One bank account of the banking service or of a CSV import.
class BookingAccount
{
public:
    BookingAccount() = default;
    BookingAccount(const QString& accountId, const QString& accountName, const QString& konto,
                   const QString& iban = QString(), bool active = true);
    virtual ~BookingAccount() = default;

    QString getAccountID() const { return m_accountId; }
    QString getAccountName() const { return m_accountName; }
    QString getKonto() const { return m_konto; }
    QString getIBAN() const { return m_iban; }
    QString getBankName() const { return m_bankName; }
    QString getBank() const { return m_bankName; }
    QString getSource() const { return m_source; }
    bool isActive() const { return m_active; }
    bool isValid() const { return !m_accountId.isEmpty(); }
    void setActive(bool on) { m_active = on; }
    void setSource(const QString& s) { m_source = s; }
    void setBankName(const QString& n) { m_bankName = n; }
    void setBank(const QString& n) { m_bankName = n; }
    void setAccountName(const QString& n) { m_accountName = n; }
    void setKonto(const QString& k) { m_konto = k; }
    void setIBAN(const QString& i) { m_iban = i; }
    QString getBLZ() const { return m_blz; }
    void setBLZ(const QString& b) { m_blz = b; }
    // The EÜR bank connection's kind (1 current account, 2 card, 3 other); 0 unknown.
    int getAccountType() const { return m_accountType; }
    void setAccountType(int t) { m_accountType = t; }
    // Accounts as map keys: by id.
    bool operator<(const BookingAccount& o) const { return m_accountId < o.m_accountId; }

    QJsonObject toJson() const;
    static BookingAccount fromJson(const QJsonObject& o);
    bool operator==(const BookingAccount& o) const { return toJson() == o.toJson(); }

private:
    QString m_accountId;
    QString m_accountName;
    QString m_konto;
    QString m_iban;
    QString m_bankName;
    QString m_source;
    QString m_blz;
    int m_accountType = 0;
    bool m_active = true;
};

// A list of accounts, kept in the case as JSON text.
class BookingAccounts
{
public:
    // Reads an array or an object with "accounts". sourceFilter, when given, keeps only accounts
    // of that source; an account that names no source is taken as one of it. Empty text gives
    // an empty list and true.
    bool fromJSON(const QString& text, int& error, const QString& sourceFilter);
    QString toJSON() const;

    int countAccounts() const { return m_accounts.size(); }
    bool isEmpty() const { return m_accounts.isEmpty(); }
    BookingAccount accountByAccountId(const QString& id) const;
    bool containsAccount(const BookingAccount& a) const { return accountByAccountId(a.getAccountID()).isValid(); }
    // The accounts of one source (onlyActive as below).
    BookingAccounts getAccountsForSource(const QString& source, bool onlyActive) const;
    // onlyActive: leave out accounts switched off by the user.
    QVector<BookingAccount> getAllAccounts(bool onlyActive) const;
    void addAccount(const BookingAccount& a);
    void appendAccount(const BookingAccount& a) { addAccount(a); }
    void clear() { m_accounts.clear(); }

private:
    QVector<BookingAccount> m_accounts;
};

} // namespace QOR
