#include "eurgewinn.h"
#include "kcore20/data/eurotype.h"
#include <QHash>
#include <QLocale>
#include <QSet>

namespace EurGewinn {

namespace {

// One table per year; a new year is a new table.
const Jahreswert kTabelle2019[] = {
    {Wert::GwgGrenze, 80000, "2018-01-01", "§ 6 Abs. 2 Satz 1 EStG"},
    {Wert::SammelpostenUntergrenze, 25000, "2018-01-01", "§ 6 Abs. 2a Satz 1 EStG"},
    {Wert::SammelpostenObergrenze, 100000, "2010-01-01", "§ 6 Abs. 2a Satz 1 EStG"},
    {Wert::SammelpostenJahre, 5, "2008-01-01", "§ 6 Abs. 2a Satz 2 EStG"},
    {Wert::GeschenkGrenze, 3500, "2004-01-01", "§ 4 Abs. 5 Satz 1 Nr. 1 Satz 2 EStG"},
    {Wert::BewirtungAbziehbarProzent, 70, "2004-01-01", "§ 4 Abs. 5 Satz 1 Nr. 2 EStG"},
    {Wert::KleinunternehmerVorjahr, 1750000, "2003-01-01", "§ 19 Abs. 1 Satz 1 UStG"},
    {Wert::KleinunternehmerLaufend, 5000000, "2003-01-01", "§ 19 Abs. 1 Satz 1 UStG"},
};
const Jahreswert kTabelle2020[] = {
    {Wert::GwgGrenze, 80000, "2018-01-01", "§ 6 Abs. 2 Satz 1 EStG"},
    {Wert::SammelpostenUntergrenze, 25000, "2018-01-01", "§ 6 Abs. 2a Satz 1 EStG"},
    {Wert::SammelpostenObergrenze, 100000, "2010-01-01", "§ 6 Abs. 2a Satz 1 EStG"},
    {Wert::SammelpostenJahre, 5, "2008-01-01", "§ 6 Abs. 2a Satz 2 EStG"},
    {Wert::GeschenkGrenze, 3500, "2004-01-01", "§ 4 Abs. 5 Satz 1 Nr. 1 Satz 2 EStG"},
    {Wert::BewirtungAbziehbarProzent, 70, "2004-01-01", "§ 4 Abs. 5 Satz 1 Nr. 2 EStG"},
    {Wert::KleinunternehmerVorjahr, 2200000, "2020-01-01", "§ 19 Abs. 1 Satz 1 UStG"},
    {Wert::KleinunternehmerLaufend, 5000000, "2003-01-01", "§ 19 Abs. 1 Satz 1 UStG"},
    // Second Corona Tax Relief Act: declining balance for movable assets of 2020 and 2021.
    {Wert::DegressivFaktorZehntel, 25, "2020-01-01", "§ 7 Abs. 2 Satz 2 EStG"},
    {Wert::DegressivHoechstProzent, 25, "2020-01-01", "§ 7 Abs. 2 Satz 2 EStG"},
    {Wert::DegressivAnschaffungAb, 20200101, "2020-01-01", "§ 7 Abs. 2 Satz 1 EStG"},
    {Wert::DegressivAnschaffungBis, 20211231, "2020-01-01", "§ 7 Abs. 2 Satz 1 EStG"},
};

struct GewinnJahr
{
    int jahr;
    const Jahreswert* werte;
    int anzahl;
};
const GewinnJahr kGewinnJahre[] = {{2019, kTabelle2019, int(sizeof kTabelle2019 / sizeof kTabelle2019[0])},
                       {2020, kTabelle2020, int(sizeof kTabelle2020 / sizeof kTabelle2020[0])}};

const Jahreswert* findeJahreswert(int jahr, Wert w)
{
    for (const GewinnJahr& j : kGewinnJahre)
        if (j.jahr == jahr)
            for (int i = 0; i < j.anzahl; ++i)
                if (j.werte[i].wert == w)
                    return &j.werte[i];
    return nullptr;
}

// a * b / c, halves away from zero; c > 0.
qint64 gewinnAnteil(qint64 a, qint64 b, qint64 c)
{
    const __int128 p = __int128(a) * b;
    const __int128 q = (p < 0 ? -p : p) * 2 + c;
    const __int128 r = q / (2 * __int128(c));
    return qint64(p < 0 ? -r : r);
}

QString gewinnEuro(qint64 cents) { return EuroType::fromCent(cents).getText() + QStringLiteral(" €"); }

const char* const kGewinnZufluss = "§ 4 Abs. 3 Satz 1, § 11 Abs. 1 EStG";
const char* const kGewinnAbfluss = "§ 4 Abs. 3 Satz 1, § 11 Abs. 2 EStG";
} // namespace

QVector<int> jahre()
{
    QVector<int> out;
    for (const GewinnJahr& j : kGewinnJahre)
        out << j.jahr;
    return out;
}

bool wert(int jahr, Wert w, qint64* betrag, QString* fundstelle)
{
    const Jahreswert* v = findeJahreswert(jahr, w);
    if (!v)
        return false;
    if (betrag)
        *betrag = v->betrag;
    if (fundstelle)
        *fundstelle = QString::fromUtf8(v->fundstelle);
    return true;
}

bool istGeldkonto(Kontoart art) { return art == Kontoart::Bank || art == Kontoart::Kasse; }
bool istPrivatkonto(Kontoart art) { return art == Kontoart::Privatentnahme || art == Kontoart::Privateinlage; }

bool istErfolgswirksam(Kontoart art)
{
    switch (art) {
    case Kontoart::Einnahme:
    case Kontoart::Ausgabe:
    case Kontoart::Anlage:
    case Kontoart::UStZahlung:
    case Kontoart::Vorsteuer:
    case Kontoart::Umsatzsteuer:
    case Kontoart::Geschenk:
    case Kontoart::Bewirtung:
    case Kontoart::Gewerbesteuer:
        return true;
    default:
        return false;
    }
}

bool istEinnahmeseite(Kontoart art) { return art == Kontoart::Einnahme || art == Kontoart::Umsatzsteuer; }

qint64 steuerAusBrutto(qint64 brutto, int satz) { return satz <= 0 ? 0 : gewinnAnteil(brutto, satz, 10000 + satz); }

bool addiere(qint64& a, qint64 b)
{
    qint64 r = 0;
    if (__builtin_add_overflow(a, b, &r))
        return false;
    a = r;
    return true;
}

const QVector<Zeile>& zeilen()
{
    static const QVector<Zeile> z{
        {111, "Betriebseinnahmen als umsatzsteuerlicher Kleinunternehmer", Zeile::Einnahme},
        {112, "Umsatzsteuerpflichtige Betriebseinnahmen", Zeile::Einnahme},
        {103, "Umsatzsteuerfreie, nicht umsatzsteuerbare Betriebseinnahmen", Zeile::Einnahme},
        {140, "Vereinnahmte Umsatzsteuer sowie Umsatzsteuer auf unentgeltliche Wertabgaben", Zeile::Einnahme},
        {141, "Vom Finanzamt erstattete und ggf. verrechnete Umsatzsteuer", Zeile::Einnahme},
        {102, "Veräußerung oder Entnahme von Anlagevermögen", Zeile::Einnahme},
        {106, "Private Kfz-Nutzung", Zeile::Einnahme},
        {108, "Sonstige Sach-, Nutzungs- und Leistungsentnahmen", Zeile::Einnahme},
        {159, "Summe Betriebseinnahmen", Zeile::Ergebnis},
        {100, "Waren, Rohstoffe und Hilfsstoffe einschließlich der Nebenkosten", Zeile::Ausgabe},
        {110, "Bezogene Fremdleistungen", Zeile::Ausgabe},
        {120, "Ausgaben für eigenes Personal", Zeile::Ausgabe},
        {136, "AfA auf unbewegliche Wirtschaftsgüter", Zeile::Ausgabe},
        {131, "AfA auf immaterielle Wirtschaftsgüter", Zeile::Ausgabe},
        {130, "AfA auf bewegliche Wirtschaftsgüter", Zeile::Ausgabe},
        {132, "Aufwendungen für geringwertige Wirtschaftsgüter nach § 6 Abs. 2 EStG", Zeile::Ausgabe},
        {137, "Auflösung Sammelposten nach § 6 Abs. 2a EStG", Zeile::Ausgabe},
        {135, "Restbuchwert der ausgeschiedenen Anlagegüter", Zeile::Ausgabe},
        {150, "Miete/Pacht für Geschäftsräume und betrieblich genutzte Grundstücke", Zeile::Ausgabe},
        {151, "Sonstige Aufwendungen für betrieblich genutzte Grundstücke", Zeile::Ausgabe},
        {280, "Aufwendungen für Telekommunikation", Zeile::Ausgabe},
        {221, "Übernachtungs- und Reisenebenkosten bei Geschäftsreisen", Zeile::Ausgabe},
        {281, "Fortbildungskosten", Zeile::Ausgabe},
        {194, "Kosten für Rechts- und Steuerberatung, Buchführung", Zeile::Ausgabe},
        {222, "Miete/Leasing für bewegliche Wirtschaftsgüter (ohne Kraftfahrzeuge)", Zeile::Ausgabe},
        {223, "Beiträge, Gebühren, Abgaben und Versicherungen (ohne solche für Gebäude und Kraftfahrzeuge)", Zeile::Ausgabe},
        {234, "Übrige Schuldzinsen", Zeile::Ausgabe},
        {185, "Gezahlte Vorsteuerbeträge", Zeile::Ausgabe},
        {186, "An das Finanzamt gezahlte und ggf. verrechnete Umsatzsteuer", Zeile::Ausgabe},
        {183, "Übrige unbeschränkt abziehbare Betriebsausgaben", Zeile::Ausgabe},
        {174, "Geschenke (abziehbar)", Zeile::Ausgabe},
        {164, "Geschenke (nicht abziehbar)", Zeile::NichtAbziehbar},
        {175, "Bewirtungsaufwendungen (abziehbar)", Zeile::Ausgabe},
        {165, "Bewirtungsaufwendungen (nicht abziehbar)", Zeile::NichtAbziehbar},
        {171, "Verpflegungsmehraufwendungen", Zeile::Ausgabe},
        {168, "Sonstige beschränkt abziehbare Betriebsausgaben (nicht abziehbar): Gewerbesteuer", Zeile::NichtAbziehbar},
        {144, "Leasingkosten für Kraftfahrzeuge", Zeile::Ausgabe},
        {145, "Steuern, Versicherungen und Maut für Kraftfahrzeuge", Zeile::Ausgabe},
        {146, "Sonstige tatsächliche Kraftfahrzeugkosten (ohne AfA und Zinsen)", Zeile::Ausgabe},
        {199, "Summe Betriebsausgaben", Zeile::Ergebnis},
        {219, "Steuerpflichtiger Gewinn/Verlust", Zeile::Ergebnis},
        {122, "Entnahmen einschließlich Sach-, Leistungs- und Nutzungsentnahmen", Zeile::Nachrichtlich},
        {123, "Einlagen einschließlich Sach-, Leistungs- und Nutzungseinlagen", Zeile::Nachrichtlich},
    };
    return z;
}

QString zeilenText(int kennzahl)
{
    for (const Zeile& z : zeilen())
        if (z.kennzahl == kennzahl)
            return QString::fromUtf8(z.text);
    return QString();
}

namespace {
Zeile::Art gewinnArtDerKennzahl(int kennzahl)
{
    for (const Zeile& z : zeilen())
        if (z.kennzahl == kennzahl)
            return z.art;
    return Zeile::Nachrichtlich;
}

class GewinnRechner
{
public:
    GewinnRechner(const Eingaben& e, Blatt& b) : m_e(e), m_b(b) {}

