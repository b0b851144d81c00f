#pragma once
#include "importbase.h"
#include "kcore20/bookings/bookingaccounts.h"
#include "kcore20/bookings/boxitem.h"
#include "kgui20/dataview/identifikator.h"
#include "kkont20/umsatz.h"
#include <QList>
#include <QMap>

namespace QOR {

// Conversions between the importers' records, the case's box items and the EÜR turnover.
class Importhelper
{
public:
    // Transactions of one account (a transaction file) into box items of that account; text
    // names the account. The account is "FDX4-" and the account's IBAN (else bank code and number).
    static void convertTransaction2BoxItem(const QList<rsVedoVizazCommon::Transaction>& transactions,
                                           QList<BoxItem>& items, BookingAccount& account,
                                           rsImportBase::rsImportType type, const QString& text);
    // Box items of the banking service into transactions (account id = the item's account).
    static void convertBoxItemList2TransactionList(const QList<BoxItem>& items,
                                                   QList<rsVedoVizazCommon::Transaction>& transactions);
    // Fills each transaction's account fields from the account with its account id.
    static void appendAccountsInfo2TransactionList(const BookingAccounts& accounts,
                                                   QList<rsVedoVizazCommon::Transaction>& transactions);
    // Groups the items by account; items of no listed account are left out, accounts without items too.
    static void combineAccountAndBookings2TransactionMap(const BookingAccounts& accounts, const QList<BoxItem>& items,
                                                         QMap<BookingAccount, QList<BoxItem>>& map);
    // QIF bookings into turnover lines of the import type.
    static void convertHbsQif2STB(const declSlist<HbsQifBuchung>* list, declSlist<STBStruct>* lines,
                                  rsImportBase::rsImportType type);

    // Between box items of one account and QIF bookings.
    static QList<HbsQifBuchung> boxItems2Qif(const QList<BoxItem>& items, const QString& konto);
    static QList<BoxItem> qif2BoxItems(const QList<HbsQifBuchung>& list, const QString& accountId, const QString& source);

    // The file chooser of the booking imports. It starts in the folder of the last import
    // (option "LetzterImportOrdner" of "Private") while that folder exists, else in the user's
    // home folder; the folder of a chosen file becomes the last import folder. "" when cancelled.
    static QString askImportFile(QWidget* parent, const QString& title, const QString& filter);
    static QString importStartFolder();
};

} // namespace QOR
