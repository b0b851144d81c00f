/*
 * Holds the state of the bank-access wizard and talks to the cloud for it: the bank search, the
 * rounds of the set-up and the accounts already kept. In each round sendContactSetup sends a JSON
 * request, readContactSetupJson turns the answer into fields, buttons, FAQs and accounts, and
 * composeParameterMarkup makes the next page's text from them. Inputs are kept by field position,
 * secret ones apart from the declared variables, until parameterRequest collects them. Each answer
 * brings the transaction id for the next request, so rounds must follow one another.
 */
#include "kontoeinrichtungdialog_.h"
#include "einrichtunghelper.h"
#include "services/finance/core/orvikbankingplugin.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/parser/replacedefbase.h"
#include "kcore20/data/rsadddatenbasebuildlist.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kcore20/data/vezave.h"
#include "qorplatformapi512/rslog.h"
#include "qorservices512/message.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace {
const char* const kSource = "kontoeinrichtungdialog";
// Registers the class during static initialisation under the name that startKontoEinrichtung asks
// for. ClassName is defined further down but already usable here, since a pointer to a literal is
// set before such constructors run.
const rsAddDatenBaseBuildList regKonto(QString::fromLatin1(KontoEinrichtungDialog_::ClassName),
                                       [] { return new KontoEinrichtungDialog_; });

// Always at least two digits: 3 gives "Param03". Declaration, storage and page markup take the
// names from here, so they keep matching when the format changes.
QString param(int i) { return QStringLiteral("Param%1").arg(i, 2, 10, QLatin1Char('0')); }

// Overwrites the characters before letting go of the string, since clear() alone would release the
// memory with the text still in it.
void wipe(QString& s)
{
    s.fill(QLatin1Char('\0'));
    s.clear();
}

// Text from the bank inside a CDATA section of macro text: shown as it is.
QString cdata(const QString& text)
{
    // A section end that still stands in the bank's text would close the CDATA section early. It
    // is split so that its two brackets end one section and its angle bracket begins the next; an
    // XML parser joins both parts to the original text again.
    return rs_macroDataText(text, RepFormatHtml).replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
}

// Text from the bank in an element or attribute.
QString xmlText(const QString& text) { return rs_macroDataText(text, RepFormatHtml); }

// Names built from the bank's ids keep only safe characters.
QString safeId(const QString& id)
{
    // Keeps ASCII letters, digits, underscore and hyphen and drops the rest, umlauts included: "OK
    // 1/a" becomes "OK1a". An id without any such character gives an empty string.
    QString out;
    for (const QChar c : id)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')
            out += c;
    return out;
}
} // namespace

const char* const KontoEinrichtungDialog_::ClassName = "KontoEinrichtungDialog_";

// Builds the rows afresh and drops the old ones. An 'i' in the format makes a cell that starts at
// 0, any other letter an empty text, so "SSiS" gives text, text, 0, text. A negative n counts as
// 0.
void KontoTable::resize(int n, const QString& fmt)
{
    format = fmt;
    rows = QVector<QVariantList>(qMax(0, n), QVariantList());
    for (QVariantList& r : rows)
        for (const QChar c : fmt)
            r << (c == QLatin1Char('i') ? QVariant(0) : QVariant(QString()));
}

KontoEinrichtungDialog_::KontoEinrichtungDialog_() : DatenBase(QString::fromLatin1(ClassName)) {}

// The secrets are overwritten even when the object ends without an earlier call of wipeSecrets.
KontoEinrichtungDialog_::~KontoEinrichtungDialog_() { wipeSecrets(); }

// Declares the named variables and lets Clear give them their start values. Lists, tables, secrets
// and the search text are plain members, so a new one of these has to be reset in Clear by hand.
void KontoEinrichtungDialog_::initVars()
{
    declare(QStringLiteral("isBackstage"), DatenTyp::Bool);
    for (const char* v : {"bankleitzahl", "bankleitzahlPlausi", "bic", "bankname", "transactionId", "sessionCredentials",
                          "zelmkonto", "errormessage", "helptext", "pagedescription"})
        declare(QString::fromLatin1(v), DatenTyp::Text);
    declare(QStringLiteral("issetupcompleted"), DatenTyp::Bool);
    for (int i = 0; i < MaxFields; ++i)
        declare(param(i), DatenTyp::Text);
    declare(QStringLiteral("showFaqs"), DatenTyp::Zahl);
    declare(QStringLiteral("savePin"), DatenTyp::Zahl);
    declare(QStringLiteral("buttonId"), DatenTyp::Text);
    Clear(0);
}

