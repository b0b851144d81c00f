#pragma once
#include "kcore20/bookings/bookingaccounts.h"
#include "kcore20/bookings/boxitem.h"
#include <QList>

class QWidget;

namespace QOR {
namespace Brelquist {
enum Importresult {
    ImportresultNone = 0,
    ImportresultKeineOnlinekonten = 1,   // no account to fetch
    ImportresultNichtAngemeldet = 2,     // the user did not log in
    ImportresultDienstfehler = 3,        // the service answered an error (shown by the import)
    ImportresultDatenfehler = 4,         // the service's answer could not be read (told, nothing kept)
    ImportresultKeineBuchungen = 5,      // no bookings for the accounts
    ImportresultErfolg = 6
};
} // namespace Brelquist
} // namespace QOR

// Fetches the bookings of the banking service's accounts through the cloud account. With given
// accounts, only the service's accounts with their IBAN (else account number) are fetched, and
// the bookings and fetched accounts carry the given account's id; without, every account of the
// service is fetched. items and fetched are filled only on success.
QOR::Brelquist::Importresult importBrelquist(QWidget* parent, QList<QOR::BoxItem>& items, QOR::BookingAccounts& fetched,
                                             const QOR::BookingAccounts& given);