    void lauf()
    {
        m_b.jahr = m_e.jahr;
        qint64 v = 0;
        if (!wert(m_e.jahr, Wert::GwgGrenze, &v)) {
            m_b.fehler << QStringLiteral("Für das Jahr %1 kennt das Programm die Gewinnermittlung nicht.").arg(m_e.jahr);
            return;
        }
        wert(m_e.jahr, Wert::GwgGrenze, &m_gwg);
        wert(m_e.jahr, Wert::SammelpostenUntergrenze, &m_poolVon);
        wert(m_e.jahr, Wert::SammelpostenObergrenze, &m_poolBis);
        wert(m_e.jahr, Wert::SammelpostenJahre, &m_poolJahre);
        wert(m_e.jahr, Wert::GeschenkGrenze, &m_geschenk);
        wert(m_e.jahr, Wert::BewirtungAbziehbarProzent, &m_bewirtung);
        m_b.schritte.reserve(m_e.posten.size() * 2 + m_e.anlagen.size());
        for (const Posten& p : m_e.posten)
            posten(p);
        geschenke();
        anlagen();
        summen();
        m_b.ok = m_b.fehler.isEmpty();
    }

private:
    void add(int kz, int konto, qint64 betrag, const QString& text, const QString& fundstelle, qint64 buchung = 0, int satz = 0)
    {
        if (betrag == 0)
            return;
        if (!addiere(m_b.kennzahlen[kz], betrag)) {
            zuGross();
            return;
        }
        m_b.schritte << Schritt{kz, konto, buchung, satz, betrag, text, fundstelle};
    }
    void zuGross()
    {
        const QString t = QStringLiteral("Die Beträge der Buchhaltung sind zu groß, um sie zusammenzurechnen.");
        if (!m_b.fehler.contains(t))
            m_b.fehler << t;
    }

