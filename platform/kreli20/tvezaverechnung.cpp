// The income-tax computation of a case: inputs read from the case, the 2020 rules in a
// simplified form (allowances, caps, reasonable burden, tax credits) and the refund.
#include "tvezave.h"
#include "vezaveberechnungstatic.h"
#include "kcore20/data/datenbase.h"
#include "kcore20/data/eurotype.h"
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {
// Limits of 2020 in euro.
const double kArbeitnehmerPauschbetrag = 1000;
const double kVersorgungsPauschbetrag = 102;
const double kSonderausgabenPauschbetrag = 36;
const double kAltersvorsorgeHoechstbetrag = 25046;
const double kUebrigeVorsorgeHoechstbetrag = 1900;
const double kKinderbetreuungHoechstbetrag = 4000;   // per child, two thirds of the costs
const double kSpendenAnteil = 0.2;                    // of the total of income
const double kParteispendenHoechstbetrag = 1650;      // per person, once for the credit, once deducted
const double kFreigrenzeVeraeusserung = 600;
const double kFreigrenzeLeistungen = 256;
const double kMinijobHoechstbetrag = 510;
const double kDienstleistungHoechstbetrag = 4000;
const double kHandwerkerHoechstbetrag = 1200;
const double kKirchensteuersatz = 0.09;

// The four income types whose income is entered as one profit, with their case element and
// field and the name of their change variable.
struct Einkunftsart
{
    const char* name;
    const char* element;
    const char* feld;
    const char* delta;
};
const Einkunftsart kArten[] = {
    {"LandUndForstwirtschaft", "Lf0001_", "lf1_Gewinn", "delta_Ausgaben"},
    {"Gewerbebetrieb", "Ge0001_", "ge1_Gewinn", "delta_Ausgaben"},
    {"SelbstaendigeArbeit", "Fb0001_", "fb1_Gewinn", "delta_Ausgaben"},
    {"VermietungUndVerpachtung", "Vv0001_", "", "delta_AusgabenBebauteGrundstuecke"},
};

QString idx(const char* name, int person) { return QStringLiteral("%1[%2]").arg(QLatin1String(name)).arg(person); }
QString personPfad(const QString& area, int person) { return area + (person == 1 ? QStringLiteral("_[F]") : QStringLiteral("_[M]")); }

double euroAt(DatenBase* e, const QString& field)
{
    if (!e)
        return 0;
    const DatenTyp v = e->getValue(field);
    return v.isEmpty() ? 0.0 : v.toDouble();
}

// Looks without creating: reading the case never changes it.
DatenBase* look(DatenBase* fall, const QString& path) { return fall->GetDB(path, false, false, true); }

double sumNamed(DatenBase* area, const QString& name, const QString& field, const QString& minus = QString())
{
    double sum = 0;
    if (!area)
        return 0;
    for (DatenBase* e : area->childrenNamed(name))
        sum += euroAt(e, field) - (minus.isEmpty() ? 0.0 : euroAt(e, minus));
    return sum;
}

// Reasonable burden of § 33 (3) EStG, stage by stage.
double zumutbareBelastung(double gde, bool splitting, int kinder)
{
    static const double grenzen[] = {15340, 51130};
    double saetze[3];
    if (kinder >= 3)
        saetze[0] = 1, saetze[1] = 1, saetze[2] = 2;
    else if (kinder >= 1)
        saetze[0] = 2, saetze[1] = 3, saetze[2] = 4;
    else if (splitting)
        saetze[0] = 4, saetze[1] = 5, saetze[2] = 6;
    else
        saetze[0] = 5, saetze[1] = 6, saetze[2] = 7;
    if (gde <= 0)
        return 0;
    double result = 0, unten = 0;
    for (int i = 0; i < 3; ++i) {
        const double oben = i < 2 ? grenzen[i] : gde;
        const double teil = std::min(gde, oben) - unten;
        if (teil > 0)
            result += teil * saetze[i] / 100;
        unten = oben;
        if (gde <= oben)
            break;
    }
    return std::floor(result);
}

double cent(double euro) { return std::round(euro * 100) / 100; }
} // namespace

