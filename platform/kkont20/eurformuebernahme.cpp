#include "eurformuebernahme.h"
#include "kontframework.h"
#include "eurbuecher.h"
#include "kbae20/gef_.h"
#include "kbae20/ust_.h"
#include "kcore20/data/datenbase.h"
#include "kcore20/data/eurotype.h"
#include "kcore20/text/zdate.h"
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace EurFormUebernahme {

QString eurFeld(int kennzahl) { return QStringLiteral("eur_Kz%1").arg(kennzahl); }

bool umsaetzeJeKennziffer(QSqlDatabase& books, int year, QMap<unsigned long, rsUStKennziffer>& map, QString* error)
{
    map.clear();
    QSqlQuery q(books);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT ID, Kennziffer, typeof(Kennziffer), Betrag, typeof(Betrag), Datum FROM eurUmsatz ORDER BY ID"))) {
        if (error)
            *error = QStringLiteral("Die Umsätze der Buchhaltung können nicht gelesen werden.");
        return false;
    }
    QMap<unsigned long, rsUStKennziffer> out;
    while (q.next()) {
        const QString row = QStringLiteral("Umsatz %1").arg(q.value(0).toLongLong());
        auto refuse = [&](const QString& why) {
            if (error)
                *error = row + QStringLiteral(": ") + why;
            return false;
        };
        if (q.value(2).toString() != QLatin1String("integer") || q.value(1).toLongLong() < 0)
            return refuse(QStringLiteral("Die Kennziffer „%1“ ist ungültig.").arg(q.value(1).toString()));
        const QDate datum = QDate::fromString(q.value(5).toString(), Qt::ISODate);
        if (!datum.isValid())
            return refuse(QStringLiteral("Das Datum „%1“ ist kein gültiges Datum.").arg(q.value(5).toString()));
        // Turnover of another year belongs to that year's statement.
        if (datum.year() != year)
            continue;
        const unsigned long number = q.value(1).toULongLong();
        if (number == 0)
            continue;   // not assigned to a form key yet
        const qint64 cents = q.value(3).toLongLong();
        if (q.value(4).toString() != QLatin1String("integer") || cents < -EurGewinn::MaxBetrag || cents > EurGewinn::MaxBetrag)
            return refuse(QStringLiteral("Der Betrag „%1“ ist kein gültiger Betrag in Cent.").arg(q.value(3).toString()));
        auto it = out.find(number);
        if (it == out.end())
            it = out.insert(number, rsUStKennziffer(number, 0));
        qint64 sum = it->amountCents();
        if (!EurGewinn::addiere(sum, cents))
            return refuse(QStringLiteral("Die Umsätze sind zu groß, um sie zusammenzurechnen."));
        *it = rsUStKennziffer(number, sum);
    }
    map = out;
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

namespace {
// The profit sheet of the books' year; an error text (the case unchanged) when it does not stand.
bool eurBlatt(QSqlDatabase& books, int year, EurGewinn::Blatt& blatt, QString* error)
{
    if (year < 1900) {
        if (error)
            *error = QStringLiteral("Für die Buchhaltung ist kein Buchungsjahr eingetragen.");
        return false;
    }
    blatt = EurBuecher::gewinn(books, year);
    if (!blatt.ok && error)
        *error = blatt.fehler.mid(0, 5).join(QLatin1Char(' '));
    return blatt.ok;
}

// The profit of the books' year into one field of the case.
int eurGewinnInFeld(QSqlDatabase& books, int year, DatenBase* fall, const QString& path, const QString& field, QString* error)
{
    EurGewinn::Blatt blatt;
    if (!eurBlatt(books, year, blatt, error))
        return -1;
    DatenBase* e = eurFormElement(fall, path, error);
    if (!e)
        return -1;
    e->setValue(field, DatenTyp(EuroType::fromCent(blatt.gewinn)));
    return 1;
}
} // namespace

int inEur(QSqlDatabase& books, int year, DatenBase* fall, QString* error)
{
    EurGewinn::Blatt blatt;
    if (!eurBlatt(books, year, blatt, error))
        return -1;
    DatenBase* e = eurFormElement(fall, eurModulePath(), error);
    if (!e)
        return -1;
    // A line the books no longer fill must not keep an earlier takeover's value.
    for (const QString& name : e->vars().names())
        if (name.startsWith(QLatin1String("eur_Kz")))
            e->setValue(name, DatenTyp());
    int written = 0;
    for (const EurGewinn::Zeile& z : EurGewinn::zeilen()) {
        const qint64 betrag = blatt.betrag(z.kennzahl);
        if (betrag == 0 && z.kennzahl != 219)
            continue;
        e->setValue(eurFeld(z.kennzahl), DatenTyp(EuroType::fromCent(betrag)));
        ++written;
    }
    e->setValue(QStringLiteral("eur_Jahr"), DatenTyp(QString::number(year)));
    // The asset list of the year: one row per asset ("Eur_[M]\Eur0002_", then [1], [2] ...), the
    // rows of an earlier takeover go first.
    DatenBase* area = eurFormElement(fall, QStringLiteral("Eur_[M]"), error);
    if (!area)
        return -1;
    for (DatenBase* r : area->childrenNamed(QStringLiteral("Eur0002_")))
        r->release();
    int index = 0;
    for (const EurGewinn::AnlagenZeile& a : blatt.anlagen) {
        DatenBase* r = area->GetDB(index == 0 ? QStringLiteral("Eur0002_") : QStringLiteral("Eur0002_[%1]").arg(index));
        if (!r)
            return -1;
        ++index;
        r->setValue(QStringLiteral("eur2_Bezeichnung"), DatenTyp(a.anlage.bezeichnung));
        r->setValue(QStringLiteral("eur2_Anschaffung"), DatenTyp(zDate(a.anlage.anschaffung)));
        const std::pair<const char*, qint64> betraege[] = {{"eur2_Kosten", a.anlage.kosten},
                                                           {"eur2_BuchwertBeginn", a.buchwertBeginn},
                                                           {"eur2_Zugang", a.zugang},
                                                           {"eur2_Abschreibung", a.abschreibung},
                                                           {"eur2_Abgang", a.restbuchwertAbgang},
                                                           {"eur2_BuchwertEnde", a.buchwertEnde}};
        for (const auto& b : betraege)
            r->setValue(QLatin1String(b.first), DatenTyp(EuroType::fromCent(b.second)));
        ++written;
    }
    return written;
}

int inGewerbevezave(QSqlDatabase& books, int year, DatenBase* fall, QString* error)
{
    return eurGewinnInFeld(books, year, fall, Gst_::modulePath(), gewinnFeld(), error);
}

int inFeststellung(QSqlDatabase& books, int year, DatenBase* fall, QString* error)
{
    return eurGewinnInFeld(books, year, fall, Gef_::elementPath() + QStringLiteral("\\Gef0001_"), feststellungGewinnFeld(), error);
}

} // namespace EurFormUebernahme