    qint64 steuer(const Posten& p, bool vorsteuer) const
    {
        if (m_e.kleinunternehmer || p.satz <= 0 || p.vorsteuerSchluessel != vorsteuer)
            return 0;
        return steuerAusBrutto(p.betrag, p.satz);
    }

    static QString buchung(const Posten& p) { return QStringLiteral("Buchung %1").arg(p.buchung); }

    void posten(const Posten& p)
    {
        const QString text;   // a booking's steps are named by its number
        static const QString zufluss = QString::fromUtf8(kGewinnZufluss);
        static const QString abfluss = QString::fromUtf8(kGewinnAbfluss);
        switch (p.art) {
        case Kontoart::Einnahme: {
            const qint64 ust = steuer(p, false);
            int kz = p.kennzahl;
            if (m_e.kleinunternehmer) {
                if (kz == 0 || kz == 112 || kz == 103)
                    kz = 111;
            } else if (kz == 0 || kz == 111) {
                kz = ust != 0 ? 112 : 103;
            }
            add(kz, p.konto, p.betrag - ust, text, zufluss, p.buchung);
            add(140, p.konto, ust, text, QStringLiteral("§ 4 Abs. 3 EStG, § 12 Abs. 1 UStG"), p.buchung, p.satz);
            return;
        }
        case Kontoart::Umsatzsteuer:
            add(140, p.konto, p.betrag, text, zufluss, p.buchung, p.satz);
            return;
        case Kontoart::Ausgabe: {
            const qint64 vst = steuer(p, true);
            add(p.kennzahl != 0 ? p.kennzahl : 183, p.konto, p.betrag - vst, text, abfluss, p.buchung);
            add(185, p.konto, vst, text, QStringLiteral("§ 4 Abs. 3 EStG, § 15 Abs. 1 UStG"), p.buchung, p.satz);
            return;
        }
        case Kontoart::Vorsteuer:
            if (m_e.kleinunternehmer)
                add(183, p.konto, p.betrag, text, QStringLiteral("§ 19 Abs. 1 Satz 4 UStG: keine abziehbare Vorsteuer"), p.buchung);
            else
                add(185, p.konto, p.betrag, text, QStringLiteral("§ 4 Abs. 3 EStG, § 15 Abs. 1 UStG"), p.buchung, p.satz);
            return;
        case Kontoart::UStZahlung:
            if (p.betrag >= 0)
                add(186, p.konto, p.betrag, text, abfluss, p.buchung);
            else
                add(141, p.konto, -p.betrag, text, zufluss, p.buchung);
            return;
        case Kontoart::Gewerbesteuer:
            add(168, p.konto, p.betrag, text, QStringLiteral("§ 4 Abs. 5b EStG: keine Betriebsausgabe"), p.buchung);
            return;
        case Kontoart::Bewirtung: {
            const qint64 vst = steuer(p, true);
            const qint64 basis = p.betrag - vst;
            const qint64 abziehbar = gewinnAnteil(basis, m_bewirtung, 100);
            add(175, p.konto, abziehbar, text, QStringLiteral("§ 4 Abs. 5 Satz 1 Nr. 2 EStG: %1 %").arg(m_bewirtung), p.buchung);
            add(165, p.konto, basis - abziehbar, text, QStringLiteral("§ 4 Abs. 5 Satz 1 Nr. 2 EStG: %1 % nicht abziehbar").arg(100 - m_bewirtung), p.buchung);
            add(185, p.konto, vst, text, QStringLiteral("§ 15 Abs. 1a Satz 2 UStG"), p.buchung, p.satz);
            return;
        }
        case Kontoart::Geschenk:
            m_geschenke[p.empfaenger.trimmed().toCaseFolded()] << &p;
            return;
        case Kontoart::Anlage: {
            const qint64 vst = steuer(p, true);
            add(185, p.konto, vst, text, QStringLiteral("§ 4 Abs. 3 EStG, § 15 Abs. 1 UStG"), p.buchung, p.satz);
            if (p.anlage == 0) {
                m_b.fehler << QStringLiteral("%1: Die Zahlung auf das Anlagekonto %2 hat keinen Eintrag im Anlagenverzeichnis.")
                                  .arg(buchung(p))
                                  .arg(p.konto);
                return;
            }
            if (!addiere(m_aktiviert[p.anlage], p.betrag - vst))
                zuGross();
            m_buchungDerAnlage.insert(p.anlage, p.buchung);
            return;
        }
        default:
            m_b.fehler << QStringLiteral("%1: Das Konto %2 ist kein Erfolgskonto.").arg(buchung(p)).arg(p.konto);
            return;
        }
    }