double TVezave::wert(const QString& name) const { return get(name).toDouble(); }

double TVezave::delta(const QString& name) const { return m_grunddaten.getDeltamodus() ? get(name).toDouble() : 0.0; }

void TVezave::setzeEuro(const QString& name, double euro) { set(name, DatenTyp(EuroType::fromCent(qRound64(euro * 100)))); }

void TVezave::leseNebenwerte(DatenBase* ea, int p)
{
    // Foreign income: the table of single amounts and the further amounts of Anlage AUS.
    DatenBase* aus = ea ? ea->GetDB(QStringLiteral("Aus0001_"), false, false, true) : nullptr;
    const QString ausl = idx("AuslaendischeEinkuenfte", p);
    const QList<DatenBase*> tabelle = aus ? aus->childrenNamed(QStringLiteral("Aus0002_")) : QList<DatenBase*>();
    set(ausl + QStringLiteral(".Anzahl"), DatenTyp(tabelle.size()));
    for (int i = 0; i < tabelle.size(); ++i)
        setzeEuro(QStringLiteral("%1.Tabelle[%2]").arg(ausl).arg(i), euroAt(tabelle.at(i), QStringLiteral("aus2_Einkuenfte")));
    setzeEuro(ausl + QStringLiteral(".Hinzurechnungsbetrag"), euroAt(aus, QStringLiteral("aus1_Hinzurechnungsbetrag")));
    setzeEuro(ausl + QStringLiteral(".Investmentertraege"), euroAt(aus, QStringLiteral("aus1_Investmentertraege")));
    setzeEuro(ausl + QStringLiteral(".Progressionsvorbehalt"), euroAt(aus, QStringLiteral("aus1_Progressionsvorbehalt")));
    setzeEuro(ausl + QStringLiteral(".NichtDeutscheEinkuenfte"), euroAt(aus, QStringLiteral("aus1_NichtDeutscheEinkuenfte")));
    setzeEuro(ausl + QStringLiteral(".SummeNichtDeutscheEinkuenfte"), euroAt(aus, QStringLiteral("aus1_SummeNichtDeutscheEinkuenfte")));
    setzeEuro(idx("NichtselbstaendigeArbeit", p) + QStringLiteral(".ArbeitslohnFremdwaehrung"),
              euroAt(aus, QStringLiteral("aus1_ArbeitslohnFremdwaehrung")));
    // Members of parliament: their pay and their pension (Anlage SO of the person).
    DatenBase* soe = ea ? ea->GetDB(QStringLiteral("Soe0001_"), false, false, true) : nullptr;
    const QString so = idx("SonstigeEinkuenfte", p);
    setzeEuro(so + QStringLiteral(".Abgeordnetenbezuege"), euroAt(soe, QStringLiteral("soe1_Abgeordnetenbezuege")));
    setzeEuro(so + QStringLiteral(".Abgeordnetenversorgung"), euroAt(soe, QStringLiteral("soe1_Abgeordnetenversorgung")));
    // Rental properties one by one.
    const QString vv = idx("VermietungUndVerpachtung", p);
    const QList<DatenBase*> objekte = ea ? ea->childrenNamed(QStringLiteral("Vv0001_")) : QList<DatenBase*>();
    set(vv + QStringLiteral(".Anzahl"), DatenTyp(objekte.size()));
    for (int i = 0; i < objekte.size(); ++i) {
        const QString o = QStringLiteral("%1.Objekt[%2]").arg(vv).arg(i);
        setzeEuro(o + QStringLiteral(".Einnahmen"), euroAt(objekte.at(i), QStringLiteral("vv1_Mieteinnahmen")));
        setzeEuro(o + QStringLiteral(".Werbungskosten"), euroAt(objekte.at(i), QStringLiteral("vv1_Werbungskosten")));
    }
}

