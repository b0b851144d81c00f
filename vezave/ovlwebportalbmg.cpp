// The association's membership-fee base: selected income items of the member and, for a married
// couple, of the partner, from a fresh income-tax computation, the persons' form data and the
// case elements that hold one amount per person.
#include "vezave/ovlwebportal.h"
#include "kcore20/data/datenbase.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/parser/replacedefbase.h"
#include "kcore20/text/stringhelper.h"
#include "kcore20/data/vezave.h"
#include "kreli20/tvezave.h"
#include "kreli20/zeigevezave.h"
#include <algorithm>
#include <cmath>

namespace {
// Where an item's value comes from.
enum class Quelle {
    Formular,   // the person's own form element, "Ea_[M]" or "Ea_[F]" + element
    Paar,       // one amount per person in "Ea_[M]\Epa0001_", field[slot]
    SoPaar,     // one amount per person in the Anlage SO element "Ea_[M]\Eso0001_", field[slot]
    Ausland,    // computation: the foreign-income table and further amounts, plus the form amount
    Fremdwaehrung,   // form amount plus the computation's wage in foreign currency
    Abgeordnete,     // computation: parliament pay and pension
    Leistungen,      // computation: income from services
    Objekte,         // computation: per rental property the larger of receipts and expenses
    NichtDeutsch,    // computation: foreign income not subject to German income tax
    // computation: the total it holds itself, read as one value and listed beside the NichtDeutsch
    // item
    SummeNichtDeutsch
};

// One row of the item table. The source decides which of the other members are read: a computed
// item without a form part leaves element and feld null.
struct Posten
{
    const char* anlage;
    const char* bezeichnung;
    Quelle quelle;
    // Also null for Paar and SoPaar, whose element paths are fixed in Person::wert().
    const char* element;   // form element (Formular, and the form part of computed items)
    const char* feld;
    // True lets a negative value count as nothing; false makes a loss count with its absolute
    // value, so -300 adds 300.
    bool dropNegative;
};

// Limits of the computation's tables that count.
const int kMaxAuslandsposten = 241;
// Properties beyond this number do not enter the sum: with a count of 20, indexes 0 to 15 are
// read.
const int kMaxObjekte = 16;

// The 31 items per person, in the order they are listed.
const Posten kPosten[] = {
    {"Anlage AUS", "Einkünfte", Quelle::Ausland, "Aus0001_", "aus1_Einkuenfte", true},
    {"Anlage KAP", "Erträge aus Beteiligungen", Quelle::Paar, nullptr, "epa1_Beteiligungen", true},
    {"Anlage KAP", "Kapitalerträge", Quelle::Paar, nullptr, "epa1_Kapitalertraege", true},
    {"Anlage KAP", "Steuerstundungsmodelle", Quelle::Paar, nullptr, "epa1_KapStundungsmodelle", true},
    {"Anlage N", "Andere Lohnersatzleistungen", Quelle::Formular, "Ea0001_", "ea1_AndereLohnersatzleistungen", true},
    {"Anlage N", "Arbeitslohn in ausländischer Währung", Quelle::Fremdwaehrung, "Ea0001_", "ea1_ArbeitslohnAuslaendischeWaehrung", true},
    {"Anlage N", "Bruttoarbeitslohn", Quelle::Formular, "Ea0001_", "ea1_Bruttoarbeitslohn", true},
    {"Anlage N", "Entschädigung / Arbeitslohn für mehrere Jahre", Quelle::Formular, "Ea0001_", "ea1_EntschaedigungMehrereJahre", true},
    {"Anlage N", "Steuerbegünstigte Versorgungsbezüge für mehrere Jahre", Quelle::Formular, "Ea0001_",
     "ea1_VersorgungsbezuegeMehrereJahre", true},
    {"Anlage N", "Steuerfrei erhaltene Aufwandsentschädigungen", Quelle::Formular, "Ea0001_", "ea1_Aufwandsentschaedigungen", true},
    {"Anlage N", "Steuerfreie Einkünfte nach DBA / ATE", Quelle::Formular, "Ea0001_", "ea1_EinkuenfteDBA", true},
    {"Anlage N", "Steuerfreie Erstattungen bei doppelter Haushaltsführung", Quelle::Formular, "Ea0001_",
     "ea1_ErstattungDoppelteHaushaltsfuehrung", true},
    {"Anlage N",
     "Steuerfreie Erstattungen für Verpflegungsmehraufwendungen bei beruflich veranlasster Auswärtstätigkeit",
     Quelle::Formular, "Ea0001_", "ea1_ErstattungVerpflegungsmehraufwand", true},
    {"Anlage N", "Vom Arbeitgeber gezahlter Fahrkostenersatz", Quelle::Formular, "Ea0001_", "ea1_Fahrkostenersatz", true},
    {"Anlage N-AUS", "BAL, von dem kein Steuerabzug vorgenommen worden ist", Quelle::Formular, "Ea0001_",
     "ea1_ArbeitslohnOhneAbzug", true},
    {"Anlage R", "Einnahmen aus Leibrenten", Quelle::Formular, "Ra0001_", "ra1_Leibrenten", true},
    {"Anlage R", "Leistungen aus Altersvorsorgeverträgen", Quelle::Formular, "Ra0001_", "ra1_Altersvorsorgevertraege", true},
    {"Anlage R", "Sonstiges", Quelle::Paar, nullptr, "epa1_RenteSonstiges", true},
    {"Anlage SO", "Abgeordnetenbezüge", Quelle::Abgeordnete, nullptr, nullptr, true},
    {"Anlage SO", "Andere wiederkehrende Bezüge / Unterhaltsleistungen", Quelle::SoPaar, nullptr, "eso1_WiederkehrendeBezuege", true},
    {"Anlage SO", "Anteile an Einkünften", Quelle::SoPaar, nullptr, "eso1_Anteile", true},
    {"Anlage SO", "Gewinn / Verlust aus Grundstücken und grundstücksgleichen Rechten", Quelle::SoPaar, nullptr,
     "eso1_Grundstuecke", false},
    {"Anlage SO", "Gewinn / Verlust aus anderen Wirtschaftsgütern", Quelle::SoPaar, nullptr, "eso1_AndereWirtschaftsgueter", false},
    {"Anlage SO", "Leistungen", Quelle::Leistungen, nullptr, nullptr, true},
    {"Anlage SO", "Steuerstundungsmodelle", Quelle::Paar, nullptr, "epa1_SoStundungsmodelle", true},
    {"Anlage V", "Andere Einkünfte", Quelle::Formular, "Vv0002_", "vv2_AndereEinkuenfte", false},
    {"Anlage V", "Anteile an Einkünften", Quelle::Paar, nullptr, "epa1_VAnteile", true},
    {"Anlage V", "Höherer Wert aus Einnahmen oder Werbungskosten", Quelle::Objekte, nullptr, nullptr, false},
    {"Anlage ESt 1A", "Ausländische Einkünfte, die nicht der deutschen Einkommensteuer unterliegen", Quelle::NichtDeutsch,
     nullptr, nullptr, true},
    {"Anlage ESt 1A", "Einkommensersatzleistungen", Quelle::Formular, "Ea0001_", "ea1_Einkommensersatzleistungen", true},
    {"Anlage ESt 1A", "Summe der nicht der deutschen Einkommensteuer unterliegenden Einkünfte", Quelle::SummeNichtDeutsch, nullptr,
     nullptr, true},
};
const int kPostenAnzahl = int(sizeof kPosten / sizeof kPosten[0]);
static_assert(sizeof kPosten / sizeof kPosten[0] == 31, "31 items per person");
// Zero-based positions in kPosten of the first and last "Anlage V" row, which must stay adjacent.
// The assertion above checks only the number of rows, so moving or inserting rows means adjusting
// both constants by hand.
const int kErsterV = 25;    // "Anlage V", "Andere Einkünfte"
const int kLetzterV = 27;   // "Anlage V", "Höherer Wert ..."

// Applied to single amounts before they are summed, so that a loss cannot reduce another amount:
// -500 and 800 give 800, not 300.
double positiv(double v) { return v > 0 ? v : 0.0; }

// A missing element, an empty field and a null amount all end as the default EuroType, so callers
// can add the result without checks of their own.
EuroType euroAus(DatenBase* element, const QString& feld)
{
    if (!element)
        return EuroType();
    const DatenTyp v = element->getValue(feld);
    if (v.isEmpty())
        return EuroType();
    const EuroType e = v.toEuro();
    return e.isNull() ? EuroType() : e;
}

// Slot 0 is the taxpayer, slot 1 the partner; the same numbering serves as field index and as
// index into the computation.
QString personBereich(int slot) { return slot == 1 ? QStringLiteral("Ea_[F]") : QStringLiteral("Ea_[M]"); }

DatenBase* element(Vezave* fall, const QString& pfad)
{
    return fall ? fall->GetDB(pfad, true, false, true) : nullptr;
}

// Fetches item values for one person from the case and the computation. Both pointers are borrowed
// and may be null, in which case the values depending on them become zero. An object lives for one
// pass of the person loop.
class Person
{
public:
    Person(Vezave* fall, TVezave* rechnung, int slot) : m_fall(fall), m_rechnung(rechnung), m_slot(slot) {}