    void geschenke()
    {
        for (auto it = m_geschenke.cbegin(); it != m_geschenke.cend(); ++it) {
            qint64 summe = 0;
            for (const Posten* p : it.value())
                if (!addiere(summe, p->betrag - steuer(*p, true)))
                    zuGross();
            const QString name = it.value().first()->empfaenger.trimmed();
            const bool ohneName = it.key().isEmpty();
            const bool abziehbar = !ohneName && summe <= m_geschenk;
            if (ohneName)
                m_b.hinweise << QStringLiteral("Geschenke ohne Empfänger sind nicht abziehbar (§ 4 Abs. 7 EStG).");
            const QString text;
            const QString grund = ohneName ? QStringLiteral("§ 4 Abs. 7 EStG: ohne Empfänger")
                                  : abziehbar
                                      ? QStringLiteral("§ 4 Abs. 5 Satz 1 Nr. 1 EStG: %1 an %2 im Jahr").arg(gewinnEuro(summe), name)
                                      : QStringLiteral("§ 4 Abs. 5 Satz 1 Nr. 1 EStG: %1 an %2 im Jahr, mehr als %3")
                                            .arg(gewinnEuro(summe), name, gewinnEuro(m_geschenk));
            for (const Posten* p : it.value()) {
                if (abziehbar) {
                    const qint64 vst = steuer(*p, true);
                    add(174, p->konto, p->betrag - vst, text, grund, p->buchung);
                    add(185, p->konto, vst, text, QStringLiteral("§ 15 Abs. 1 UStG"), p->buchung, p->satz);
                } else {
                    // Input tax on a gift that is not deductible is not deductible either (§ 15 Abs. 1a
                    // UStG, § 12 Nr. 3 EStG): the gross amount is the non-deductible part.
                    add(164, p->konto, p->betrag, text, grund, p->buchung);
                }
            }
        }
    }