// The mode is not looked at; each call does the same reset. Emptying sessionCredentials only
// forgets the banking login and does not end it at the server, so a standing login has to be ended
// first, as endBankingLogin does.
void KontoEinrichtungDialog_::Clear(int)
{
    setValue(QStringLiteral("isBackstage"), DatenTyp::fromBool(false));
    setValue(QStringLiteral("issetupcompleted"), DatenTyp::fromBool(false));
    for (const char* v : {"bankleitzahl", "bankleitzahlPlausi", "transactionId", "sessionCredentials", "zelmkonto",
                          "helptext", "pagedescription", "buttonId"})
        setText(v, QString());
    bankSearchText.clear();
    for (int i = 0; i < MaxFields; ++i)
        setValue(param(i), DatenTyp(QString()));
    wipeSecrets();
    buttons.clear();
    fields.clear();
    faqs.clear();
    setupAccounts.clear();
    setInt("showFaqs", 0);
    // Keeping the PIN needs the user's consent: the box starts unticked.
    setInt("savePin", 0);
    kontentable.resize(0, QStringLiteral("SSiS"));
}

// Proposes the bank code stored in the active case. Without a case, without the record or with an
// empty code, bankleitzahl keeps its value. The account name is set in any case.
void KontoEinrichtungDialog_::initAfterOpen()
{
    if (Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex()))
        if (DatenBase* ad = v->GetDB(QStringLiteral("Ad_[M]\\Ad0020_"), false, false, false, false)) {
            const QString code = ad->getValue(QStringLiteral("ad20_Bankleitzahl")).getText();
            if (!code.isEmpty())
                setText("bankleitzahl", code);
        }
    setText("zelmkonto", rsCloudAccessManager::getInstance()->accountName());
}

// Covers the secret inputs and the copy of the PIN, but no declared variable. The session
// credentials are needed for the logout and are emptied by the dialog once that has worked.
void KontoEinrichtungDialog_::wipeSecrets()
{
    for (QString& s : m_secrets)
        wipe(s);
    wipe(m_pin);
}

// The field at position i decides where the value goes: for a security field into m_secrets,
// otherwise into the variable ParamNN. So fields must already describe the current step when a
// value is stored. With two fields, position 2 has no field and goes to Param02; positions outside
// 0 to MaxFields - 1 are ignored.
void KontoEinrichtungDialog_::setFieldValue(int i, const QString& value)
{
    if (i < 0 || i >= MaxFields)
        return;
    if (i < fields.size() && fields[i].IsSecurityField) {
        wipe(m_secrets[i]);
        m_secrets[i] = value;
        // The variable is emptied so that a secret typed into the control bound to it does not
        // stay among the declared values.
        setValue(param(i), DatenTyp(QString()));
    } else {
        setValue(param(i), DatenTyp(value));
    }
}

// Counterpart of setFieldValue with the same test; if the two differed, a secret would be looked
// for in the variable that was emptied for it. An index out of range gives an empty text.
QString KontoEinrichtungDialog_::fieldValue(int i) const
{
    if (i < 0 || i >= MaxFields)
        return QString();
    if (i < fields.size() && fields[i].IsSecurityField)
        return m_secrets[i];
    return getValue(param(i)).getText();
}

// Looks only at the fields that get an input control, so a PIN field beyond MaxFields does not
// count.
bool KontoEinrichtungDialog_::hasPinField() const
{
    for (int i = 0; i < fields.size() && i < MaxFields; ++i)
        if (fields[i].isPin())
            return true;
    return false;
}

// An empty list means either a failed call or no match; bankleitzahlPlausi then holds the text to
// show. A search with results leaves that text as it was, so removing an older message is up to
// the caller.
QList<BankSearchItem> KontoEinrichtungDialog_::loadBankSearchResult(const QString& search)
{
    QList<BankSearchItem> out;
    QByteArray answer;
    const rsCloudAccessManager::Error e = rsCloudAccessManager::getInstance()->searchBanks(search, answer);
    if (!e.isOk()) {
        setText("bankleitzahlPlausi", e.text());
        return out;
    }
    for (const QJsonValue& v : QJsonDocument::fromJson(answer).object().value("Items").toArray()) {
        const QJsonObject o = v.toObject();
        const BankSearchItem item{o.value("BankCode").toString(), o.value("BankName").toString(), o.value("Bic").toString()};
        // Entries that differ only in their BIC count as one bank, and the first of them stays.
        const bool known = std::any_of(out.begin(), out.end(), [&](const BankSearchItem& b) {
            return b.BankCode == item.BankCode && b.BankName == item.BankName;
        });
        if (!known)
            out << item;
    }
    if (out.isEmpty())
        setText("bankleitzahlPlausi", QStringLiteral("Es wurden keine Banken gefunden. Bitte prüfen Sie Ihre Eingabe."));
    return out;
}