void TVezave::LeseFalldaten(DatenBase* fall)
{
    if (!fall)
        return;
    DatenBase* aa1 = look(fall, QStringLiteral("Aa_[M]\\Aa0001_"));
    DatenBase* aa6 = look(fall, QStringLiteral("Aa_[M]\\Aa0006_"));
    const int familienstand = aa1 ? aa1->getValue(QStringLiteral("aa1_Familienstand")).toInt() : 0;
    const bool spouse = aa6 && !aa6->IstLeer();
    const bool verheiratet = (familienstand == 1 || familienstand == 5) && spouse;
    int art = aa1 ? aa1->getValue(QStringLiteral("aa1_Veranlagungsart")).toInt() : 0;
    if (!verheiratet)
        art = GRV;
    else if (art != BV && art != GV)
        art = ZV;
    DatenBase* kinder = look(fall, QStringLiteral("Ki_[M]"));
    m_grunddaten.setVerheiratet(verheiratet);
    m_grunddaten.setVeranlagungsart(art);
    m_grunddaten.setKinder(kinder ? kinder->childrenNamed(QStringLiteral("Ki0001_")).size() : 0);
    m_grunddaten.setFalldaten(true);
    m_veranlagungsart = art;
    m_personen = verheiratet ? 3 : 1;

    for (int p = 0; p < 2; ++p) {
        const bool counted = p == 0 || verheiratet;
        DatenBase* ea = counted ? look(fall, personPfad(QStringLiteral("Ea"), p)) : nullptr;
        DatenBase* lohn = ea ? ea->GetDB(QStringLiteral("Ea0001_"), false, false, true) : nullptr;
        const QString karte = idx("Lohnvezavekarte", p);
        setzeEuro(karte + QStringLiteral(".Bruttolohn"), euroAt(lohn, QStringLiteral("ea1_Bruttoarbeitslohn")));
        setzeEuro(karte + QStringLiteral(".Lohnsteuer"), euroAt(lohn, QStringLiteral("ea1_Lohnsteuer")));
        setzeEuro(karte + QStringLiteral(".Solidaritaetszuschlag"), euroAt(lohn, QStringLiteral("ea1_Solidaritaetszuschlag")));
        setzeEuro(karte + QStringLiteral(".Kirchensteuer"), euroAt(lohn, QStringLiteral("ea1_Kirchensteuer")));
        const QString na = idx("NichtselbstaendigeArbeit", p);
        setzeEuro(na + QStringLiteral(".Werbungskosten.Erfasst"), euroAt(lohn, QStringLiteral("ea1_Werbungskosten")));
        setzeEuro(na + QStringLiteral(".Werbungskosten.VersorgungsbezuegeErfasst"),
                  euroAt(lohn, QStringLiteral("ea1_WerbungskostenVersorgungsbezuege")));
        for (const Einkunftsart& a : kArten) {
            double gewinn = 0;
            if (*a.feld)
                gewinn = sumNamed(ea, QLatin1String(a.element), QLatin1String(a.feld));
            else   // rentals: every object's rents less its expenses
                gewinn = sumNamed(ea, QLatin1String(a.element), QStringLiteral("vv1_Mieteinnahmen"), QStringLiteral("vv1_Werbungskosten"));
            setzeEuro(idx(a.name, p) + QStringLiteral(".Erfasst"), gewinn);
        }
        const QString so = idx("SonstigeEinkuenfte", p);
        setzeEuro(so + QStringLiteral(".Veraeusserungsgeschaefte.Erfasst"), sumNamed(ea, QStringLiteral("Spe0001_"), QStringLiteral("spe1_Gewinn")));
        setzeEuro(so + QStringLiteral(".Leistungen.Erfasst"), sumNamed(ea, QStringLiteral("Le0001_"), QStringLiteral("le1_Betrag")));
        leseNebenwerte(ea, p);
        DatenBase* person = p == 0 ? aa1 : aa6;
        const QString kiField = p == 0 ? QStringLiteral("aa1_Kirchensteuerpflichtig") : QStringLiteral("aa6_Kirchensteuerpflichtig");
        m_grunddaten.setKirchensteuerpflichtig(p, counted && ((person && person->getValue(kiField).toBool())
                                                              || euroAt(lohn, QStringLiteral("ea1_Kirchensteuer")) > 0));
    }
    DatenBase* so = look(fall, QStringLiteral("So_[M]"));
    DatenBase* so1 = so ? so->GetDB(QStringLiteral("So0001_"), false, false, true) : nullptr;
    setzeEuro(QStringLiteral("Sonderausgaben.Erfasst.Altersvorsorge"), euroAt(so1, QStringLiteral("so1_Vorsorgeaufwendungen")));
    setzeEuro(QStringLiteral("Sonderausgaben.Erfasst.UebrigeVersicherungen"), euroAt(so1, QStringLiteral("so1_UebrigeVersicherungsbeitraege")));
    setzeEuro(QStringLiteral("Sonderausgaben.Erfasst.Kirchensteuer"), euroAt(so1, QStringLiteral("so1_Kirchensteuer")));
    setzeEuro(QStringLiteral("Sonderausgaben.Erfasst.Spenden"), euroAt(so1, QStringLiteral("so1_Spenden")));
    setzeEuro(QStringLiteral("Sonderausgaben.Erfasst.Parteispenden"), euroAt(so1, QStringLiteral("so1_Parteispenden")));
    setzeEuro(QStringLiteral("Sonderausgaben.Erfasst.Kinderbetreuung"), sumNamed(so, QStringLiteral("Sa0019_"), QStringLiteral("sa19_Kosten")));
    DatenBase* ab = look(fall, QStringLiteral("Ab_[M]"));
    setzeEuro(QStringLiteral("AussergewoehnlicheBelastungen.Erfasst"), sumNamed(ab, QStringLiteral("Ab0023_"), QStringLiteral("ab23_Kosten")));
    setzeEuro(QStringLiteral("Par35a.Erfasst.Dienstleister"), sumNamed(so, QStringLiteral("Sa0017_"), QStringLiteral("sa17_Kosten")));
    setzeEuro(QStringLiteral("Par35a.Erfasst.Handwerker"), sumNamed(so, QStringLiteral("Sa0017_"), QStringLiteral("sa17_Handwerkerkosten")));
    setzeEuro(QStringLiteral("Par35a.Erfasst.Minijobs"), sumNamed(so, QStringLiteral("Sa0017_"), QStringLiteral("sa17_Minijobkosten")));

    // Every change variable exists (0) so that the slider always finds it.
    static const char* const deltas[] = {
        "Sonderausgaben.delta_BeguenstigteAltersvorsorgeaufwendungen", "Sonderausgaben.delta_UebrigeVersicherungsbeitraege",
        "Sonderausgaben.Aktuell.delta_KinderbetreuungskostenPar10Nr5_Aufwand", "Sonderausgaben.Aktuell.Spenden.delta_Vezavebeguenstigt",
        "Sonderausgaben.Aktuell.Spenden.delta_Partei", "AussergewoehnlicheBelastungen.Aktuell.delta_mitZumutbareEigenbelastung",
        "Par35a.delta_AufwendungenMinijobsAufwand", "Par35a.delta_AufwendungenDienstleisterAufwand", "Par35a.delta_AufwendungenHandwerkerAufwand"};
    for (const char* d : deltas)
        set(QLatin1String(d), DatenTyp(0.0));
    for (int p = 0; p < 2; ++p) {
        set(idx("Lohnvezavekarte", p) + QStringLiteral(".delta_Bruttolohn"), DatenTyp(0.0));
        set(idx("NichtselbstaendigeArbeit", p) + QStringLiteral(".Werbungskosten.delta_Werbungskosten"), DatenTyp(0.0));
        set(idx("NichtselbstaendigeArbeit", p) + QStringLiteral(".Werbungskosten.delta_WerbungskostenVersorgungsbezuege"), DatenTyp(0.0));
        for (const Einkunftsart& a : kArten)
            set(idx(a.name, p) + QLatin1Char('.') + QLatin1String(a.delta), DatenTyp(0.0));
        set(idx("SonstigeEinkuenfte", p) + QStringLiteral(".Veraeusserungsgeschaefte.delta_ZuBevezaven"), DatenTyp(0.0));
        set(idx("SonstigeEinkuenfte", p) + QStringLiteral(".Leistungen.delta_ZuBevezaven"), DatenTyp(0.0));
    }

    // A married couple's variants: joint (0), separate (1, 2) and special assessment (3, 4).
    for (int i = 0; i < VariantCount; ++i)
        setVariante(i, nullptr);
    if (verheiratet) {
        struct V { int index, mask, art; };
        const V vs[] = {{0, 3, ZV}, {1, 1, GV}, {2, 2, GV}, {3, 1, BV}, {4, 2, BV}};
        for (const V& v : vs) {
            auto* t = new TVezave(m_year);
            *t = *this;
            t->m_personen = v.mask;
            t->m_veranlagungsart = v.art;
            t->m_grunddaten.setVeranlagungsart(v.art);
            setVariante(v.index, t);
        }
    }
}