    EuroType wert(const Posten& p) const
    {
        switch (p.quelle) {
        case Quelle::Formular: return formular(p.element, p.feld);
        case Quelle::Paar: return paar(QStringLiteral("Ea_[M]\\Epa0001_"), p.feld);
        case Quelle::SoPaar: return paar(QStringLiteral("Ea_[M]\\Eso0001_"), p.feld);
        default: return ausRechnung(p);
        }
    }

private:
    Vezave* m_fall;
    TVezave* m_rechnung;
    int m_slot;

    // Builds the person's name prefix in the computation, for example "SonstigeEinkuenfte[1]" for
    // the partner.
    QString idx(const char* name) const { return QStringLiteral("%1[%2]").arg(QLatin1String(name)).arg(m_slot); }
    double calc(const QString& name) const { return m_rechnung ? m_rechnung->getWert(name) : 0.0; }

    // The person is chosen by the path here: the field name is the same for both, the branch is
    // "Ea_[M]" or "Ea_[F]".
    EuroType formular(const char* elementName, const char* feld) const
    {
        return euroAus(element(m_fall, personBereich(m_slot) + QLatin1Char('\\') + QLatin1String(elementName)),
                       QLatin1String(feld));
    }
    // Here the path stays at "Ea_[M]" even for the partner, and the field index chooses the
    // person: "epa1_Beteiligungen[1]" is the partner's amount.
    EuroType paar(const QString& pfad, const char* feld) const
    {
        return euroAus(element(m_fall, pfad), QStringLiteral("%1[%2]").arg(QLatin1String(feld)).arg(m_slot));
    }

