#include "qordatabasedataquery.h"
#include "eurbuecher.h"
#include <QHash>
#include <algorithm>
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
    QSqlQuery year(*m_db);
    const int jahr = year.exec(QStringLiteral("SELECT Wert FROM eurEinstellungen WHERE Schluessel = 'Jahr'")) && year.next()
                         ? year.value(0).toInt() : 0;
    struct Konto
    {
        unsigned int nummer, kategorie;
        QString bezeichnung;
        EurGewinn::Kontoart art;
        int kennzahl, satz;
    };
    QVector<Konto> konten;
    QSqlQuery q(*m_db);
    if (!q.exec(QStringLiteral("SELECT k.Nummer, k.Kategorie, COALESCE(k.Bezeichnung, ''), COALESCE(k.Art, 0), COALESCE(k.Klasse, 0), "
                               "COALESCE(k.EuerKz, 0), COALESCE(s.Satz, 0) FROM eurKontenplan k "
                               "LEFT JOIN eurVezaveschluessel s ON s.Vezaveschluessel = k.Vezaveschluessel "
                               "WHERE k.Aktiv <> 0 ORDER BY k.Kategorie, k.Nummer")))
        return false;
    while (q.next()) {
        const EurGewinn::Kontoart art = EurBuecher::kontoart(q.value(3).toInt(), q.value(4).toInt());
        unsigned int kategorie = q.value(1).toUInt();
        // Charts without categories still show their profit accounts.
        if (kategorie == 0 && EurGewinn::istErfolgswirksam(art))
            kategorie = EurGewinn::istEinnahmeseite(art) ? 4000 : 5000;
        konten << Konto{q.value(0).toUInt(), kategorie, q.value(2).toString(), art, q.value(5).toInt(),
                        int(qRound(q.value(6).toDouble() * 100))};
    }
    // The amounts are the law's: the profit sheet's steps, VAT and write-offs on the accounts that
    // carry their lines; the non-deductible parts do not lower the profit and are left out.
    const EurGewinn::Blatt blatt = EurBuecher::gewinn(*m_db, jahr);
    QHash<unsigned int, int> eigeneKennzahl;
    for (const Konto& k : konten)
        eigeneKennzahl.insert(k.nummer, k.kennzahl);
    // The account that carries a line the booked account does not: the VAT account of the rate,
    // the write-off account of the line.
    auto traeger = [&konten](int kennzahl, int satz, unsigned int fallback) {
        const bool steuer = kennzahl == 140 || kennzahl == 185;
        for (const Konto& k : konten)
            if (k.kennzahl == kennzahl && (!steuer || k.satz == satz))
                return k.nummer;
        return fallback;
    };
    QHash<unsigned int, qint64> betraege;
    for (const EurGewinn::Schritt& s : blatt.schritte) {
        bool einnahme = false;
        bool zaehlt = false;
        for (const EurGewinn::Zeile& z : EurGewinn::zeilen())
            if (z.kennzahl == s.kennzahl) {
                einnahme = z.art == EurGewinn::Zeile::Einnahme;
                zaehlt = einnahme || z.art == EurGewinn::Zeile::Ausgabe;
            }
        if (!zaehlt)
            continue;
        unsigned int nummer = unsigned(s.konto);
        if (s.konto == 0 || eigeneKennzahl.value(nummer, -1) != s.kennzahl)
            nummer = traeger(s.kennzahl, s.satz, nummer);
        qint64& b = betraege[nummer];
        EurGewinn::addiere(b, einnahme ? -s.betrag : s.betrag);
    }
    QSqlQuery names(*m_db);
    QHash<unsigned int, QString> kategorieNamen;
    if (names.exec(QStringLiteral("SELECT Kategorie, COALESCE(Bezeichnung, '') FROM eurKategorien")))
        while (names.next())
            kategorieNamen.insert(names.value(0).toUInt(), names.value(1).toString());
    kategorieNamen.insert(4000, kategorieNamen.value(4000, QStringLiteral("Betriebseinnahmen")));
    kategorieNamen.insert(5000, kategorieNamen.value(5000, QStringLiteral("Betriebsausgaben")));
    std::stable_sort(konten.begin(), konten.end(),
                     [](const Konto& a, const Konto& b) { return a.kategorie != b.kategorie ? a.kategorie < b.kategorie : a.nummer < b.nummer; });
    for (const Konto& k : konten) {
        if (list.isEmpty() || list.last().kategorie != k.kategorie) {
            KategorieMitKonten c;
            c.kategorie = k.kategorie;
            c.bezeichnung = kategorieNamen.value(k.kategorie);
            list << c;
        }
        KategorieMitKonten::Konto konto;
        konto.nummer = k.nummer;
        konto.bezeichnung = k.bezeichnung;
        const auto it = betraege.constFind(k.nummer);
        konto.betrag = it == betraege.constEnd() || it.value() == 0 ? EuroType::null() : EuroType::fromCent(it.value());
        list.last().konten << konto;
    }
    return true;
}

} // namespace QOR
