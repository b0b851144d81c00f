#pragma once
#include <QString>

class QSqlDatabase;

namespace QOR {

// Name look-ups in the accounts database.
class QorDatabaseDataQuery
{
public:
    explicit QorDatabaseDataQuery(QSqlDatabase* db) : m_db(db) {}
    // Name of an EÜR category (table eurKategorien); empty when unknown.
    QString getKategorieBezeichnung(unsigned long kategorie) const;
    // Name of a tax key (table eurVezaveschluessel); withRate appends the rate ("19 %").
    QString getVezaveschluesselBezeichnung(unsigned long schluessel, bool withRate) const;

private:
    QSqlDatabase* m_db;
};

} // namespace QOR
