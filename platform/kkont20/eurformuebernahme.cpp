#include "eurformuebernahme.h"
#include "kontframework.h"
#include "kbae20/gef_.h"
#include "kbae20/ust_.h"
#include "kcore20/data/datenbase.h"
#include "kcore20/data/eurotype.h"
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace EurFormUebernahme {

QString bemessungsgrundlageFeld(unsigned long kennziffer) { return QStringLiteral("ust_BemGrdlg_%1").arg(kennziffer); }
QString vezaveFeld(unsigned long kennziffer) { return QStringLiteral("ust_Vezave_%1").arg(kennziffer); }

bool umsaetzeJeKennziffer(QSqlDatabase& books, QMap<unsigned long, rsUStKennziffer>& map)
{
    map.clear();
    QSqlQuery q(books);
    if (!q.exec(QStringLiteral("SELECT Kennziffer, SUM(Betrag) FROM eurUmsatz GROUP BY Kennziffer ORDER BY Kennziffer")))
        return false;
    while (q.next()) {
        const unsigned long number = q.value(0).toULongLong();
        map.insert(number, rsUStKennziffer(number, q.value(1).toLongLong()));
    }
    return true;
}

namespace {
DatenBase* eurFormElement(DatenBase* fall, const QString& path, QString* error)
{
    DatenBase* e = fall ? fall->GetDB(path) : nullptr;
    if (!e && error)
        *error = fall ? QStringLiteral("Das Formular kann im Fall nicht angelegt werden.") : QStringLiteral("Es ist kein Fall geöffnet.");
    return e;
}
} // namespace

int inUmsatzvezave(QSqlDatabase& books, DatenBase* fall, QString* error)
{
    QMap<unsigned long, rsUStKennziffer> map;
    if (!umsaetzeJeKennziffer(books, map)) {
        if (error)
            *error = QStringLiteral("Die Umsätze der Buchhaltung können nicht gelesen werden.");
        return -1;
    }
    DatenBase* ust = eurFormElement(fall, Ust_::modulePath(), error);
    if (!ust)
        return -1;
    // A key the books no longer hold must not keep the value of an earlier takeover.
    for (const QString& name : ust->vars().names())
        if (name.startsWith(QLatin1String("ust_BemGrdlg_")) || name.startsWith(QLatin1String("ust_Vezave_")))
            ust->setValue(name, DatenTyp());
    int written = 0;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const unsigned long number = it.key();
        if (number == 0)
            continue;
        const qint64 base = (it.value().amountCents() / 100) * 100;
        ust->setValue(bemessungsgrundlageFeld(number), DatenTyp(EuroType::fromCent(base)));
        ++written;
        const double rate = rsUStKennziffer::vezavesatz(number);
        if (rate > 0) {
            ust->setValue(vezaveFeld(number), DatenTyp(EuroType::fromCent(qRound64(base * rate))));
            ++written;
        }
    }
    return written;
}

namespace {
// The profit of the books' year into one field of the case; refused while a line has no account.
int eurGewinnInFeld(QSqlDatabase& books, int year, DatenBase* fall, const QString& path, const QString& field, QString* error)
{
    qint64 income = 0, expenses = 0;
    int unassigned = 0;
    if (year < 1900) {
        if (error)
            *error = QStringLiteral("Für die Buchhaltung ist kein Buchungsjahr eingetragen.");
        return -1;
    }
    if (!rs_eurJahresergebnis(books, year, &income, &expenses, &unassigned)) {
        if (error)
            *error = QStringLiteral("Die Buchungen der Buchhaltung können nicht gelesen werden.");
        return -1;
    }
    if (unassigned > 0) {
        if (error)
            *error = QStringLiteral("%1 Buchungszeilen des Jahres %2 haben noch kein Konto. Bitte ordnen Sie erst allen "
                                    "Buchungen ihre Konten zu.").arg(unassigned).arg(year);
        return -1;
    }
    DatenBase* e = eurFormElement(fall, path, error);
    if (!e)
        return -1;
    e->setValue(field, DatenTyp(EuroType::fromCent(income - expenses)));
    return 1;
}
} // namespace

int inGewerbevezave(QSqlDatabase& books, int year, DatenBase* fall, QString* error)
{
    return eurGewinnInFeld(books, year, fall, Gst_::modulePath(), gewinnFeld(), error);
}

int inFeststellung(QSqlDatabase& books, int year, DatenBase* fall, QString* error)
{
    return eurGewinnInFeld(books, year, fall, Gef_::elementPath() + QStringLiteral("\\Gef0001_"), feststellungGewinnFeld(), error);
}

} // namespace EurFormUebernahme
