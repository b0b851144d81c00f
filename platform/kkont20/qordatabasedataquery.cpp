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

} // namespace QOR
