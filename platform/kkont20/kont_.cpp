#include "kont_.h"
#include "kontoglobal.h"
#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

Stamm001_* Kont_::GetStamm001_Ptr(int)
{
    if (!m_owner || !m_owner->isOpen())
        return nullptr;
    QSqlQuery q(*m_owner->GetDBConnect_Ptr());
    if (!q.exec(QStringLiteral("SELECT UnternehmerName, FirmenName, StrasseNr, PLZ, Ort, Telefonnummer, Bundesland "
                               "FROM eurStammdaten WHERE ID = 1"))
        || !q.next())
        return nullptr;
    m_stamm.unternehmerName = q.value(0).toString();
    m_stamm.firmenName = q.value(1).toString();
    m_stamm.strasseNr = q.value(2).toString();
    m_stamm.plz = q.value(3).toString();
    m_stamm.ort = q.value(4).toString();
    m_stamm.telefonnummer = q.value(5).toString();
    m_stamm.bundesland = q.value(6).toInt();
    return &m_stamm;
}

bool Kont_::setStamm001(const Stamm001_& r)
{
    if (!m_owner || !m_owner->isOpen())
        return false;
    QSqlQuery q(*m_owner->GetDBConnect_Ptr());
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO eurStammdaten (ID, UnternehmerName, FirmenName, StrasseNr, PLZ, "
                             "Ort, Telefonnummer, Bundesland) VALUES (1, ?, ?, ?, ?, ?, ?, ?)"));
    for (const QVariant& v : {QVariant(r.unternehmerName), QVariant(r.firmenName), QVariant(r.strasseNr),
                              QVariant(r.plz), QVariant(r.ort), QVariant(r.telefonnummer), QVariant(r.bundesland)})
        q.addBindValue(v);
    return q.exec();
}

bool Kont_::GetUmsaetzeFuer(int, QMap<unsigned long, rsUStKennziffer>& map, int, int, int)
{
    map.clear();
    if (!m_owner || !m_owner->isOpen())
        return false;
    QSqlQuery q(*m_owner->GetDBConnect_Ptr());
    if (!q.exec(QStringLiteral("SELECT Kennziffer, SUM(Betrag) FROM eurUmsatz GROUP BY Kennziffer ORDER BY Kennziffer")))
        return false;
    bool any = false;
    while (q.next()) {
        any = true;
        const unsigned long number = q.value(0).toULongLong();
        map.insert(number, rsUStKennziffer(number, q.value(1).toLongLong()));
    }
    return any;
}

int Kont_::LoescheKnotenVorjahr()
{
    if (!m_owner || !m_owner->isOpen() || m_owner->getJahr() <= 0)
        return -1;
    QSqlDatabase& db = *m_owner->GetDBConnect_Ptr();
    const QString first = QDate(m_owner->getJahr(), 1, 1).toString(Qt::ISODate);
    if (!db.transaction())
        return -1;
    QSqlQuery count(db);
    count.prepare(QStringLiteral("SELECT COUNT(*) FROM eurVerbucht WHERE Belegdatum < ?"));
    count.addBindValue(first);
    const int removed = count.exec() && count.next() ? count.value(0).toInt() : -1;
    bool ok = removed >= 0;
    for (const char* sql : {"DELETE FROM eurVerbuchtBuchungszeilen WHERE Buchungsnummer IN "
                            "(SELECT Buchungsnummer FROM eurVerbucht WHERE Belegdatum < ?)",
                            "DELETE FROM eurVerbucht WHERE Belegdatum < ?", "DELETE FROM eurUmsatz WHERE Datum < ?"}) {
        if (!ok)
            break;
        QSqlQuery q(db);
        q.prepare(QString::fromLatin1(sql));
        q.addBindValue(first);
        ok = q.exec();
    }
    if (!ok || !db.commit()) {
        db.rollback();
        return -1;
    }
    return removed;
}
