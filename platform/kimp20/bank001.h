#pragma once
#include "kcore20/bookings/bookingaccounts.h"
#include <QString>

class QWidget;

// The bank connections of the active case's books and their turnover from the banking component
// (the cloud account's banking service).
class Bank001
{
public:
    // The books' online bank connections (OnlineArt 64), optionally only the one with that IBAN or
    // card number; answers how many were added to accounts.
    static int findOnlineBankverbindungen(QOR::BookingAccounts& accounts, const QString& iban, const QString& kartennummer);
    // Fetches the turnover of every online bank connection into the books' turnover table
    // (eurUmsatz), leaving out what is there already. message tells the outcome in German (empty
    // when the user cancelled the login); answers false when nothing could be fetched or written.
    static bool getAllPelmaraUmsaetze(QWidget* parent, QString& message);
};
