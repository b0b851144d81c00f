#include "importhelper.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kgui20/dialogs/rsfiledialog.h"
#include "qorplatformapi512/folders.h"
#include <QDir>
#include <QFileInfo>

namespace QOR {

namespace {
BoxItem bookingItem(const QString& source, const QString& id, const QDate& date, const EuroType& amount,
                    const QString& name, const QString& purpose, const QString& iban, const QString& bic,
                    const QString& accountId)
{
    BoxItem item(source, id, QString(), date.toString(QStringLiteral("dd.MM.yyyy")), amount.getText(2, true), name,
                 purpose, iban, bic);
    item.setAmount(amount);
    item.setAccountID(accountId);
    return item;
}
} // namespace

void Importhelper::convertTransaction2BoxItem(const QList<rsVedoVizazCommon::Transaction>& transactions,
                                              QList<BoxItem>& items, BookingAccount& account, rsImportBase::rsImportType,
                                              const QString& text)
{
    items.clear();
    account = BookingAccount();
    if (transactions.isEmpty())
        return;
    const rsVedoVizazCommon::Transaction& first = transactions.first();
    const QString number = !first.accountIban.isEmpty() ? first.accountIban : first.accountBlz + QLatin1Char('-') + first.accountNumber;
    const QString accountId = QStringLiteral("FDX4-") + number;
    for (const rsVedoVizazCommon::Transaction& t : transactions)
        items << bookingItem(QStringLiteral("FDX4"), t.referenz, t.datum, t.betrag, t.name, t.text, t.iban, t.bic, accountId);
    account = BookingAccount(accountId, text.isEmpty() ? number : text, first.accountNumber, first.accountIban);
    account.setBLZ(first.accountBlz);
    account.setBankName(first.bank);
    account.setSource(QStringLiteral("FDX4"));
}

void Importhelper::convertBoxItemList2TransactionList(const QList<BoxItem>& items,
                                                      QList<rsVedoVizazCommon::Transaction>& transactions)
{
    for (const BoxItem& item : items) {
        rsVedoVizazCommon::Transaction t;
        t.accountId = item.getAccountID();
        t.datum = item.getDate();
        t.valuta = item.getDate();
        t.betrag = item.getAmount();
        t.name = item.getPerson();
        t.text = item.getPurpose().join(QLatin1Char(' '));
        t.iban = item.getIBAN();
        t.bic = item.getBIC();
        t.referenz = item.getSource() + QLatin1Char(':') + item.getID();
        transactions << t;
    }
}

void Importhelper::appendAccountsInfo2TransactionList(const BookingAccounts& accounts,
                                                      QList<rsVedoVizazCommon::Transaction>& transactions)
{
    for (rsVedoVizazCommon::Transaction& t : transactions) {
        const BookingAccount a = accounts.accountByAccountId(t.accountId);
        if (!a.isValid())
            continue;
        t.accountName = a.getAccountName();
        t.accountIban = a.getIBAN();
        t.accountBlz = a.getBLZ();
        t.accountNumber = a.getKonto();
        t.bank = a.getBankName();
    }
}

void Importhelper::combineAccountAndBookings2TransactionMap(const BookingAccounts& accounts, const QList<BoxItem>& items,
                                                            QMap<BookingAccount, QList<BoxItem>>& map)
{
    for (const BookingAccount& a : accounts.getAllAccounts(false)) {
        QList<BoxItem> own;
        for (const BoxItem& item : items)
            if (item.getAccountID() == a.getAccountID())
                own << item;
        if (!own.isEmpty())
            map[a] += own;
    }
}

void Importhelper::convertHbsQif2STB(const declSlist<HbsQifBuchung>* list, declSlist<STBStruct>* lines,
                                     rsImportBase::rsImportType type)
{
    if (!list || !lines)
        return;
    for (const HbsQifBuchung& b : *list) {
        STBStruct l;
        l.datum = b.datum;
        l.betrag = b.betrag;
        l.name = b.empfaenger;
        l.text = b.verwendungszweck;
        l.iban = b.iban;
        l.bic = b.bic;
        l.konto = b.konto;
        l.referenz = b.referenz;
        l.importTyp = int(type);
        lines->append(l);
    }
}

QList<HbsQifBuchung> Importhelper::boxItems2Qif(const QList<BoxItem>& items, const QString& konto)
{
    QList<HbsQifBuchung> out;
    for (const BoxItem& item : items) {
        HbsQifBuchung b;
        b.datum = item.getDate();
        b.betrag = item.getAmount();
        b.empfaenger = item.getPerson();
        b.verwendungszweck = item.getPurpose().join(QLatin1Char(' '));
        b.iban = item.getIBAN();
        b.bic = item.getBIC();
        b.konto = konto;
        b.referenz = item.getAccountID() + QLatin1Char(':') + item.getID();
        out << b;
    }
    return out;
}

QList<BoxItem> Importhelper::qif2BoxItems(const QList<HbsQifBuchung>& list, const QString& accountId, const QString& source)
{
    QList<BoxItem> out;
    for (const HbsQifBuchung& b : list) {
        QString purpose = b.verwendungszweck;
        if (!b.nummer.isEmpty())
            purpose = purpose.isEmpty() ? b.nummer : purpose + QStringLiteral(" (") + b.nummer + QLatin1Char(')');
        out << bookingItem(source, b.referenz, b.datum, b.betrag, b.empfaenger, purpose, b.iban, b.bic, accountId);
    }
    return out;
}

namespace {
const QString LastImportFolder = QStringLiteral("LetzterImportOrdner");
const QString Private = QStringLiteral("Private");
} // namespace

QString Importhelper::importStartFolder()
{
    const QString last = rsOptionsGlobal::getInstance()->getOptionString(LastImportFolder, Private);
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    return QorPlatformApi::Folders::userHome();
}

QString Importhelper::askImportFile(QWidget* parent, const QString& title, const QString& filter)
{
    const QString path = rsFileDialog::getOpenFileName(parent, title, importStartFolder(), filter);
    if (!path.isEmpty())
        rsOptionsGlobal::getInstance()->updateOptionData(LastImportFolder, Private, QFileInfo(path).absolutePath());
    return path;
}

} // namespace QOR