namespace {
struct Ergebnis
{
    double summeEinkuenfte = 0, sonderausgaben = 0, agb = 0, zvE = 0, tarif = 0, p34g = 0, p35a = 0;
    double est = 0, solz = 0, kist = 0, gezahlt = 0;
    double lst = 0, solzGezahlt = 0, kistGezahlt = 0;   // withheld
    double festgesetzt() const { return est + solz + kist; }
};
} // namespace

void TVezave::Vezaveberechnung()
{
    for (TVezave* v : MultiVezavePtr)
        if (v)
            v->Vezaveberechnung();
    if (m_grunddaten.IstLeer()) {
        if (const Variable* zvE = find(QStringLiteral("zvE"))) {
            const bool splitting = m_veranlagungsart == ZV;
            const qint64 income = static_cast<qint64>(zvE->value().toDouble());
            const qint64 est = QOR::VezaveberechnungStatic::einkommensteuer2020(income, splitting);
            set(QStringLiteral("ESt"), DatenTyp(EuroType::fromCent(est * 100)));
            set(QStringLiteral("SolZ"),
                DatenTyp(EuroType::fromCent(QOR::VezaveberechnungStatic::solidaritaetszuschlag2020Cent(est, splitting))));
        }
        return;
    }
    berechneAusEingaben();
}