// Answers only for bankleitzahl, and only from three characters on: "Sp" sends nothing to the
// cloud, "Spa" starts a search. The search text is taken from bankSearchText, not from the
// variable, so it has to be set before the list is asked for.
rsWhisperList KontoEinrichtungDialog_::getWhisperList(const QString& variable)
{
    rsWhisperList list;
    if (variable != QLatin1String("bankleitzahl") || bankSearchText.size() < 3)
        return list;
    QList<BankSearchItem> banks = loadBankSearchResult(bankSearchText);
    if (banks.isEmpty())
        return list;
    // Sorts the codes by number. A code that cannot be read as a number counts as 0 and comes
    // first; banks with the same code keep the order of the answer.
    std::stable_sort(banks.begin(), banks.end(), [](const BankSearchItem& a, const BankSearchItem& b) {
        return a.BankCode.toUInt() < b.BankCode.toUInt();
    });
    // The tab parts name and code here as in the captions. Only column 1, the code, is tied to
    // bankleitzahl; the name column is tied to no variable.
    for (const BankSearchItem& b : banks)
        list.addItem(QStringLiteral("%1\t%2").arg(b.BankName, b.BankCode), false);
    list.setColumn(2);
    list.setCaptions(QStringLiteral("Bank\tBLZ"));
    list.setColumnVariable(0, QString());
    list.setColumnVariable(1, QStringLiteral("bankleitzahl"));
    list.setWithAutoOpen(true);
    return list;
}

// Reads the answer twice: as a whole into bookingAccounts and field by field into
// bookingAccountList, from which the table is built. The result is always true; an answer that is
// no JSON array leaves list and table empty.
bool KontoEinrichtungDialog_::readBookingAccountsJson(const QByteArray& answer)
{
    int error = 0;
    bookingAccounts.fromJSON(QString::fromUtf8(answer), error, QStringLiteral("BRELQUIST"));
    bookingAccountList.clear();
    for (const QJsonValue& v : QJsonDocument::fromJson(answer).array()) {
        const QJsonObject o = v.toObject();
        const QJsonObject pk = o.value("pk").toObject();
        BankingBookingAccount a;
        a.bookingSource = pk.value("bookingSource").toString();
        a.globalId = pk.value("globalId").toString();
        a.name = o.value("name").toString();
        a.bankName = o.value("bankName").toString();
        a.bankCode = o.value("bankCode").toString();
        a.bic = o.value("bic").toString();
        a.updateAtStart = o.value("updateAtStart").toBool();
        a.iban = o.value("iban").toString();
        a.holder1 = o.value("holder1").toString();
        a.holder2 = o.value("holder2").toString();
        a.accountInfo = o.value("accountInfo").toString();
        a.isAutobanking = o.value("isAutobanking").toBool();
        a.accountNumber = o.value("accountNumber").toString();
        a.bankContactGlobalId = o.value("bankContactGlobalId").toString();
        bookingAccountList << a;
    }
    // The grouping below compares only neighbours, so the accounts of one bank have to stand
    // together. Within a bank the order of the answer is kept.
    std::stable_sort(bookingAccountList.begin(), bookingAccountList.end(),
                     [](const BankingBookingAccount& a, const BankingBookingAccount& b) { return a.bankName < b.bankName; });
    // Counts one heading row for each bank: the names A, A, B give 3 accounts + 2 headings = 5
    // rows. Accounts without a bank name sort first, equal the empty start value of last and get
    // no heading. The loop that fills the rows uses the same test, and it must, or row would run
    // past the table's size.
    int groups = 0;
    QString last;
    for (const BankingBookingAccount& a : bookingAccountList)
        if (a.bankName != last) {
            ++groups;
            last = a.bankName;
        }
    acckontentable.resize(bookingAccountList.size() + groups, QStringLiteral("SSSiiii"));
    QOR::BookingAccounts visible;
    if (QOR::OrvikBankingPlugin* p = Einrichtung::plugin())
        visible = p->getVisibleBookingAccounts();
    else
        qor_logAssert(kSource, __LINE__, QStringLiteral("bankingplugin != nullptr: OrvikBankingPlugin nullptr"));
    int row = 0;
    last.clear();
    for (int i = 0; i < bookingAccountList.size(); ++i) {
        const BankingBookingAccount& a = bookingAccountList[i];
        if (a.bankName != last) {
            last = a.bankName;
            // A heading row is marked by the 1 in column 5. Its 0 in column 6 is no account index,
            // so column 5 has to be looked at first.
            acckontentable.rows[row++] = QVariantList{a.bankName, QString(), QString(), 0, 0, 1, 0};
        }
        const QOR::BookingAccount known = visible.accountByAccountId(a.globalId);
        // Column 2 falls back to the account number when there is no IBAN. Column 3 is 1 only when
        // the plug-in's visible accounts hold this global id as valid and active. Column 6 leads
        // back to the entry in bookingAccountList, whose index differs from the row number because
        // of the headings.
        acckontentable.rows[row++] = QVariantList{a.name, a.holder1, a.iban.isEmpty() ? a.accountNumber : a.iban,
                                                  known.isValid() && known.isActive() ? 1 : 0, a.isAutobanking ? 1 : 0, 0, i};
    }
    return true;
}

