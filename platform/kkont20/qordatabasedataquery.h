#pragma once
#include "kcore20/data/eurotype.h"
#include <QString>
#include <QVector>

class QSqlDatabase;

namespace QOR {

// One EÜR category of the chart of accounts with its active accounts and their balances
// (debit positive; null for an account without bookings).
struct KategorieMitKonten
{
    struct Konto
    {
        unsigned int nummer = 0;
        QString bezeichnung;
        EuroType betrag;
    };
    unsigned int kategorie = 0;
    QString bezeichnung;
    QVector<Konto> konten;
};

// Name look-ups in the accounts database.
class QorDatabaseDataQuery
{
public:
    explicit QorDatabaseDataQuery(QSqlDatabase* db) : m_db(db) {}
    // Name of an EÜR category (table eurKategorien); empty when unknown.
    QString getKategorieBezeichnung(unsigned long kategorie) const;
    // Name of a tax key (table eurVezaveschluessel); withRate appends the rate ("19 %").
    QString getVezaveschluesselBezeichnung(unsigned long schluessel, bool withRate) const;

    // Every category with an active account, by number, each with its active accounts by number
    // and their amounts in the profit by the law of the books' year (positive: lowers the profit;
    // VAT and write-offs on the accounts that carry their lines, non-deductible parts left out;
    // null for no amount); appended to list. False when the database cannot be read.
    bool getKategorienListe(QVector<KategorieMitKonten>& list) const;

private:
    QSqlDatabase* m_db;
};

} // namespace QOR