    // Months of use from the acquisition month through the given month (both counted).
    static int monate(const QDate& von, int jahr, int monat)
    {
        const int m = (jahr - von.year()) * 12 + monat - von.month() + 1;
        return m < 0 ? 0 : m;
    }

    static qint64 kumuliert(const Anlage& a, int m)
    {
        const qint64 gesamt = qint64(a.nutzungsdauer) * 12;
        return m >= gesamt ? a.kosten : gewinnAnteil(a.kosten, m, gesamt);
    }

    bool pruefe(const Anlage& a)
    {
        const QString name = QStringLiteral("Anlage „%1“").arg(a.bezeichnung);
        if (!a.anschaffung.isValid()) {
            m_b.fehler << name + QStringLiteral(": Das Anschaffungsdatum fehlt.");
            return false;
        }
        if (a.kosten <= 0 || a.kosten > MaxBetrag) {
            m_b.fehler << name + QStringLiteral(": Die Anschaffungskosten müssen größer als 0 sein.");
            return false;
        }
        if (a.abgang.isValid() && a.abgang < a.anschaffung) {
            m_b.fehler << name + QStringLiteral(": Das Abgangsdatum liegt vor der Anschaffung.");
            return false;
        }
        switch (a.art) {
        case Abschreibung::Linear:
            if (a.nutzungsdauer < 1 || a.nutzungsdauer > 100) {
                m_b.fehler << name + QStringLiteral(": Die Nutzungsdauer muss zwischen 1 und 100 Jahren liegen.");
                return false;
            }
            return true;
        case Abschreibung::Gwg:
            if (a.kosten > m_gwg) {
                m_b.fehler << name + QStringLiteral(": Ein geringwertiges Wirtschaftsgut darf höchstens %1 kosten (%2).")
                                         .arg(gewinnEuro(m_gwg), QStringLiteral("§ 6 Abs. 2 EStG"));
                return false;
            }
            return true;
        case Abschreibung::Degressiv: {
            qint64 ab = 0, bis = 0;
            const int tag = a.anschaffung.year() * 10000 + a.anschaffung.month() * 100 + a.anschaffung.day();
            if (!wert(m_e.jahr, Wert::DegressivAnschaffungAb, &ab) || !wert(m_e.jahr, Wert::DegressivAnschaffungBis, &bis) || tag < ab
                || tag > bis || (a.kennzahl != 0 && a.kennzahl != 130)) {
                m_b.fehler << name + QStringLiteral(": Degressiv abgeschrieben werden nur bewegliche Wirtschaftsgüter, die 2020 oder 2021 "
                                                    "angeschafft wurden (§ 7 Abs. 2 EStG).");
                return false;
            }
            if (a.nutzungsdauer < 1 || a.nutzungsdauer > 100) {
                m_b.fehler << name + QStringLiteral(": Die Nutzungsdauer muss zwischen 1 und 100 Jahren liegen.");
                return false;
            }
            return true;
        }
        case Abschreibung::Sammelposten:
            if (a.kosten <= m_poolVon || a.kosten > m_poolBis) {
                m_b.fehler << name + QStringLiteral(": In den Sammelposten gehören nur Wirtschaftsgüter über %1 bis %2 (%3).")
                                         .arg(gewinnEuro(m_poolVon), gewinnEuro(m_poolBis), QStringLiteral("§ 6 Abs. 2a EStG"));
                return false;
            }
            return true;
        }
        return true;
    }