void TVezave::berechneAusEingaben()
{
    const bool verheiratet = m_grunddaten.IstVerheiratet();
    const int kinder = m_grunddaten.getKinder();

    // Amounts of the persons (written for both, counted for those of the mask).
    double summe[2] = {0, 0};
    for (int p = 0; p < 2; ++p) {
        const QString karte = idx("Lohnvezavekarte", p), na = idx("NichtselbstaendigeArbeit", p);
        const double brutto = wert(karte + QStringLiteral(".Bruttolohn")) + delta(karte + QStringLiteral(".delta_Bruttolohn"));
        const double wk = wert(na + QStringLiteral(".Werbungskosten.Erfasst")) + delta(na + QStringLiteral(".Werbungskosten.delta_Werbungskosten"));
        const double wkv = wert(na + QStringLiteral(".Werbungskosten.VersorgungsbezuegeErfasst"))
                           + delta(na + QStringLiteral(".Werbungskosten.delta_WerbungskostenVersorgungsbezuege"));
        // The allowance never makes wage income negative; higher real expenses may.
        const double ean = brutto > 0 ? (wk > kArbeitnehmerPauschbetrag ? brutto - wk : std::max(0.0, brutto - kArbeitnehmerPauschbetrag)) : -wk;
        setzeEuro(na + QStringLiteral(".Bruttoarbeitslohn"), brutto);
        setzeEuro(na + QStringLiteral(".SummeWerbungskosten"), wk);
        setzeEuro(na + QStringLiteral(".Werbungskosten.WerbungskostenVersorgungsbezuege"), wkv);
        setzeEuro(na + QStringLiteral(".Einkuenfte"), ean);
        double s = ean;
        for (const Einkunftsart& a : kArten) {
            const QString n = idx(a.name, p);
            const double e = wert(n + QStringLiteral(".Erfasst")) - delta(n + QLatin1Char('.') + QLatin1String(a.delta));
            setzeEuro(n + QStringLiteral(".Einkuenfte"), e);
            s += e;
        }
        const QString so = idx("SonstigeEinkuenfte", p);
        const double spe = wert(so + QStringLiteral(".Veraeusserungsgeschaefte.Erfasst")) - delta(so + QStringLiteral(".Veraeusserungsgeschaefte.delta_ZuBevezaven"));
        const double le = wert(so + QStringLiteral(".Leistungen.Erfasst")) - delta(so + QStringLiteral(".Leistungen.delta_ZuBevezaven"));
        setzeEuro(so + QStringLiteral(".Veraeusserungsgeschaefte.ZuBevezaven"), spe);
        setzeEuro(so + QStringLiteral(".Leistungen.ZuBevezaven"), le);
        // Exemption limits: below them nothing is taxed; losses are not set off here.
        s += spe >= kFreigrenzeVeraeusserung ? spe : 0;
        s += le >= kFreigrenzeLeistungen ? le : 0;
        summe[p] = s;
        setzeEuro(idx("Person", p) + QStringLiteral(".SummeEinkuenfte"), s);
    }

    const double av = wert(QStringLiteral("Sonderausgaben.Erfasst.Altersvorsorge")) + delta(QStringLiteral("Sonderausgaben.delta_BeguenstigteAltersvorsorgeaufwendungen"));
    const double ub = wert(QStringLiteral("Sonderausgaben.Erfasst.UebrigeVersicherungen")) + delta(QStringLiteral("Sonderausgaben.delta_UebrigeVersicherungsbeitraege"));
    const double kbk = wert(QStringLiteral("Sonderausgaben.Erfasst.Kinderbetreuung")) + delta(QStringLiteral("Sonderausgaben.Aktuell.delta_KinderbetreuungskostenPar10Nr5_Aufwand"));
    const double sp = wert(QStringLiteral("Sonderausgaben.Erfasst.Spenden")) + delta(QStringLiteral("Sonderausgaben.Aktuell.Spenden.delta_Vezavebeguenstigt"));
    const double pa = wert(QStringLiteral("Sonderausgaben.Erfasst.Parteispenden")) + delta(QStringLiteral("Sonderausgaben.Aktuell.Spenden.delta_Partei"));
    const double kist = wert(QStringLiteral("Sonderausgaben.Erfasst.Kirchensteuer"));
    const double ab = wert(QStringLiteral("AussergewoehnlicheBelastungen.Erfasst")) + delta(QStringLiteral("AussergewoehnlicheBelastungen.Aktuell.delta_mitZumutbareEigenbelastung"));
    const double mj = wert(QStringLiteral("Par35a.Erfasst.Minijobs")) + delta(QStringLiteral("Par35a.delta_AufwendungenMinijobsAufwand"));
    const double dl = wert(QStringLiteral("Par35a.Erfasst.Dienstleister")) + delta(QStringLiteral("Par35a.delta_AufwendungenDienstleisterAufwand"));
    const double hw = wert(QStringLiteral("Par35a.Erfasst.Handwerker")) + delta(QStringLiteral("Par35a.delta_AufwendungenHandwerkerAufwand"));
    setzeEuro(QStringLiteral("Sonderausgaben.Aktuell.BeguenstigteAltersvorsorgeaufwendungen"), av);
    setzeEuro(QStringLiteral("Sonderausgaben.Aktuell.UebrigeVersicherungsbeitraege"), ub);
    setzeEuro(QStringLiteral("Sonderausgaben.Aktuell.KinderbetreuungskostenPar10Nr5_Aufwand"), kbk);
    setzeEuro(QStringLiteral("Sonderausgaben.Aktuell.Spenden.Vezavebeguenstigt"), sp);
    setzeEuro(QStringLiteral("Sonderausgaben.Aktuell.Spenden.Partei"), pa);
    setzeEuro(QStringLiteral("AussergewoehnlicheBelastungen.Aktuell.ZwischensummeMitZumutbarerEigenbelastung"), ab);
    setzeEuro(QStringLiteral("Par35a.AufwendungenMiniJobsSumme"), mj);
    setzeEuro(QStringLiteral("Par35a.AufwendungenPflegeUndDienstleisterSumme"), dl);
    setzeEuro(QStringLiteral("Par35a.AufwendungenHandwerkerSumme"), hw);

    // One computation over the persons of mask: joint (splitting) or for one person alone.
    auto rechne = [&](int mask, bool splitting) {
        Ergebnis r;
        const int n = (mask & 1 ? 1 : 0) + (mask & 2 ? 1 : 0);
        // The case-wide amounts are shared half and half when one spouse is assessed alone.
        const double f = verheiratet && mask != 3 ? 0.5 : 1.0;
        for (int p = 0; p < 2; ++p)
            if (mask & (1 << p)) {
                r.summeEinkuenfte += summe[p];
                const QString karte = idx("Lohnvezavekarte", p);
                r.lst += wert(karte + QStringLiteral(".Lohnsteuer"));
                r.solzGezahlt += wert(karte + QStringLiteral(".Solidaritaetszuschlag"));
                r.kistGezahlt += wert(karte + QStringLiteral(".Kirchensteuer"));
            }
        const double gde = r.summeEinkuenfte;
        double sa = std::min(av * f, kAltersvorsorgeHoechstbetrag * n) + std::min(ub * f, kUebrigeVorsorgeHoechstbetrag * n)
                    + (kinder > 0 ? std::min(kbk * f * 2 / 3, kKinderbetreuungHoechstbetrag * kinder * f) : 0.0)
                    + std::min(sp * f, std::max(0.0, kSpendenAnteil * gde))
                    + std::min(std::max(0.0, pa * f - kParteispendenHoechstbetrag * n), kParteispendenHoechstbetrag * n) + kist * f;
        r.sonderausgaben = std::max(sa, kSonderausgabenPauschbetrag * n);
        r.agb = std::max(0.0, ab * f - zumutbareBelastung(gde, splitting, kinder));
        r.zvE = std::floor(std::max(0.0, gde - r.sonderausgaben - r.agb));
        r.tarif = static_cast<double>(QOR::VezaveberechnungStatic::einkommensteuer2020(static_cast<qint64>(r.zvE), splitting));
        r.p34g = 0.5 * std::min(pa * f, kParteispendenHoechstbetrag * n);
        r.p35a = std::min(0.2 * mj * f, kMinijobHoechstbetrag) + std::min(0.2 * dl * f, kDienstleistungHoechstbetrag)
                 + std::min(0.2 * hw * f, kHandwerkerHoechstbetrag);
        r.est = std::floor(std::max(0.0, r.tarif - r.p34g - r.p35a));
        r.solz = QOR::VezaveberechnungStatic::solidaritaetszuschlag2020Cent(static_cast<qint64>(r.est), splitting) / 100.0;
        int pflichtig = 0;
        for (int p = 0; p < 2; ++p)
            if (mask & (1 << p) && m_grunddaten.IstKirchensteuerpflichtig(p))
                ++pflichtig;
        r.kist = cent(r.est * kKirchensteuersatz * pflichtig / std::max(1, n));
        r.gezahlt = r.lst + r.solzGezahlt + r.kistGezahlt;
        return r;
    };

    Ergebnis r;
    if (m_personen == 3 && m_veranlagungsart != ZV) {
        // Separate or special assessment of both: the sum of the two computations.
        const Ergebnis a = rechne(1, false), b = rechne(2, false);
        r.summeEinkuenfte = a.summeEinkuenfte + b.summeEinkuenfte;
        r.sonderausgaben = a.sonderausgaben + b.sonderausgaben;
        r.agb = a.agb + b.agb;
        r.zvE = a.zvE + b.zvE;
        r.tarif = a.tarif + b.tarif;
        r.p34g = a.p34g + b.p34g;
        r.p35a = a.p35a + b.p35a;
        r.est = a.est + b.est;
        r.solz = a.solz + b.solz;
        r.kist = a.kist + b.kist;
        r.gezahlt = a.gezahlt + b.gezahlt;
        r.lst = a.lst + b.lst;
        r.solzGezahlt = a.solzGezahlt + b.solzGezahlt;
        r.kistGezahlt = a.kistGezahlt + b.kistGezahlt;
    } else {
        r = rechne(m_personen, m_veranlagungsart == ZV);
    }
    const bool splitting = m_veranlagungsart == ZV;
    setzeEuro(QStringLiteral("SummeEinkuenfte"), r.summeEinkuenfte);
    setzeEuro(QStringLiteral("GesamtbetragEinkuenfte"), r.summeEinkuenfte);
    setzeEuro(QStringLiteral("Sonderausgaben"), r.sonderausgaben);
    setzeEuro(QStringLiteral("AussergewoehnlicheBelastungen.Aktuell.ZumutbareBelastung"),
              zumutbareBelastung(r.summeEinkuenfte, splitting, kinder));
    setzeEuro(QStringLiteral("AussergewoehnlicheBelastungen"), r.agb);
    setzeEuro(QStringLiteral("Einkommen"), r.summeEinkuenfte - r.sonderausgaben - r.agb);
    setzeEuro(QStringLiteral("zvE"), r.zvE);
    setzeEuro(QStringLiteral("TariflicheESt"), r.tarif);
    setzeEuro(QStringLiteral("Par34g.Steuerermaessigung"), r.p34g);
    setzeEuro(QStringLiteral("Par35a.Steuerermaessigung"), r.p35a);
    setzeEuro(QStringLiteral("ESt"), r.est);
    setzeEuro(QStringLiteral("SolZ"), r.solz);
    setzeEuro(QStringLiteral("KiSt"), r.kist);
    setzeEuro(QStringLiteral("Summe.Festgesetzt"), r.festgesetzt());
    setzeEuro(QStringLiteral("Summe.Gezahlt"), r.gezahlt);
    setzeEuro(QStringLiteral("ZahlungErstattungAbschlusszahlung"), r.gezahlt - r.festgesetzt());
    setzeEuro(QStringLiteral("Ergebnis.ESt"), r.lst - r.est);
    setzeEuro(QStringLiteral("Ergebnis.SolZ"), r.solzGezahlt - r.solz);
    setzeEuro(QStringLiteral("Ergebnis.KiSt"), r.kistGezahlt - r.kist);
}

