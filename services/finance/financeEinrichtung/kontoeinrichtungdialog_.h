#pragma once
class QWidget;
#include "kcore20/bookings/bookingaccounts.h"
#include "kcore20/data/datenbase.h"
#include "kcore20/data/rswhisperlist.h"
#include <QByteArray>
#include <QObject>
#include <QVariantList>
#include <QVector>

struct BankSearchItem
{
    QString BankCode, BankName, Bic;
};

struct BankingBookingAccount
{
    QString bookingSource, globalId, name, bankName, bankCode, bic;
    bool updateAtStart = false;
    QString iban, holder1, holder2, accountInfo;
    bool isAutobanking = false;
    QString accountNumber, bankContactGlobalId;
};

struct SetupButton
{
    QString HelpText, Description;
    bool IsDefaultButton = false;
    QString Id, Label;
};

struct SetupField
{
    QString Id, Label, DefaultValue, Scheme, SecurityKey, HelpTextShort, HelpTextLong;
    bool IsOptional = false, IsSecurityField = false, IsStorable = false, IsEditable = false;
    bool isPin() const { return IsSecurityField && SecurityKey.toUpper() == QLatin1String("PIN"); }
};

struct SetupFaq
{
    QString Question, Answer;
};

struct SetupAccount
{
    QString Number, Bic, BankName, BankCode, Iban, Currency, ContactId;
    bool IsPinSaved = false, IsInBrelquist = false;
    QString Id, AccountName, Type;
};

// A table of the set-up's data: a column format ("SSiS": S text, i int) and its rows.
struct KontoTable
{
    QString format;
    QVector<QVariantList> rows;
    void resize(int n, const QString& fmt);
    int rowCount() const { return rows.size(); }
};

// The bank access set-up's data: the bank, the banking login, the steps the bank's procedure
// asks for and the accounts. Values of security fields (the PIN) are kept in memory only, never
// in a variable, and wiped when a step is left and when the element ends.
class KontoEinrichtungDialog_ : public QObject, public DatenBase
{
    Q_OBJECT
public:
    static constexpr int ClassId = 21570;
    static const char* const ClassName;   // "KontoEinrichtungDialog_"
    static constexpr int MaxFields = 20;

    KontoEinrichtungDialog_();
    ~KontoEinrichtungDialog_() override;
    void initVars() override;
    void Clear(int mode = 0);
    void initAfterOpen();
    rsWhisperList getWhisperList(const QString& variable);

    QString text(const char* variable) const { return getValue(QString::fromLatin1(variable)).getText(); }
    void setText(const char* variable, const QString& v) { setValue(QString::fromLatin1(variable), DatenTyp(v)); }
    int intValue(const char* variable) const { return getValue(QString::fromLatin1(variable)).toInt(); }
    void setInt(const char* variable, int v) { setValue(QString::fromLatin1(variable), DatenTyp(v)); }
    bool flag(const char* variable) const { return getValue(QString::fromLatin1(variable)).toBool(); }

    // Readers of the service's answers.
    QList<BankSearchItem> loadBankSearchResult(const QString& search);
    bool readBookingAccountsJson(const QByteArray& answer);
    bool readContactSetupJson(const QByteArray& answer);

    // The entry of field i of the current step: a security field's value stays in memory.
    void setFieldValue(int i, const QString& value);
    QString fieldValue(int i) const;
    bool hasPinField() const;
    // Overwrites and forgets every security value and the PIN.
    void wipeSecrets();

    // Page requests.
    QByteArray bankCodeRequest() const;
    QByteArray parameterRequest();
    QByteArray accountRequest() const;
    // Sends a request over the banking login and reads the answer; false with the error's text
    // in error (the data stay as they were).
    bool sendContactSetup(const QByteArray& request, QString& error);

    // The dialog markup of a parameters step; texts from the bank are data, never markup or
    // macros.
    QString composeParameterMarkup(bool& hasPin) const;

    QString bankSearchText;
    QList<SetupButton> buttons;
    QList<SetupField> fields;
    QList<SetupFaq> faqs;
    QList<SetupAccount> setupAccounts;
    QList<BankingBookingAccount> bookingAccountList;
    KontoTable kontentable;
    KontoTable acckontentable;
    QOR::BookingAccounts bookingAccounts;

private:
    QString m_secrets[MaxFields];
    QString m_pin;
};