    EuroType ausRechnung(const Posten& p) const
    {
        const QString ausl = idx("AuslaendischeEinkuenfte"), so = idx("SonstigeEinkuenfte");
        switch (p.quelle) {
        case Quelle::Ausland: {
            double sum = 0;
            // A count of zero or less skips the loop, so a person without foreign income gets just
            // the further amounts and the form amount.
            const int n = std::min(kMaxAuslandsposten, static_cast<int>(calc(ausl + QStringLiteral(".Anzahl"))));
            for (int i = 0; i < n; ++i)
                sum += positiv(calc(QStringLiteral("%1.Tabelle[%2]").arg(ausl).arg(i)));
            sum += positiv(calc(ausl + QStringLiteral(".Hinzurechnungsbetrag")));
            sum += positiv(calc(ausl + QStringLiteral(".Investmentertraege")));
            sum += positiv(calc(ausl + QStringLiteral(".Progressionsvorbehalt")));
            // The form amount joins with its sign, unlike the computed parts: 1000 computed and
            // -300 from the form give 700. Whether a negative result counts is decided later in
            // addBmgItem.
            return EuroType::fromDouble(sum) + formular(p.element, p.feld);
        }
        case Quelle::Fremdwaehrung:
            return formular(p.element, p.feld)
                   + EuroType::fromDouble(positiv(calc(idx("NichtselbstaendigeArbeit") + QStringLiteral(".ArbeitslohnFremdwaehrung"))));
        case Quelle::Abgeordnete:
            // Pay and pension are cut off at zero separately, so a negative pension does not lower
            // the pay.
            return EuroType::fromDouble(positiv(calc(so + QStringLiteral(".Abgeordnetenbezuege")))
                                        + positiv(calc(so + QStringLiteral(".Abgeordnetenversorgung"))));
        case Quelle::Leistungen: return EuroType::fromDouble(positiv(calc(so + QStringLiteral(".Leistungen.ZuBevezaven"))));
        case Quelle::Objekte: {
            const QString v = idx("VermietungUndVerpachtung");
            double sum = 0;
            const int n = std::min(kMaxObjekte, static_cast<int>(calc(v + QStringLiteral(".Anzahl"))));
            for (int i = 0; i < n; ++i) {
                const QString o = QStringLiteral("%1.Objekt[%2]").arg(v).arg(i);
                // The larger side is taken per property before summing, and fabs makes the sign in
                // which expenses are held irrelevant. Receipts 6000 with expenses 8500, and 9000
                // with 2000, give 8500 + 9000 = 17500; comparing the sums instead would give
                // 15000.
                sum += std::max(std::fabs(calc(o + QStringLiteral(".Einnahmen"))), std::fabs(calc(o + QStringLiteral(".Werbungskosten"))));
            }
            return EuroType::fromDouble(sum);
        }
        case Quelle::NichtDeutsch: return EuroType::fromDouble(positiv(calc(ausl + QStringLiteral(".NichtDeutscheEinkuenfte"))));
        case Quelle::SummeNichtDeutsch:
            return EuroType::fromDouble(positiv(calc(ausl + QStringLiteral(".SummeNichtDeutscheEinkuenfte"))));
        default: return EuroType();
        }
    }
};
} // namespace