unsigned long TVezave::get_delta_Schwellwert(int kind, int person, double& schwelle1, double& schwelle2)
{
    schwelle1 = schwelle2 = 0;
    const int n = m_personen == 3 ? 2 : 1;
    // A person the computation does not count: nothing changes.
    if ((person == 0 || person == 1) && !(m_personen & (1 << person)))
        return 16;
    const int p = person == 1 ? 1 : 0;
    switch (kind) {
    case 0: return 0;   // gross wage: every euro counts
    case 1:             // expenses count above the employee allowance
        schwelle1 = wert(idx("Lohnvezavekarte", p) + QStringLiteral(".Bruttolohn")) > 0 ? kArbeitnehmerPauschbetrag : 0;
        return 1;
    case 2:             // no pensions are entered: the allowance of pensions is never passed
        schwelle1 = kVersorgungsPauschbetrag;
        return 16;
    case 3: schwelle2 = kFreigrenzeLeistungen; return 4;
    case 4: schwelle2 = kFreigrenzeVeraeusserung; return 4;
    case 30: case 31: case 32: case 33: return 4;
    case 11: schwelle2 = kAltersvorsorgeHoechstbetrag * n; return 2;
    case 12: schwelle2 = kUebrigeVorsorgeHoechstbetrag * n; return 2;
    case 41:
        if (m_grunddaten.getKinder() <= 0)
            return 16;
        schwelle2 = kKinderbetreuungHoechstbetrag * 1.5 * m_grunddaten.getKinder();
        return 2;
    case 9: schwelle2 = std::max(0.0, kSpendenAnteil * wert(QStringLiteral("GesamtbetragEinkuenfte"))); return 2;
    case 7: schwelle2 = 2 * kParteispendenHoechstbetrag * n; return 2;
    case 13: schwelle1 = wert(QStringLiteral("AussergewoehnlicheBelastungen.Aktuell.ZumutbareBelastung")); return 1;
    case 52: schwelle2 = kMinijobHoechstbetrag * 5; return 2;
    case 50: schwelle2 = kDienstleistungHoechstbetrag * 5; return 2;
    case 51: schwelle2 = kHandwerkerHoechstbetrag * 5; return 2;
    default: return 16;
    }
}
