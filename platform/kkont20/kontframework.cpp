#include "kontframework.h"
#include "kontofactory.h"
#include "kontoglobal.h"
#include "kont_.h"
#include "kcore20/zdate.h"
#include "qorservices512/message.h"
#include <QDate>
#include <QMap>
#include <QSqlQuery>
#include <QVariant>

namespace {
QMap<QString, QList<int>>& answers()
{
    static QMap<QString, QList<int>> a;
    return a;
}
} // namespace

QStringList& KontFramework::calls()
{
    static QStringList c;
    return c;
}

void KontFramework::setAnswer(const QString& operation, int answer) { answers()[operation] = {answer}; }
void KontFramework::setAnswers(const QString& operation, const QList<int>& list) { answers()[operation] = list; }

void KontFramework::reset()
{
    calls().clear();
    answers().clear();
}

int KontFramework::run(const QString& operation, const QString& arguments)
{
    calls() << (arguments.isEmpty() ? operation : operation + QLatin1Char(' ') + arguments);
    if (answers().contains(operation) && !answers()[operation].isEmpty()) {
        QList<int>& list = answers()[operation];
        return list.size() > 1 ? list.takeFirst() : list.first();
    }
    QorServices::Message::notAvailable(nullptr);
    return 0;
}

int QOR::QorBuchungenGenerator::regelmaessigBuchen(int kind, int flag)
{
    return regelmaessigBuchen(KontoFactory::activeKonto(), kind, flag);
}

int QOR::QorBuchungenGenerator::regelmaessigBuchen(KontoGlobal* konto, int kind, int)
{
    QSqlDatabase* db = konto ? konto->GetDBConnectKonto_Ptr() : nullptr;
    if (!db)
        return 0;
    const QDate today = zDate::today().toQDate();
    struct Due
    {
        qint64 id;
        QVariant text, account, contra, amount;
        int months;
        QDate next;
        bool remind;
    };
    QList<Due> due;
    QSqlQuery q(*db);
    if (!q.exec(QStringLiteral("SELECT ID, Buchungstext, Konto, Gegenkonto, Betrag, IntervallMonate, NaechsteFaelligkeit, Erinnerung "
                               "FROM eurRegelmaessigeBuchungen")))
        return 0;
    while (q.next()) {
        const QDate next = QDate::fromString(q.value(6).toString(), Qt::ISODate);
        if (next.isValid() && next <= today)
            due.append({q.value(0).toLongLong(), q.value(1), q.value(2), q.value(3), q.value(4), qMax(1, q.value(5).toInt()), next,
                        q.value(7).toInt() != 0});
    }
    if (kind == 1) {
        int reminders = 0;
        for (const Due& d : due)
            reminders += d.remind ? 1 : 0;
        return reminders;
    }
    if (!db->transaction())
        return 0;
    QSqlQuery top(*db);
    qint64 number = top.exec(QStringLiteral("SELECT COALESCE(MAX(Buchungsnummer), 0) FROM eurVerbucht")) && top.next()
                        ? top.value(0).toLongLong() : 0;
    int booked = 0;
    auto fail = [db]() {
        db->rollback();
        return 0;
    };
    for (const Due& d : due) {
        QDate next = d.next;
        while (next <= today) {
            ++number;
            QSqlQuery head(*db);
            head.prepare(QStringLiteral("INSERT INTO eurVerbucht (Buchungsnummer, Belegdatum, Buchungsdatum) VALUES (?, ?, ?)"));
            head.addBindValue(number);
            head.addBindValue(next.toString(Qt::ISODate));
            head.addBindValue(today.toString(Qt::ISODate));
            QSqlQuery line(*db);
            line.prepare(QStringLiteral("INSERT INTO eurVerbuchtBuchungszeilen (Buchungsnummer, Buchungstext, Konto, Gegenkonto, Betrag) "
                                        "VALUES (?, ?, ?, ?, ?)"));
            line.addBindValue(number);
            line.addBindValue(d.text);
            line.addBindValue(d.account);
            line.addBindValue(d.contra);
            line.addBindValue(d.amount);
            if (!head.exec() || !line.exec())
                return fail();
            ++booked;
            next = next.addMonths(d.months);
        }
        QSqlQuery upd(*db);
        upd.prepare(QStringLiteral("UPDATE eurRegelmaessigeBuchungen SET NaechsteFaelligkeit = ? WHERE ID = ?"));
        upd.addBindValue(next.toString(Qt::ISODate));
        upd.addBindValue(d.id);
        if (!upd.exec())
            return fail();
    }
    return db->commit() ? booked : 0;
}

int rs_umsatzUebernahme(int kind, const QString& text, bool flag)
{
    return KontFramework::run(QStringLiteral("rs_umsatzUebernahme"), QStringLiteral("%1 %2 %3").arg(kind).arg(text).arg(flag));
}
int rs_eurJahresabschluss(int code, const QString& text)
{
    return KontFramework::run(QStringLiteral("rs_eurJahresabschluss"), QStringLiteral("%1 %2").arg(code).arg(text).trimmed());
}
int ShowEUEJADialog(QWidget*) { return KontFramework::run(QStringLiteral("ShowEUEJADialog")); }
void qor_eurFestschreibung(QWidget*) { KontFramework::run(QStringLiteral("qor_eurFestschreibung")); }
int rs_rebRechnungenVerbuchenAssi() { return KontFramework::run(QStringLiteral("rs_rebRechnungenVerbuchenAssi")); }
bool rs_uebernahmeFuerMOSSErklaerungGUI() { return KontFramework::run(QStringLiteral("rs_uebernahmeFuerMOSSErklaerungGUI")) != 0; }
int rs_eurSaldoVortragAssi(int kind) { return KontFramework::run(QStringLiteral("rs_eurSaldoVortragAssi"), QString::number(kind)); }
void* rs_getVedoVizaz2(void*, int, int)
{
    KontFramework::calls() << QStringLiteral("rs_getVedoVizaz2");
    return nullptr;
}

int Kont_::UebernahmeUstGst(int command, int kind, bool embedded)
{
    return KontFramework::run(QStringLiteral("UebernahmeUstGst"), QStringLiteral("%1 %2 %3").arg(command).arg(kind).arg(embedded));
}