// Returns the new total instead of changing one, so the caller must assign it. With a total of
// 100, a value of -50 gives 150 when dropNegative is false, and leaves 100 without a line when it
// is true.
EuroType OvlWebPortal::addBmgItem(const EuroType& total, const EuroType& value, const QString& person,
                                  const QString& label, const QString& anlage, QList<BmgItem>* items, bool dropNegative)
{
    EuroType betrag = value.isNull() ? EuroType() : value;
    if (dropNegative && betrag < EuroType())
        betrag = EuroType();
    // Leaving before the append keeps zero lines out of the list, so the listed amounts add up to
    // the total.
    if (betrag.getCent() == 0)
        return total;
    if (betrag < EuroType())
        betrag = -betrag;
    // Without a list the total is still computed in the same way.
    if (items)
        items->append(BmgItem(anlage, StringHelper::appendWithSeperator(person, label, QStringLiteral(", ")), betrag));
    return total + betrag;
}

// Runs through the whole item table for one person before the next, so the taxpayer's lines
// precede the partner's. The results are reset before the early returns, so no lines of an earlier
// call survive a failed computation.
EuroType OvlWebPortal::berechneBMG(bool* vermietung, QList<BmgItem>* items)
{
    if (vermietung)
        *vermietung = false;
    if (items)
        items->clear();
    EuroType total;
    const ProjektIndex index = ProjektIndex::activeIndex();
    ZeigeVezave* holder = index.getVezaveberechnungPtr();
    if (!holder)
        return total;
    // Has to come before the computation is requested, since it marks the existing figures as
    // outdated.
    holder->setBerechnungNoetig(true);
    TVezave* rechnung = holder->VezaveBerechnungAusFall(true);
    if (!rechnung)
        return total;
    // Should there be no case, the form values become zero through element() and euroAus(), while
    // the computed items still count.
    Vezave* fall = GetVezavePtrGlobal(index);

    const bool paar = rechnung->grunddaten().IstVerheiratet();
    const bool getrennt = rechnung->grunddaten().IstVeranlagungsartAbgabe(TVezave::BV);
    const int personen = paar ? 2 : 1;
    for (int slot = 0; slot < personen; ++slot) {
        // Special assessment: each person's values come from the person's own computation.
        TVezave* quelle = rechnung;
        // Without a computation of the person's own, the joint one stays in use, where the slot
        // index separates the two persons.
        if (getrennt && rechnung->getEinzelveranlagung(slot))
            quelle = rechnung->getEinzelveranlagung(slot);
        // A single person's labels need no name; for a couple, the name tells apart the otherwise
        // equal labels of both persons.
        const QString name = !paar ? QString()
                                   : rs_replaceMacroText(slot == 0 ? QStringLiteral("$VEZAVEPFLICHTIGER")
                                                                   : QStringLiteral("$EHEPARTNER"));
        const Person person(fall, quelle, slot);
        EuroType vorV;
        for (int i = 0; i < kPostenAnzahl; ++i) {
            const Posten& p = kPosten[i];
            // Remembers the total just before the first rental row; it is taken anew for each
            // person.
            if (i == kErsterV)
                vorV = total;
            // The labels contain umlauts and must be read as UTF-8; the form names are plain
            // ASCII, for which Latin-1 is enough.
            total = addBmgItem(total, person.wert(p), name, QString::fromUtf8(p.bezeichnung), QLatin1String(p.anlage),
                               items, p.dropNegative);
            // addBmgItem adds either nothing or a positive amount, so a changed total means that
            // at least one of rows 25 to 27 counted: 40000 before and 48500 after sets the flag.
            // One person is enough, and a second person without rental income does not clear it.
            if (i == kLetzterV && total != vorV && vermietung)
                *vermietung = true;
        }
    }
    return total;
}
