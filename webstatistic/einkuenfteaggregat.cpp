/*
 * Collects cases by their kinds of income and by family status, together with the refund or back
 * payment of each, and renders them as HTML tables. addCase() feeds three structures side by side:
 * counters per kind of income, refund groups keyed by the combination of kinds, and groups keyed
 * by family status. toHtml() calls finish() for the shares of its own counters, while the refund
 * groups finish their records when they are rendered. Shares are derived from counts that stay
 * untouched, so a report can be repeated or continued with more cases.
 */
#include "webstatistic/einkuenfteaggregat.h"

#include "webstatistic/vezaveaggregat.h"

using U = WebStatisticUtil;
using webstat::EuroType;

namespace {
// Every group here is built on yearly income, which selects the Euro bands and the income headings
// in ErstattungsGruppe.
const ErstattungsGruppe::Basis kBasis = ErstattungsGruppe::Basis::Einkuenfte;

QString groupTableHead(const char *first) { return webstat::gruppenTabellenKopf(QString::fromUtf8(first)); }
} // namespace

// Each kind of income is one bit, so several fit into one mask. All bits are entered up front, so
// a kind that never occurs still has a zero counter for its column.
EinkuenfteAggregat::EinkuenfteAggregat() : m_artenListe({1, 2, 4, 8, 16, 32, 64, 128})
{
    for (int bit : m_artenListe) {
        m_artenAlle.insert(bit, CountShare());
        m_artenEinePerson.insert(bit, CountShare());
        m_artenZweiPersonen.insert(bit, CountShare());
        m_artenVezavepflichtiger.insert(bit, CountShare());
        m_artenEhepartner.insert(bit, CountShare());
    }
}

// Creates the group on first use with kBasis, so its bands fit the income passed to add(). The
// result refers into the map; the callers use it at once.
ErstattungsGruppe &EinkuenfteAggregat::entry(QMap<QString, ErstattungsGruppe> &map, const QString &key)
{
    auto it = map.find(key);
    if (it == map.end())
        it = map.insert(key, ErstattungsGruppe(kBasis));
    return it.value();
}

// Same as entry(), but keyed by the number of the family status.
ErstattungsGruppe &EinkuenfteAggregat::familienstand(int kategorie)
{
    auto it = m_familienstaende.find(kategorie);
    if (it == m_familienstaende.end())
        it = m_familienstaende.insert(kategorie, ErstattungsGruppe(kBasis));
    return it.value();
}

void EinkuenfteAggregat::addCase(const WebStatisticCase::Grunddaten &g, const WebStatisticCase::VezaveWerte &s,
                                 const WebStatisticCase::BescheidWerte &b, bool mitBescheid)
{
    // Kept from the latest case and applied to the whole report, so all cases of one aggregate
    // should come with the same flag.
    m_mitBescheid = mitBescheid;
    ++m_anzahlAlle;
    const bool zwei = g.isEhepaar();
    const bool mitKindern = !g.Kinder.isEmpty();
    const WebStatisticCase::Einkuenfte &eS = s.EinkuenfteVezavepflichtiger;
    const WebStatisticCase::Einkuenfte &eE = s.EinkuenfteEhepartner;
    EuroType einkommen = eS.summe();
    // A couple is one case with the incomes added and the masks joined: 5 (1 and 4) for one person
    // and 12 (4 and 8) for the other give 13, whose text becomes the group key.
    int maske = eS.einkunftsarten();
    if (zwei) {
        einkommen += eE.summe();
        maske |= eE.einkunftsarten();
    }
    const QString label = einkunftsartenText(maske);
    const EuroType notice = mitBescheid ? VezaveAggregat::bescheidWert(s, b) : EuroType();
    // The groups below use the notice's value when there is one to use, otherwise the program's
    // own result.
    const EuroType wert = mitBescheid ? notice : s.NachzahlungErstattung;

    for (int bit : m_artenListe) {
        const bool hatS = eS.hatEinkunftsart(bit);
        if (zwei) {
            const bool hatE = eE.hatEinkunftsart(bit);
            // A kind both spouses have counts once for the case but once in each person's row, so
            // the two person rows can add up to more than the row for two persons.
            if (hatS || hatE) {
                ++m_artenAlle[bit].count;
                ++m_artenZweiPersonen[bit].count;
            }
            if (hatS)
                ++m_artenVezavepflichtiger[bit].count;
            if (hatE)
                ++m_artenEhepartner[bit].count;
        } else if (hatS) {
            ++m_artenAlle[bit].count;
            ++m_artenEinePerson[bit].count;
        }
    }

    // The last argument leaves out the income bands; groups by kind of income show totals only.
    entry(m_gruppenAlle, label).add(mitKindern, einkommen, wert, true);
    if (zwei) {
        ++m_zweiPersonen.count;
        entry(m_gruppenZweiPersonen, label).add(mitKindern, einkommen, wert, true);
    } else {
        ++m_einePerson.count;
        entry(m_gruppenEinePerson, label).add(mitKindern, einkommen, wert, true);
    }

    // Zero income is let in, negative income is not. Only these family status groups are split
    // into income bands.
    if (einkommen >= EuroType::null) {
        ++m_beruecksichtigt.count;
        for (int key : familienstandGruppen(g.familienstandKategorie()))
            familienstand(key).add(mitKindern, einkommen, wert, false);
    }

    // The overview sets both values side by side, so the program's value is always taken and the
    // notice's value comes in addition.
    m_programm.add(s.NachzahlungErstattung);
    if (mitBescheid)
        m_bescheid.add(notice);
}