// Unreadable JSON returns false before anything is changed, so the last step stays intact.
// Readable JSON replaces buttons, fields, FAQs, accounts and texts as a whole; a missing key gives
// an empty value or false and not the one from the step before.
bool KontoEinrichtungDialog_::readContactSetupJson(const QByteArray& answer)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(answer, &err);
    if (err.error != QJsonParseError::NoError)
        return false;
    const QJsonObject root = doc.object();
    // The message stands beside ContactSetupResult in the answer, not inside it. Without it
    // errormessage is emptied, so an old error does not reach the next page.
    setText("errormessage", root.value("ProvidePinRequest").toObject().value("SecurityDescription").toString());
    const QJsonObject r = root.value("ContactSetupResult").toObject();
    buttons.clear();
    for (const QJsonValue& v : r.value("Buttons").toArray()) {
        const QJsonObject o = v.toObject();
        buttons << SetupButton{o.value("HelpText").toString(), o.value("Description").toString(),
                               o.value("IsDefaultButton").toBool(), o.value("Id").toString(), o.value("Label").toString()};
    }
    fields.clear();
    for (const QJsonValue& v : r.value("Fields").toArray()) {
        const QJsonObject o = v.toObject();
        SetupField f;
        f.Id = o.value("Id").toString();
        f.Label = o.value("Label").toString();
        f.DefaultValue = o.value("DefaultValue").toString();
        f.Scheme = o.value("Scheme").toString();
        f.SecurityKey = o.value("SecurityKey").toString();
        f.HelpTextShort = o.value("HelpTextShort").toString();
        f.HelpTextLong = o.value("HelpTextLong").toString();
        f.IsOptional = o.value("IsOptional").toBool();
        f.IsSecurityField = o.value("IsSecurityField").toBool();
        f.IsStorable = o.value("IsStorable").toBool();
        f.IsEditable = o.value("IsEditable").toBool();
        fields << f;
    }
    faqs.clear();
    for (const QJsonValue& v : r.value("FAQs").toArray())
        faqs << SetupFaq{v.toObject().value("Question").toString(), v.toObject().value("Answer").toString()};
    setupAccounts.clear();
    for (const QJsonValue& v : r.value("Accounts").toArray()) {
        const QJsonObject o = v.toObject();
        // Securities accounts are dropped here, so they appear neither in the table nor in
        // accountRequest.
        if (o.value("Type").toString() == QLatin1String("Depot"))
            continue;
        SetupAccount a;
        a.Number = o.value("Number").toString();
        a.Bic = o.value("Bic").toString();
        a.BankName = o.value("BankName").toString();
        a.BankCode = o.value("BankCode").toString();
        a.Iban = o.value("Iban").toString();
        a.Currency = o.value("Currency").toString();
        a.ContactId = o.value("ContactId").toString();
        a.IsPinSaved = o.value("IsPinSaved").toBool();
        a.IsInBrelquist = o.value("IsInBrelquist").toBool();
        a.Id = o.value("Id").toString();
        a.AccountName = o.value("AccountName").toString();
        a.Type = o.value("Type").toString();
        setupAccounts << a;
    }
    // The table is rebuilt only when the answer brings accounts; rows and choices made earlier
    // outlast an answer without any.
    if (!setupAccounts.isEmpty()) {
        kontentable.resize(setupAccounts.size(), QStringLiteral("SSiS"));
        for (int i = 0; i < setupAccounts.size(); ++i) {
            const SetupAccount& a = setupAccounts[i];
            // Column 2 is the choice: 2 for an account the service already has, 0 for one not
            // chosen. accountRequest sends only rows with 1, so accounts already taken over are
            // not requested again.
            kontentable.rows[i] = QVariantList{a.AccountName, a.Iban.isEmpty() ? a.Number : a.Iban,
                                               a.IsInBrelquist ? 2 : 0, a.Id};
        }
    }
    setText("helptext", r.value("HelpText").toString());
    setText("pagedescription", r.value("PageDescription").toString());
    setValue(QStringLiteral("issetupcompleted"), DatenTyp::fromBool(r.value("IsSetupCompleted").toBool()));
    return true;
}

