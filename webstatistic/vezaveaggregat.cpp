/*
 * Builds the statistics on refunds and back payments. Each case passed to addCase enters the
 * overall figures, while only full-year employee cases also enter the groups by family status and
 * by which of two persons earns wages. The amount grouped is either the program's own result or
 * the value from the tax notice, depending on mitBescheid. toHtml and toInlineText call finish and
 * then walk the groups.
 */
#include "webstatistic/vezaveaggregat.h"

using U = WebStatisticUtil;
using webstat::EuroType;
using Person = WebStatisticCase::Person;

namespace {
// Printed before the case counts of both tables; it describes the filter in addCase, so the two
// have to be changed together.
const QString kEinschraenkung = QStringLiteral(
    "mit positiven Bruttoarbeitslohn für das ganze Jahr und zusätzlich maximal Einkünfte aus Kapitalvermögen "
    "unter dem Sparerfreibtrag bzw. Einkünfte aus selbständiger Arbeit unter den steuerfreien Einahmen für "
    "Ausbilder: ");
} // namespace

// Gives the notice amount with its sign turned, because addCase uses it in place of
// NachzahlungErstattung. Notice values of 300 and 50 give -350; a church tax of 20 that qualifies
// for the taxpayer makes it -330.
EuroType VezaveAggregat::bescheidWert(const WebStatisticCase::VezaveWerte &s, const WebStatisticCase::BescheidWerte &b)
{
    // With these two kinds of assessment the partner's values count as well; with others they are
    // left out, church tax included.
    const bool zweiBescheide = s.Veranlagung == QLatin1String("ZUSAMMENVERANLAGUNG")
                               || s.Veranlagung == QLatin1String("EINZELVERANLAGUNG");
    EuroType v = zweiBescheide ? (b.BescheidWertVezavepflichtiger + b.BescheidWertEhepartner) * -1.0
                               : b.BescheidWertVezavepflichtiger * -1.0;
    if (s.KirchenvezavepflichtVezavepflichtiger && s.BundeslandVezavepflichtiger == 1)
        v += s.KirchenvezaveVezavepflichtiger;
    if (zweiBescheide && s.KirchenvezavepflichtEhepartner && s.BundeslandEhepartner == 1)
        v += s.KirchenvezaveEhepartner;
    return v;
}

// Finds or creates the group of a category. It is inserted explicitly so that a new group starts
// with the basis Monatsbrutto. The reference lets the caller add to the stored group directly.
ErstattungsGruppe &VezaveAggregat::familienstand(int kategorie)
{
    auto it = m_familienstaende.find(kategorie);
    if (it == m_familienstaende.end())
        it = m_familienstaende.insert(kategorie, ErstattungsGruppe(ErstattungsGruppe::Basis::Monatsbrutto));
    return it.value();
}

ErstattungsGruppe &VezaveAggregat::gruppe(const QString &name)
{
    auto it = m_gruppen.find(name);
    if (it == m_gruppen.end())
        it = m_gruppen.insert(name, ErstattungsGruppe(ErstattungsGruppe::Basis::Monatsbrutto));
    return it.value();
}

// Books one case in two stages: the filtered groups first, then the overall figures, which take
// the case whether or not it passed the filter.
bool VezaveAggregat::addCase(const WebStatisticCase::LohnvezaveKarten &k, const WebStatisticCase::Grunddaten &g,
                             const WebStatisticCase::VezaveWerte &s, const WebStatisticCase::BescheidWerte &b,
                             bool mitBescheid)
{
    ++m_anzahlAlle;
    // The last call decides how the report is worded, so all calls for one aggregate need the same
    // mitBescheid.
    m_mitBescheid = mitBescheid;
    const bool zwei = g.isEhepaar();
    const EuroType notice = mitBescheid ? bescheidWert(s, b) : EuroType();

    const bool fullS = k.monate(Person::Vezavepflichtiger, nullptr);
    const bool fullP = k.monate(Person::Partner, nullptr);
    const bool noS = k.LohnvezaveKartenStpfl.isEmpty();
    const bool noP = k.LohnvezaveKartenPartner.isEmpty();
    // A person without cards does not prevent a full year, but a person with cards that leave a
    // gap does.
    const bool ganzesJahr = (fullS && fullP) || (fullS && noP) || (fullP && noS);

    const EuroType sumS = k.bruttoSumme(Person::Vezavepflichtiger);
    const EuroType sumP = k.bruttoSumme(Person::Partner);
    const bool summen = zwei ? (sumS >= EuroType::null && sumP >= EuroType::null) : sumS >= EuroType::null;

    // The partner's income is examined only for two-person cases.
    const bool einkuenfte = s.EinkuenfteVezavepflichtiger.isArbeitnehmerFall(false)
                            && (!zwei || s.EinkuenfteEhepartner.isArbeitnehmerFall(false));

    if (ganzesJahr && summen && einkuenfte) {
        ++m_beruecksichtigt.count;
        if (zwei)
            ++m_zweiPersonen.count;
        const bool mitKindern = !g.Kinder.isEmpty();
        // The groups sort by monthly gross: for a couple with 3000 and 2000 the basis is 5000, for
        // one person it is the taxpayer's value alone.
        EuroType basis = k.bruttoProMonat(Person::Vezavepflichtiger);
        if (zwei)
            basis = basis + k.bruttoProMonat(Person::Partner);
        const EuroType wert = mitBescheid ? notice : s.NachzahlungErstattung;

        if (zwei) {
            gruppe(QStringLiteral("1. Gesamt")).add(mitKindern, basis, wert);
            // The filter has ruled out negative sums. With sumS 30000 and sumP 0 the case enters
            // groups 1, 3 and 3.a; with both above zero it enters 1 and 2.
            if (sumS > EuroType::null && sumP > EuroType::null) {
                gruppe(QStringLiteral("2. Beide Personen Arbeitnehmer")).add(mitKindern, basis, wert);
            } else {
                gruppe(QStringLiteral("3. Nur eine Person Arbeitnehmer")).add(mitKindern, basis, wert);
                if (sumS > EuroType::null)
                    gruppe(QStringLiteral("3.a Nur Steuerpflichtiger Arbeitnehmer")).add(mitKindern, basis, wert);
                if (sumP > EuroType::null)
                    gruppe(QStringLiteral("3.b Nur Ehepartner Arbeitnehmer")).add(mitKindern, basis, wert);
            }
        }

        // A case is added once for each key returned, so the rows need not add up to the number of
        // cases.
        for (int key : familienstandGruppen(g.familienstandKategorie()))
            familienstand(key).add(mitKindern, basis, wert);
    }

    // Outside the filter on purpose of the totals: finish divides these figures by m_anzahlAlle.
    m_programm.add(s.NachzahlungErstattung);
    if (mitBescheid)
        m_bescheid.add(notice);
    return true;
}

