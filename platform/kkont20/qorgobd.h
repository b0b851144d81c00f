#pragma once
#include <QDate>

class QSqlDatabase;

namespace QOR {

// The GoBD lock date: bookings up to and including it can no longer be changed.
class QorGoBD
{
public:
    // With no database the active case's books are meant. Invalid date = no lock.
    static QDate getFestgeschriebenBis(QSqlDatabase* db = nullptr);
    static bool setFestgeschriebenBis(const QDate& date, QSqlDatabase* db = nullptr, bool store = true);
};

// Totals and balances per account of the active case's books.
class Saldenliste
{
public:
    static Saldenliste* instance();
    // Replaces body by one ";"-separated line per account that has an opening balance or bookings:
    // number, name, opening balance debit/credit, booked debit/credit, balance debit/credit.
    // Answers the number of lines; body stays as preset when there are none; -1 (body as
    // preset) when the books cannot be read or an opening balance is no amount in cents.
    int getGdpduListe(QString& body);
};

} // namespace QOR
