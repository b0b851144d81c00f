#pragma once
#include "kcore20/bookings/bookingaccounts.h"
#include "kcore20/bookings/boxitem.h"
#include "kgui20/dataview/identifikator.h"
#include "kimp20/importbase.h"
#include "kkont20/umsatz.h"
#include <QList>
#include <QMap>
#include <QString>

class QWidget;
class rsDroMainWindow;

// The booking import from finance programs and bank files (mainapp/bookings/venobuchungsimport.cpp).
// The wizard's result (0 for the banking service and for an id not in the table).
int importBuchungen(rsDroMainWindow* window, int id);
// Saves the case and backs it up under the label before box items are stored: 0 when the save
// failed (the import goes on), else 1.
int backupBeforeImport(rsDroMainWindow* window, const QString& label, bool saveFirst);
// Categorises and stores one account's items (the list receives the categorised items); 0.
int takeOverBoxItems(QWidget* parent, QOR::BookingAccount& account, QList<QOR::BoxItem>& items);
// Categorises and stores the items of each account; 1.
int takeOverBoxItemsByAccount(QWidget* parent, QMap<QOR::BookingAccount, QList<QOR::BoxItem>> map);
// QIF bookings into the EÜR turnover (keys after the highest one); 1.
int importQifBookingsToEur(declSlist<HbsQifBuchung>* list, declSlist<STBStruct>* lines, rsImportBase::rsImportType type);
// Transactions into the EÜR turnover from the first key on, then the bank connections' last import; 1.
int importTransactionsToEur(QList<rsVedoVizazCommon::Transaction>* list, rsImportBase::rsImportType type,
                            unsigned long firstKey);
// Appends the EÜR online bank connections (OnlineArt "64"; only the one with the IBAN, else the
// card number, when given); their number.
int findEurBankverbindung(QOR::BookingAccounts& accounts, const QString& iban, const QString& kartennummer);

class KontoGlobal;
// The EÜR mode's bank CSV import (mainapp/bookings/eurbankimport.cpp): the statement's good rows
// of the books' year become turnover and bookings on the chosen bank account, the account rules
// assign what they know, and the user is told what came in and which lines did not; the number of
// bookings made.
int importBankCsvInDieBuecher(QWidget* parent);
// A bank file's turnover as the transaction the books take, on the given bank account.
rsVedoVizazCommon::Transaction eurTransaktion(const STBStruct& umsatz, const QString& accountId);
// Assigns the accounts the EÜR rules propose to the imported bookings from abNummer on that have
// none yet; the number assigned.
int eurBuchungenKontieren(KontoGlobal& books, qint64 abNummer);
// Books the turnover waiting in the books (online banking, 1260), assigns accounts and says how
// many came in; their number.
int eurUmsaetzeUebernehmen(QWidget* parent);