// Both shares are taken of all cases, so they show how much of the input the filter let through.
void VezaveAggregat::finish()
{
    m_beruecksichtigt.percent = U::percentage(m_beruecksichtigt.count, m_anzahlAlle, false);
    m_zweiPersonen.percent = U::percentage(m_zweiPersonen.count, m_anzahlAlle, false);
    m_programm.finish(m_anzahlAlle);
    m_bescheid.finish(m_anzahlAlle);
}

// The group rows receive the number of filtered cases, not m_anzahlAlle, as their total.
QString VezaveAggregat::toHtml()
{
    finish();
    QString html = webstat::uebersichtHtml(m_programm, m_bescheid, m_mitBescheid);

    html += QStringLiteral("<h1>Erstattung / Nachzahlung nach Familienständen</h1>");
    html += QStringLiteral("<p>Anzahl aller Fälle: ") + QString::number(m_anzahlAlle);
    html += QStringLiteral("<p>Anzahl der berücksichtigten Fälle ") + kEinschraenkung + U::countPercent(m_beruecksichtigt);
    html += QStringLiteral("<p>Als Bruttorbeitslohn wird der monatliche Bruttoarbeitslohn herangezogen.");
    if (m_mitBescheid)
        html += webstat::kBescheidHinweis;
    html += webstat::gruppenTabellenKopf(QStringLiteral("Familienstand"));
    for (auto it = m_familienstaende.begin(); it != m_familienstaende.end(); ++it)
        html += it.value().toHtml(familienstandKategorieText(it.key()), m_beruecksichtigt.count);
    html += QStringLiteral("</table>");

    html += QStringLiteral("<h1>Erstattung / Nachzahlung für Fälle mit zwei Personen</h1>");
    html += QStringLiteral("<p>Anzahl aller Fälle: ") + QString::number(m_anzahlAlle);
    html += QStringLiteral("<p>Anzahl der berücksichtigten Fälle mit zwei Personen  ") + kEinschraenkung
            + U::countPercent(m_zweiPersonen);
    html += QStringLiteral("<p>Als Bruttorbeitslohn wird der monatliche Bruttoarbeitslohn herangezogen.");
    if (m_mitBescheid)
        html += webstat::kBescheidHinweis;
    html += webstat::gruppenTabellenKopf(QStringLiteral("Beschreibung"));
    for (auto it = m_gruppen.begin(); it != m_gruppen.end(); ++it)
        html += it.value().toHtml(it.key(), m_beruecksichtigt.count);
    html += QStringLiteral("</table>");
    return html;
}

// Produces text with // comment lines that explain the entries, followed by the family-status
// groups. The groups for two persons are left out, and the raw category number is passed where
// toHtml passes its text.
QString VezaveAggregat::toInlineText()
{
    finish();
    QString text;
    text += QStringLiteral("// Statistische Werte für die durchschnittliche Erstattung / Nachzahlung \n");
    text += QStringLiteral("// Diese wurden aus den orvik:Web-Fällen ermittelt und durch die Klasse WebStatisticDataNew erzeugt.\n");
    text += QStringLiteral("\n");
    text += QStringLiteral("// Beschreibung der Einträge:\n");
    text += QStringLiteral("// 1. Wert = Steuerjahr\n");
    text += QStringLiteral("// 2. Wert = Angabe ob Single (true) oder Paar (false)\n");
    text += QStringLiteral("// 3. Wert = Angabe ob mit (true) oder ohne Kinder (false)\n");
    text += QStringLiteral("// 4. Wert = Grenze für den monatlichen Bruttolohn (-1 steht für alle die die vorherige grenze überschreiten\n");
    text += QStringLiteral("// 5. Wert = durchschnittliche Erstattung / Nachzahlung\n");
    text += QStringLiteral("\n");
    for (auto it = m_familienstaende.begin(); it != m_familienstaende.end(); ++it)
        text += it.value().toInlineText(it.key(), m_beruecksichtigt.count);
    return text;
}