    void anlagen()
    {
        const int jahr = m_e.jahr;
        // The pool is chosen for all acquisitions of a year alike (§ 6 Abs. 2a Satz 5 EStG).
        QSet<int> poolJahre;
        for (const Anlage& a : m_e.anlagen)
            if (a.art == Abschreibung::Sammelposten && a.anschaffung.isValid())
                poolJahre.insert(a.anschaffung.year());
        QMap<int, qint64> pools;
        for (const Anlage& a : m_e.anlagen) {
            if (!pruefe(a))
                continue;
            const int y0 = a.anschaffung.year();
            if (y0 > jahr || (a.abgang.isValid() && a.abgang.year() < jahr && (a.art == Abschreibung::Linear || a.art == Abschreibung::Degressiv)))
                continue;
            if (poolJahre.contains(y0) && a.art != Abschreibung::Sammelposten && a.kosten > m_poolVon && a.kosten <= m_poolBis) {
                m_b.fehler << QStringLiteral("Anlage „%1“: Im Jahr %2 werden die Wirtschaftsgüter über %3 bis %4 im Sammelposten "
                                             "geführt; das gilt für alle Anschaffungen des Jahres (§ 6 Abs. 2a Satz 5 EStG).")
                                  .arg(a.bezeichnung)
                                  .arg(y0)
                                  .arg(gewinnEuro(m_poolVon), gewinnEuro(m_poolBis));
                continue;
            }
            if (y0 == jahr && m_aktiviert.contains(a.id) && m_aktiviert.value(a.id) != a.kosten) {
                m_b.fehler << QStringLiteral("Anlage „%1“: Die Anschaffungskosten %2 weichen von der Zahlung der Buchung %3 (%4) ab.")
                                  .arg(a.bezeichnung, gewinnEuro(a.kosten))
                                  .arg(m_buchungDerAnlage.value(a.id))
                                  .arg(gewinnEuro(m_aktiviert.value(a.id)));
                continue;
            }
            AnlagenZeile z;
            z.anlage = a;
            const QString text = QStringLiteral("Anlage „%1“").arg(a.bezeichnung);
            switch (a.art) {
            case Abschreibung::Gwg:
                if (y0 < jahr)
                    continue;   // written off in full in the year of acquisition
                z.zugang = a.kosten;
                z.abschreibung = a.kosten;
                add(132, a.konto, a.kosten, text, QStringLiteral("§ 6 Abs. 2 EStG"));
                break;
            case Abschreibung::Sammelposten: {
                const int k = jahr - y0 + 1;
                if (k > m_poolJahre)
                    continue;
                if (!addiere(pools[y0], a.kosten))
                    zuGross();
                const qint64 vorher = gewinnAnteil(a.kosten, k - 1, m_poolJahre);
                const qint64 bis = gewinnAnteil(a.kosten, k, m_poolJahre);
                z.zugang = y0 == jahr ? a.kosten : 0;
                z.buchwertBeginn = y0 == jahr ? 0 : a.kosten - vorher;
                z.abschreibung = bis - vorher;
                z.buchwertEnde = a.kosten - bis;
                break;
            }
            case Abschreibung::Degressiv: {
                const bool abgangImJahr = a.abgang.isValid() && a.abgang.year() == jahr;
                // The book value year by year from the acquisition: each year the rate on the
                // book value (in the first one by its months), or linear over the months left
                // once that is more.
                qint64 faktor = 25, hoechst = 25;
                wert(jahr, Wert::DegressivFaktorZehntel, &faktor);
                wert(jahr, Wert::DegressivHoechstProzent, &hoechst);
                // The rate as a fraction: factor / (10 · useful life), at most the highest percentage.
                qint64 zaehler = faktor, nenner = 10 * qint64(a.nutzungsdauer);
                if (zaehler * 100 > hoechst * nenner) {
                    zaehler = hoechst;
                    nenner = 100;
                }
                const int gesamt = a.nutzungsdauer * 12;
                qint64 buchwert = a.kosten, afa = 0;
                int genutzt = 0;
                bool linear = false;
                QString grund;
                for (int y = y0; y <= jahr; ++y) {
                    const int ende = (y == jahr && abgangImJahr) ? a.abgang.month() : 12;
                    const int monateImJahr = qMax(0, qMin(monate(a.anschaffung, y, ende) - genutzt, gesamt - genutzt));
                    const qint64 degressiv = gewinnAnteil(buchwert, zaehler * monateImJahr, nenner * 12);
                    const int rest = gesamt - genutzt;
                    const qint64 gerade = rest > 0 ? gewinnAnteil(buchwert, monateImJahr, rest) : buchwert;
                    linear = linear || gerade > degressiv;
                    afa = qMin(buchwert, linear ? gerade : degressiv);
                    if (y == jahr) {
                        z.buchwertBeginn = y0 == jahr ? 0 : buchwert;
                        grund = linear ? QStringLiteral("§ 7 Abs. 3 EStG: linear über die restlichen %1 Monate, %2 Monate").arg(rest).arg(monateImJahr)
                                       : QStringLiteral("§ 7 Abs. 2 EStG: %1 % vom Buchwert, %2 von 12 Monaten")
                                             .arg(QLocale(QLocale::German).toString(double(zaehler) * 100.0 / double(nenner), 'f', 2))
                                             .arg(monateImJahr);
                    }
                    buchwert -= afa;
                    genutzt += monateImJahr;
                }
                z.zugang = y0 == jahr ? a.kosten : 0;
                z.abschreibung = afa;
                add(a.kennzahl != 0 ? a.kennzahl : 130, a.konto, afa, text, grund);
                if (abgangImJahr) {
                    z.restbuchwertAbgang = buchwert;
                    add(135, a.konto, buchwert, text, QStringLiteral("§ 4 Abs. 3 Satz 4 EStG"));
                } else {
                    z.buchwertEnde = buchwert;
                }
                break;
            }
            case Abschreibung::Linear: {
                const bool abgangImJahr = a.abgang.isValid() && a.abgang.year() == jahr;
                const int vorher = monate(a.anschaffung, jahr - 1, 12);
                const int bis = abgangImJahr ? monate(a.anschaffung, jahr, a.abgang.month()) : monate(a.anschaffung, jahr, 12);
                const qint64 kumVorher = kumuliert(a, vorher);
                const qint64 kumBis = kumuliert(a, bis);
                z.zugang = y0 == jahr ? a.kosten : 0;
                z.buchwertBeginn = y0 == jahr ? 0 : a.kosten - kumVorher;
                z.abschreibung = kumBis - kumVorher;
                add(a.kennzahl != 0 ? a.kennzahl : 130, a.konto, z.abschreibung, text,
                    QStringLiteral("§ 7 Abs. 1 EStG: %1 Jahre, %2 von %3 Monaten").arg(a.nutzungsdauer).arg(bis - vorher).arg(12));
                if (abgangImJahr) {
                    z.restbuchwertAbgang = a.kosten - kumBis;
                    add(135, a.konto, z.restbuchwertAbgang, text, QStringLiteral("§ 4 Abs. 3 Satz 4 EStG"));
                } else {
                    z.buchwertEnde = a.kosten - kumBis;
                }
                break;
            }
            }
            m_b.anlagen << z;
        }
        for (auto it = pools.cbegin(); it != pools.cend(); ++it) {
            const int k = jahr - it.key() + 1;
            const qint64 betrag = gewinnAnteil(it.value(), k, m_poolJahre) - gewinnAnteil(it.value(), k - 1, m_poolJahre);
            add(137, 0, betrag, QStringLiteral("Sammelposten %1").arg(it.key()),
                QStringLiteral("§ 6 Abs. 2a Satz 2 EStG: ein Fünftel im %1. Jahr").arg(k));
        }
    }