// Answers the lone BANK_CODE field by which appendNextPage recognises the bank choice. The value
// comes from bankleitzahl and not from a ParamNN variable, because the bank is chosen on a page of
// its own.
QByteArray KontoEinrichtungDialog_::bankCodeRequest() const
{
    const QJsonObject o{{"TransactionId", text("transactionId")},
                        {"FieldValues", QJsonObject{{"BANK_CODE", text("bankleitzahl")}}}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Sends the inputs under the bank's own field ids: fields USER and PIN at positions 0 and 1 become
// two entries of FieldValues, taken from fieldValue(0) and fieldValue(1). Fields left empty go out
// as empty texts. The keys after that are added only when they apply.
QByteArray KontoEinrichtungDialog_::parameterRequest()
{
    QJsonObject o{{"TransactionId", text("transactionId")}};
    QJsonObject values;
    // The copy of the PIN belongs to the step being sent; wiping it first means that a step
    // without a PIN field leaves none behind.
    wipe(m_pin);
    for (int i = 0; i < fields.size() && i < MaxFields; ++i) {
        values[fields[i].Id] = fieldValue(i);
        if (fields[i].isPin())
            m_pin = fieldValue(i);
    }
    if (!values.isEmpty())
        o["FieldValues"] = values;
    // The tick counts only when this very step asks for a PIN, so one left from an earlier step
    // has no effect. Without consent the key is left out, not sent as false.
    if (hasPinField() && intValue("savePin") != 0)
        o["SavePin"] = true;
    if (!text("buttonId").isEmpty())
        o["ButtonId"] = text("buttonId");
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Collects the ids of the rows whose choice is 1: choices 1, 0, 2 send only the first id. With
// nothing chosen the request carries an empty list.
QByteArray KontoEinrichtungDialog_::accountRequest() const
{
    QJsonArray ids;
    for (const QVariantList& r : kontentable.rows)
        if (r.value(2).toInt() == 1)
            ids.append(r.value(3).toString());
    return QJsonDocument(QJsonObject{{"TransactionId", text("transactionId")}, {"Accounts", ids}})
        .toJson(QJsonDocument::Compact);
}

// Runs one round with the bank. On success error is empty and the object holds the new step; on
// failure error has the text to show.
bool KontoEinrichtungDialog_::sendContactSetup(const QByteArray& request, QString& error)
{
    error.clear();
    QByteArray answer;
    QString transaction;
    const rsCloudAccessManager::Error e =
        rsCloudAccessManager::getInstance()->contactSetup(text("sessionCredentials"), request, answer, transaction);
    if (!e.isOk()) {
        error = e.text();
        return false;
    }
    if (!readContactSetupJson(answer)) {
        error = rsCloudAccessManager::Error::fromType(rsCloudAccessManager::Error::InvalidData).text();
        return false;
    }
    // Stored only once the answer has been read. After a failed call or an unreadable answer the
    // old id and the old step still stand together, and a request can be built from them again.
    setText("transactionId", transaction);
    return true;
}

// Writes the step's page as XML: first the controls, then the layout, the FAQ box and the
// tooltips. A control appears once as a definition and again by its varname in the layout, so both
// places need the same conditions. The bank's texts go through cdata, xmlText or safeId, and a new
// one has to as well, since the rest of the text is full of macros. hasPin is found while the
// fields are written and steers the later parts.
QString KontoEinrichtungDialog_::composeParameterMarkup(bool& hasPin) const
{
    hasPin = false;
    // Fields beyond MaxFields have no ParamNN variable and so get no control, row or tooltip.
    const int n = qMin(fields.size(), int(MaxFields));
    QStringList m;
    m << QStringLiteral("<?xml version='1.0' encoding='UTF-8'?>") << QStringLiteral("<main>")
      << QStringLiteral("<dialog zwinname=\"KontoEinrichtungPage3\" dbname=\"KontoEinrichtungDialog_\" "
                        "name=\"KontoEinrichtungPage3\" helppath=\"\" fertig=\"true\">")
      << QStringLiteral("<title>Online-Parameter eingeben</title>");
    // The bank's values go in as text: the "$GET" of the page text would read them as markup.
    m << QStringLiteral("<paragraph name=\"parabank\" paratype=\"info\">")
      << QStringLiteral("<titel><![CDATA[Ihre Bank:]]></titel>") << QStringLiteral("</paragraph>")
      << QStringLiteral("<control varname=\"static\" ctrltype=\"rsStaticText\" ctrlid=\"-1\">") << QStringLiteral("<text>")
      << QStringLiteral("<![CDATA[$SEMIBOLD_ON()%1$SEMIBOLD_OFF()<br/>").arg(cdata(text("bankname")))
      << QStringLiteral("Bankleitzahl: %1 BIC: %2]]>").arg(cdata(text("bankleitzahl")), cdata(text("bic")))
      << QStringLiteral("</text>") << QStringLiteral("</control>");
    m << QStringLiteral("<paragraph name=\"para\">")
      << QStringLiteral("<titel><![CDATA[%1]]></titel>").arg(cdata(text("pagedescription"))) << QStringLiteral("</paragraph>");
    // The bank's help for this step (the practice bank names its login here) stands on the page that asks.
    if (!text("helptext").isEmpty())
        m << QStringLiteral("<control varname=\"bankhinweis\" ctrltype=\"rsStaticText\" ctrlid=\"-1\">")
          << QStringLiteral("<text><![CDATA[%1]]></text>").arg(cdata(text("helptext"))) << QStringLiteral("</control>");
    // This control is always written and hides itself while errormessage is empty. That is why its
    // layout row has no condition, unlike the row of the bank's help text.
    m << QStringLiteral("<control varname=\"errorstatic\" ctrltype=\"rsStaticText\" ctrlid=\"-1\">")
      << QStringLiteral("<text><![CDATA[<font color=\"$COLOR(COLOR_IMPORTANT_TEXT)\">%1</font>]]></text>")
             .arg(cdata(text("errormessage")))
      << QStringLiteral("<condition action=\"hide\" ><![CDATA[get(errormessage)==str()]]></condition>")
      << QStringLiteral("</control>");
    // The name is built from the position and the action from the bank's id: a third button with
    // the id "SMS" becomes button_2 with the action button_SMS. The position keeps names distinct
    // for layout and tooltips, while the id tells which button was meant.
    for (int i = 0; i < buttons.size(); ++i)
        m << QStringLiteral("<control controlid=\"-1\" varname=\"button_%1\" ctrltype=\"rsActionButton\" onclick=\"button_%2\">")
                 .arg(i)
                 .arg(safeId(buttons[i].Id))
          << QStringLiteral("<text>%1</text>").arg(xmlText(buttons[i].Label)) << QStringLiteral("</control>");
    for (int i = 0; i < n; ++i) {
        const SetupField& f = fields[i];
        const QString extra = f.IsSecurityField ? QStringLiteral(" echomode=\"Password\"") : QString();
        if (f.isPin())
            hasPin = true;
        // Control ids count up from 120, so the field at position 3 gets 123. The FAQ link and the
        // PIN box use 150 and 151, so the ids stay distinct only while no more than 30 fields are
        // written.
        m << QStringLiteral("<control ctrltype=\"rsEdit\" datatype=\"ZSTRING_TYPE\" varname=\"%1\" ctrlid=\"%2\"%3>")
                 .arg(param(i))
                 .arg(120 + i)
                 .arg(extra)
          << QStringLiteral("<text><![CDATA[%1]]></text>").arg(cdata(f.Label));
        if (!f.IsOptional)
            m << QStringLiteral("<necessary>") << QStringLiteral("<headline><![CDATA[Bitte tragen Sie einen Wert ein.]]></headline>")
              << QStringLiteral("</necessary>");
        m << QStringLiteral("</control>");
    }
    // The link changes showFaqs, and the condition of the box faqHinweis further down reads it.
    // The link, its layout rows and that box all depend on there being FAQs.
    if (!faqs.isEmpty())
        m << QStringLiteral("<control varname=\"showFaqs\" ctrltype=\"rsCheckLabel\" ctrlid=\"150\" datatype=\"INT_TYPE\" "
                            "clearChild=\"false\">")
          << QStringLiteral("<antext><![CDATA[<a href=hide>H&auml;ufig gestellte Fragen &#9650;</a>]]></antext>")
          << QStringLiteral("<austext><![CDATA[<a href=show>H&auml;ufig gestellte Fragen &#9660;</a>]]></austext>")
          << QStringLiteral("</control>");
    // The consent block is written only for a step that asks for a PIN. Its box sets savePin,
    // which parameterRequest reads.
    if (hasPin)
        m << QStringLiteral("<paragraph name=\"parasavepin\">")
          << QStringLiteral("<titel><![CDATA[Speicherung Ihrer Zugangsdaten]]></titel>") << QStringLiteral("</paragraph>")
          << QStringLiteral("<control varname=\"staticpin1\" ctrltype=\"rsStaticText\" ctrlid=\"-1\">") << QStringLiteral("<text>")
          << QStringLiteral("<![CDATA[Wir verwenden Ihre Kontodaten nur für die Nutzung in $TR(ORVIKBANKING). Die Daten werden "
                            "dafür auf Servern der $TR(VERTRIEBSFIRMA) gespeichert.]]>")
          << QStringLiteral("</text>") << QStringLiteral("</control>")
          << QStringLiteral("<control varname=\"savePin\" ctrltype=\"rsCheckBox\" ctrlid=\"151\" datatype=\"INT_TYPE\">")
          << QStringLiteral("<text><![CDATA[Ich möchte diese $SEMIBOLD_ON()Zugangsdaten speichern$SEMIBOLD_OFF(). So "
                            "stehen alle Buchungen lückenlos in meiner Steuererklärung zur Verfügung.]]></text>")
          << QStringLiteral("</control>")
          << QStringLiteral("<control varname=\"staticpin2\" ctrlid=\"-1\" ctrltype=\"rsStaticText\">")
          << QStringLiteral("<text><![CDATA[$IMAGE(INFO_16,16,16)]]></text>") << QStringLiteral("</control>")
          << QStringLiteral("<control varname=\"staticpin3\" ctrltype=\"rsStaticText\" ctrlid=\"-1\" >") << QStringLiteral("<text>")
          << QStringLiteral("<![CDATA[$SEMIBOLD_ON()Wichtig:$SEMIBOLD_OFF() Wenn Sie die automatische Aktualisierung Ihrer "
                            "Buchungen ausschalten, sollten Sie regelmäßig Ihre Buchungen ")
          << QStringLiteral("vom Konto abrufen. Sonst stehen nicht alle Buchungen für Ihre Steuererklärung zur Verfügung.]]>")
          << QStringLiteral("</text>") << QStringLiteral("</control>");

    // From here on the controls are placed by name, from top to bottom: bank, help, error, the
    // bank's buttons, fields, FAQs and consent. The tests for help text, FAQs and PIN repeat those
    // of the definitions above and have to be changed together with them.
    m << QStringLiteral("<layout col=\"default\">") << QStringLiteral("<para name=\"parabank\">") << QStringLiteral("<row>")
      << QStringLiteral("<ctrl varname=\"static\" fromcol=\"infocol\" col=\"btncol\" multicell=\"true\" />")
      << QStringLiteral("</row>") << QStringLiteral("</para>") << QStringLiteral("<para name=\"para\">");
    if (!text("helptext").isEmpty())
        m << QStringLiteral("<row>") << QStringLiteral("<ctrl varname=\"bankhinweis\" col=\"max\" fromcol=\"txt\" multicell=\"true\" />")
          << QStringLiteral("</row>");
    m << QStringLiteral("<row>") << QStringLiteral("<ctrl varname=\"errorstatic\" col=\"max\" fromcol=\"txt\" multicell=\"true\" />")
      << QStringLiteral("</row>");
    for (int i = 0; i < buttons.size(); ++i)
        m << QStringLiteral("<row>") << QStringLiteral("<ctrl varname=\"button_%1\" col=\"txt\" />").arg(i) << QStringLiteral("</row>");
    for (int i = 0; i < n; ++i)
        m << QStringLiteral("<row>")
          << QStringLiteral("<ctrl varname=\"%1\" col=\"max\" fromcol=\"ctrlstart\" multicell=\"true\" />").arg(param(i))
          << QStringLiteral("</row>");
    if (!faqs.isEmpty())
        m << QStringLiteral("<row>") << QStringLiteral("<ctrl varname= \"showFaqs\" col=\"txt\" />") << QStringLiteral("</row>")
          << QStringLiteral("<row noindent=\"true\" >") << QStringLiteral("<ctrl varname =\"faqHinweis\" col=\"max\" multicell=\"true\" />")
          << QStringLiteral("</row>");
    m << QStringLiteral("</para>");
    if (hasPin)
        m << QStringLiteral("<para name=\"parasavepin\">") << QStringLiteral("<row>")
          << QStringLiteral("<ctrl varname= \"staticpin1\" multicell=\"true\" col=\"max\" />") << QStringLiteral("</row>")
          << QStringLiteral("<row>") << QStringLiteral("<ctrl varname= \"savePin\" multicell=\"true\" col=\"max\" />")
          << QStringLiteral("</row>") << QStringLiteral("<row>")
          << QStringLiteral("<ctrl varname=\"staticpin2\" col=\"infocol\" align=\"right\" />")
          << QStringLiteral("<ctrl varname= \"staticpin3\" multicell=\"true\" col=\"max\" />") << QStringLiteral("</row>")
          << QStringLiteral("</para>");
    m << QStringLiteral("</layout>");

    if (!faqs.isEmpty()) {
        QString answers;
        // One box holds all the questions: the first becomes its title, each further one follows
        // in semibold after a blank line.
        for (int i = 0; i < faqs.size(); ++i)
            answers += i == 0 ? QStringLiteral("$PLAUSITITEL(%1) %2").arg(cdata(faqs[i].Question), cdata(faqs[i].Answer))
                              : QStringLiteral("<br/><br/>$SEMIBOLD_ON()%1$SEMIBOLD_OFF()<br/><br/>%2")
                                    .arg(cdata(faqs[i].Question), cdata(faqs[i].Answer));
        m << QStringLiteral("<plausis>")
          << QStringLiteral("<control varname=\"faqHinweis\" ctrlid=\"- 1\" plausifor=\"\" important=\"hint\" "
                            "ctrltype=\"rsPlausiBox\">")
          << QStringLiteral("<condition action=\"hide\"><![CDATA[get(showFaqs)]]></condition>")
          << QStringLiteral("<text><![CDATA[%1]]></text>").arg(answers) << QStringLiteral("</control>")
          << QStringLiteral("</plausis>");
    }

    m << QStringLiteral("<tooltips>");
    // Only buttons with a help text get a tooltip; the position in its name ties it to the control
    // written above.
    for (int i = 0; i < buttons.size(); ++i)
        if (!buttons[i].HelpText.isEmpty())
            m << QStringLiteral("<ttip varname=\"button_%1\" >").arg(i)
              << QStringLiteral("<text><![CDATA[$TITEL(%1)]]></text>").arg(cdata(buttons[i].HelpText)) << QStringLiteral("</ttip>");
    for (int i = 0; i < n; ++i) {
        const SetupField& f = fields[i];
        if (f.HelpTextShort.isEmpty() && f.HelpTextLong.isEmpty())
            continue;
        m << QStringLiteral("<ttip varname=\"%1\">").arg(param(i));
        // With both texts the short one becomes the title and the long one the teaser; a single
        // text is the title. Both go in with one arg call, because with chained calls a "%2"
        // inside the bank's short text would be replaced by the long one.
        if (!f.HelpTextShort.isEmpty() && !f.HelpTextLong.isEmpty())
            m << QStringLiteral("<text><![CDATA[$TITEL(%1) $TEASER(%2)]]></text>").arg(cdata(f.HelpTextShort), cdata(f.HelpTextLong));
        else
            m << QStringLiteral("<text><![CDATA[$TITEL(%1)]]></text>")
                     .arg(cdata(f.HelpTextShort.isEmpty() ? f.HelpTextLong : f.HelpTextShort));
        m << QStringLiteral("</ttip>");
    }
    if (hasPin)
        m << QStringLiteral("<ttip varname=\"savePin\">")
          << QStringLiteral(
                 "<text><![CDATA[$TITEL(Garantierte Sicherheit für Ihre Daten) <p>Die Abfrage und Speicherung der Kontodaten "
                 "erfolgt auf sicheren Servern der $TR(VERTRIEBSFIRMA) in Deutschland. Umfangreiche technische und "
                 "organisatorische Vorkehrungen schützen gegen Zugriffe von außen.</p><p>Moderne Verschlüsselungs-Technologie "
                 "stellt sicher, dass die sensiblen Daten stets verschlüsselt sind. Damit haben nur Sie die Kontrolle und Ihre "
                 "Daten bleiben Datenbankadministratoren oder Unbefugten verborgen.</p><p>Ihre Bank-Zugangsdaten speichern wir "
                 "nur mit Ihrem ausdrücklichen Einverständnis.</p><p>Die sichere Verwaltung und optimale Analyse Ihrer Bankdaten "
                 "erfolgt in brelquist, dem Service der $TR(VERTRIEBSFIRMA) für sicheres Online-Banking mit über 4.000 Banken. "
                 "Weitere Details zum Umgang mit Ihren Daten finden Sie in der <a href=\"$TR(BRELQUIST_DATENSCHUTZ_URL)\">"
                 "Datenschutzerklärung</a> von brelquist.</p>]]></text>")
          << QStringLiteral("</ttip>");
    m << QStringLiteral("</tooltips>");
    m << QStringLiteral("</dialog>") << QStringLiteral("</main>");
    return m.join(QLatin1Char('\n'));
}

