#include "kkont20/eurstammuebernahme.h"
#include "kbae20/ad0031_.h"
#include "kcore20/data/datenbase.h"
#include "kcore20/data/eurotype.h"
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace {
QString einstellung(QSqlDatabase& books, const QString& key)
{
    QSqlQuery q(books);
    q.prepare(QStringLiteral("SELECT Wert FROM eurEinstellungen WHERE Schluessel = ?"));
    q.addBindValue(key);
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

int bundeslandDerBuecher(QSqlDatabase& books)
{
    QSqlQuery q(books);
    return q.exec(QStringLiteral("SELECT Bundesland FROM eurStammdaten WHERE ID = 1")) && q.next() ? q.value(0).toInt() : 0;
}

// Writes the value where the field is empty; true when it wrote.
bool fuelle(DatenBase* e, const char* feld, const DatenTyp& wert)
{
    if (!e || !e->getValue(QLatin1String(feld)).isEmpty())
        return false;
    e->setValue(QLatin1String(feld), wert);
    return true;
}

int steuernummer(QSqlDatabase& books, DatenBase* fall)
{
    const QString stnr = einstellung(books, QStringLiteral("Steuernummer")).trimmed();
    const int land = bundeslandDerBuecher(books);
    DatenBase* ad = fall->GetDB(QStringLiteral("Ad_[M]\\Ad0031_"));
    if (!ad)
        return 0;
    // The state first: the tax number is read in its form.
    int n = land >= 1 && land <= 16 && fuelle(ad, Ad0031_::Bundesland, DatenTyp(land)) ? 1 : 0;
    if (!stnr.isEmpty() && fuelle(ad, Ad0031_::StNr, DatenTyp(stnr))) {
        ++n;
        if (auto* a = dynamic_cast<Ad0031_*>(ad))
            a->updateFromStNrFaNr();
    }
    return n;
}

// The books' settings were written by the set-up; books set up before it asked hold none of them.
bool gesetzt(QSqlDatabase& books, const QString& key) { return !einstellung(books, key).isEmpty(); }
} // namespace

namespace EurStammUebernahme {

int inVoranmeldungen(QSqlDatabase& books, DatenBase* fall)
{
    if (!fall)
        return 0;
    int n = steuernummer(books, fall);
    DatenBase* va1 = fall->GetDB(QStringLiteral("Va_[M]\\Va0001_"));
    const bool klein = einstellung(books, QStringLiteral("Umsatzbesteuerung")) == QLatin1String("klein");
    const bool monatlich = einstellung(books, QStringLiteral("Voranmeldungszeitraum")) == QLatin1String("monat");
    const bool dauerfrist = einstellung(books, QStringLiteral("Dauerfristverlaengerung")) == QLatin1String("1");
    if (gesetzt(books, QStringLiteral("Umsatzbesteuerung")))
        n += fuelle(va1, "va1_Kleinunternehmer", DatenTyp::fromBool(klein));
    if (gesetzt(books, QStringLiteral("Versteuerung")))
        n += fuelle(va1, "va1_Istversteuerung", DatenTyp::fromBool(einstellung(books, QStringLiteral("Versteuerung")) == QLatin1String("ist")));
    if (gesetzt(books, QStringLiteral("Voranmeldungszeitraum")))
        n += fuelle(va1, "va1_Voranmeldungszeitraum", DatenTyp(monatlich ? 1 : 3));
    if (gesetzt(books, QStringLiteral("Dauerfristverlaengerung")))
        n += fuelle(va1, "va1_Dauerfristverlaengerung", DatenTyp::fromBool(dauerfrist));
    const qint64 vorauszahlungen = einstellung(books, QStringLiteral("VorauszahlungenVorjahr")).toLongLong();
    if (monatlich && dauerfrist && vorauszahlungen > 0)
        n += fuelle(fall->GetDB(QStringLiteral("Va_[M]\\Va0050_")), "va50_VorauszahlungenVorjahr", DatenTyp(EuroType::fromCent(vorauszahlungen)));
    return n;
}

int inUmsatzsteuererklaerung(QSqlDatabase& books, DatenBase* fall)
{
    if (!fall)
        return 0;
    int n = steuernummer(books, fall);
    DatenBase* ust = fall->GetDB(QStringLiteral("Ust_[M]\\Ust0001_"));
    if (gesetzt(books, QStringLiteral("Umsatzbesteuerung")))
        n += fuelle(ust, "ust_Kleinunternehmer", DatenTyp::fromBool(einstellung(books, QStringLiteral("Umsatzbesteuerung")) == QLatin1String("klein")));
    const QString art = einstellung(books, QStringLiteral("Betriebsart")).trimmed();
    if (!art.isEmpty())
        n += fuelle(ust, "ust_Unternehmen", DatenTyp(art));
    return n;
}

} // namespace EurStammUebernahme