    void summen()
    {
        qint64 ein = 0, aus = 0;
        for (auto it = m_b.kennzahlen.cbegin(); it != m_b.kennzahlen.cend(); ++it) {
            const Zeile::Art art = gewinnArtDerKennzahl(it.key());
            if ((art == Zeile::Einnahme && !addiere(ein, it.value())) || (art == Zeile::Ausgabe && !addiere(aus, it.value())))
                zuGross();
        }
        qint64 gewinn = ein;
        if (__builtin_sub_overflow(ein, aus, &gewinn))
            zuGross();
        m_b.einnahmen = ein;
        m_b.ausgaben = aus;
        m_b.gewinn = gewinn;
        m_b.kennzahlen[159] = ein;
        m_b.kennzahlen[199] = aus;
        m_b.kennzahlen[219] = gewinn;
        if (m_e.entnahmen != 0)
            m_b.kennzahlen[122] = m_e.entnahmen;
        if (m_e.einlagen != 0)
            m_b.kennzahlen[123] = m_e.einlagen;
    }

    const Eingaben& m_e;
    Blatt& m_b;
    qint64 m_gwg = 0, m_poolVon = 0, m_poolBis = 0, m_poolJahre = 5, m_geschenk = 0, m_bewirtung = 70;
    QMap<QString, QVector<const Posten*>> m_geschenke;
    QHash<int, qint64> m_aktiviert;
    QHash<int, qint64> m_buchungDerAnlage;
};
} // namespace

Blatt berechne(const Eingaben& e)
{
    Blatt b;
    GewinnRechner(e, b).lauf();
    return b;
}

} // namespace EurGewinn
