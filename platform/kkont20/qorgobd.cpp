#include "qorgobd.h"
#include "kontofactory.h"
#include "kontoglobal.h"
#include "QorSdkCore/gdpdutext.h"
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace QOR {

namespace {
const QString lockKey = QStringLiteral("FestgeschriebenBis");

QSqlDatabase* dbOrActive(QSqlDatabase* db)
{
    if (db)
        return db;
    KontoGlobal* k = KontoFactory::activeKonto();
    return k && k->isOpen() ? k->GetDBConnect_Ptr() : nullptr;
}
} // namespace

QDate QorGoBD::getFestgeschriebenBis(QSqlDatabase* db)
{
    QSqlDatabase* d = dbOrActive(db);
    if (!d)
        return QDate();
    QSqlQuery q(*d);
    q.prepare(QStringLiteral("SELECT Wert FROM eurEinstellungen WHERE Schluessel = ?"));
    q.addBindValue(lockKey);
    if (q.exec() && q.next())
        return QDate::fromString(q.value(0).toString(), Qt::ISODate);
    return QDate();
}

bool QorGoBD::setFestgeschriebenBis(const QDate& date, QSqlDatabase* db, bool store)
{
    QSqlDatabase* d = dbOrActive(db);
    if (!d || !date.isValid() || !store)
        return false;
    QSqlQuery q(*d);
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO eurEinstellungen (Schluessel, Wert) VALUES (?, ?)"));
    q.addBindValue(lockKey);
    q.addBindValue(date.toString(Qt::ISODate));
    return q.exec();
}

Saldenliste* Saldenliste::instance()
{
    static Saldenliste s;
    return &s;
}

int Saldenliste::getGdpduListe(QString& body)
{
    QSqlDatabase* d = dbOrActive(nullptr);
    if (!d)
        return -1;
    QSqlQuery q(*d);
    q.setForwardOnly(true);
    // One pass over the booking lines: each line debits one side and credits the other.
    const bool ok = q.exec(QStringLiteral(
        "SELECT kp.Nummer, kp.Bezeichnung, kp.Anfangsbestand, COALESCE(s.Soll, 0), COALESCE(s.Haben, 0) "
        "FROM eurKontenplan kp LEFT JOIN ("
        "SELECT Nr, SUM(Soll) AS Soll, SUM(Haben) AS Haben FROM ("
        "SELECT Konto AS Nr, CASE WHEN Haben = 0 THEN Betrag ELSE 0 END AS Soll, "
        "CASE WHEN Haben <> 0 THEN Betrag ELSE 0 END AS Haben FROM eurVerbuchtBuchungszeilen "
        "UNION ALL SELECT Gegenkonto, CASE WHEN Haben <> 0 THEN Betrag ELSE 0 END, "
        "CASE WHEN Haben = 0 THEN Betrag ELSE 0 END FROM eurVerbuchtBuchungszeilen) GROUP BY Nr) s "
        "ON s.Nr = kp.Nummer ORDER BY kp.Nummer"));
    if (!ok)
        return -1;
    // An empty field counts 0; a text that is no whole number is an error, not 0.
    auto cents = [&q](int column, qint64& value) {
        const QVariant v = q.value(column);
        if (v.isNull() || v.toString().trimmed().isEmpty()) {
            value = 0;
            return true;
        }
        bool isNumber = false;
        value = v.toLongLong(&isNumber);
        return isNumber;
    };
    QString rows;
    int count = 0;
    while (q.next()) {
        qint64 opening = 0, debit = 0, credit = 0;
        bool isAccount = false;
        q.value(0).toString().toLongLong(&isAccount);
        if (!isAccount || !cents(2, opening) || !cents(3, debit) || !cents(4, credit))
            return -1;
        if (opening == 0 && debit == 0 && credit == 0)
            continue;
        const qint64 balance = opening + debit - credit;
        ++count;
        rows += q.value(0).toString() + QLatin1Char(';') + GdpduText::quoted(q.value(1).toString()) + QLatin1Char(';')
                + GdpduText::cents(opening > 0 ? opening : 0) + QLatin1Char(';')
                + GdpduText::cents(opening < 0 ? -opening : 0) + QLatin1Char(';') + GdpduText::cents(debit)
                + QLatin1Char(';') + GdpduText::cents(credit) + QLatin1Char(';')
                + GdpduText::cents(balance > 0 ? balance : 0) + QLatin1Char(';')
                + GdpduText::cents(balance < 0 ? -balance : 0) + QLatin1Char('\n');
    }
    if (q.lastError().isValid())
        return -1;
    if (count)
        body = rows;
    return count;
}

} // namespace QOR
