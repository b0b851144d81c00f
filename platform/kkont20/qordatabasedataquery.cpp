#include "qordatabasedataquery.h"
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace QOR {

QString QorDatabaseDataQuery::getKategorieBezeichnung(unsigned long kategorie) const
{
    if (!m_db || !m_db->isOpen())
        return QString();
    QSqlQuery q(*m_db);
    q.prepare(QStringLiteral("SELECT Bezeichnung FROM eurKategorien WHERE Kategorie = ?"));
    q.addBindValue(qulonglong(kategorie));
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

QString QorDatabaseDataQuery::getVezaveschluesselBezeichnung(unsigned long schluessel, bool withRate) const
{
    if (!m_db || !m_db->isOpen())
        return QString();
    QSqlQuery q(*m_db);
    q.prepare(QStringLiteral("SELECT Bezeichnung, Satz FROM eurVezaveschluessel WHERE Vezaveschluessel = ?"));
    q.addBindValue(qulonglong(schluessel));
    if (!q.exec() || !q.next())
        return QString();
    QString name = q.value(0).toString();
    if (withRate && !q.value(1).isNull())
        name += QStringLiteral(" (%1 %)").arg(QLocale(QLocale::German).toString(q.value(1).toDouble()));
    return name;
}

bool QorDatabaseDataQuery::getKategorienListe(QVector<KategorieMitKonten>& list) const
{
    if (!m_db || !m_db->isOpen())
        return false;
    QSqlQuery q(*m_db);
    // Balances of the bookings that stand (neither cancelling nor cancelled), debit positive.
    if (!q.exec(QStringLiteral(
            "SELECT k.Kategorie, COALESCE(c.Bezeichnung, ''), k.Nummer, COALESCE(k.Bezeichnung, ''), "
            "(SELECT SUM(CASE WHEN z.Haben <> 0 THEN -z.Betrag ELSE z.Betrag END) FROM eurVerbuchtBuchungszeilen z "
            " JOIN eurVerbucht b ON b.Buchungsnummer = z.Buchungsnummer "
            " WHERE z.Konto = k.Nummer AND b.Storno = 0 AND b.Storniert = 0) "
            "FROM eurKontenplan k LEFT JOIN eurKategorien c ON c.Kategorie = k.Kategorie "
            "WHERE k.Aktiv <> 0 ORDER BY k.Kategorie, k.Nummer")))
        return false;
    while (q.next()) {
        const unsigned int kategorie = q.value(0).toUInt();
        if (list.isEmpty() || list.last().kategorie != kategorie) {
            KategorieMitKonten k;
            k.kategorie = kategorie;
            k.bezeichnung = q.value(1).toString();
            list << k;
        }
        KategorieMitKonten::Konto konto;
        konto.nummer = q.value(2).toUInt();
        konto.bezeichnung = q.value(3).toString();
        konto.betrag = q.value(4).isNull() ? EuroType::null() : EuroType::fromCent(q.value(4).toLongLong());
        list.last().konten << konto;
    }
    return true;
}

} // namespace QOR