// Each share has the base of its row: all cases for "Alle", the cases with one person for that
// row, and the cases with two persons for the joint row and both person rows.
void EinkuenfteAggregat::finish()
{
    for (int bit : m_artenListe) {
        m_artenAlle[bit].percent = U::percentage(m_artenAlle[bit].count, m_anzahlAlle, false);
        m_artenEinePerson[bit].percent = U::percentage(m_artenEinePerson[bit].count, m_einePerson.count, false);
        m_artenZweiPersonen[bit].percent = U::percentage(m_artenZweiPersonen[bit].count, m_zweiPersonen.count, false);
        m_artenVezavepflichtiger[bit].percent =
            U::percentage(m_artenVezavepflichtiger[bit].count, m_zweiPersonen.count, false);
        m_artenEhepartner[bit].percent = U::percentage(m_artenEhepartner[bit].count, m_zweiPersonen.count, false);
    }
    m_beruecksichtigt.percent = U::percentage(m_beruecksichtigt.count, m_anzahlAlle, false);
    m_einePerson.percent = U::percentage(m_einePerson.count, m_anzahlAlle, false);
    m_zweiPersonen.percent = U::percentage(m_zweiPersonen.count, m_anzahlAlle, false);
    m_programm.finish(m_anzahlAlle);
    m_bescheid.finish(m_anzahlAlle);
}

// Not const: finish() and the groups' toHtml() store shares and averages while the page is built.
QString EinkuenfteAggregat::toHtml()
{
    finish();
    QString html = webstat::uebersichtHtml(m_programm, m_bescheid, m_mitBescheid);
    const QString alleFaelle = QStringLiteral("<p>Anzahl aller Fälle: ") + QString::number(m_anzahlAlle);
    const QString einePerson =
        QStringLiteral("<p>Anzahl aller Fälle mit einer Person: ") + U::countPercent(m_einePerson);
    const QString zweiPersonen = QStringLiteral("<p>Anzahl aller Fälle zwei Personen: ") + U::countPercent(m_zweiPersonen);

    html += QStringLiteral("<h1>Verteilung der Einkünfte</h1>") + alleFaelle + einePerson + zweiPersonen;
    html += QStringLiteral("<table>") + QStringLiteral(" <tr>") + QStringLiteral("  <th>Personen</th>");
    for (int bit : m_artenListe)
        html += QStringLiteral("  <th>") + einkunftsartenText(bit) + QStringLiteral("</th>");
    html += QStringLiteral(" </tr>");
    auto artenRow = [&](const char *label, const Arten &arten) {
        html += QStringLiteral(" <tr>") + QStringLiteral("  <td>") + QString::fromUtf8(label) + QStringLiteral("</td>");
        for (int bit : m_artenListe)
            html += QStringLiteral("  <td>") + U::countPercent(arten.value(bit)) + QStringLiteral("</td>");
        html += QStringLiteral(" </tr>");
    };
    artenRow("Alle", m_artenAlle);
    artenRow("Eine Person", m_artenEinePerson);
    artenRow("Zwei Personen", m_artenZweiPersonen);
    artenRow("davon beim Steuerpflichtigen", m_artenVezavepflichtiger);
    artenRow("davon beim Ehepartner", m_artenEhepartner);
    html += QStringLiteral("</table>") + QStringLiteral("<br>");

    const QString hinweis = m_mitBescheid ? webstat::kBescheidHinweis : QString();
    // QMap iterates by key, so the groups appear in the order of their label text. Their shares
    // refer to the count of all cases in each table, also in those for one or two persons.
    auto groups = [&](QMap<QString, ErstattungsGruppe> &map) {
        for (auto it = map.begin(); it != map.end(); ++it)
            html += it.value().toHtml(it.key(), m_anzahlAlle);
    };
    html += QStringLiteral("<h1>Einkünfte nach Personen</h1>") + alleFaelle + hinweis;
    html += groupTableHead("Einkuenfte (Gesamt)");
    groups(m_gruppenAlle);
    html += QStringLiteral("</table>") + QStringLiteral("<br>");

    html += einePerson + hinweis + groupTableHead("Einkuenfte (Fälle mit einer Person)");
    groups(m_gruppenEinePerson);
    html += QStringLiteral("</table>") + QStringLiteral("<br>");

    html += zweiPersonen + hinweis + groupTableHead("Einkuenfte (Fälle mit zwei Personen)");
    groups(m_gruppenZweiPersonen);
    html += QStringLiteral("</table>");

    html += QStringLiteral("<h1>Einkünfte nach Familienständen</h1>") + alleFaelle;
    html += QStringLiteral("<p>Anzahl der berücksichtigten Fälle mit positiven Einkünften: ")
            + QString::number(m_beruecksichtigt.count) + QStringLiteral(" (") + U::fixed2(m_beruecksichtigt.percent)
            + QStringLiteral(")");
    html += hinweis + groupTableHead("Familienstand");
    // The map is sorted by the category number, not by the text shown for it.
    for (auto it = m_familienstaende.begin(); it != m_familienstaende.end(); ++it)
        html += it.value().toHtml(familienstandKategorieText(it.key()), m_anzahlAlle);
    html += QStringLiteral("</table>");
    return html;
}
