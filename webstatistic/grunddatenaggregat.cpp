/*
 * Builds the statistics of personal data for a set of cases: marital status rows, age bands,
 * children and federal states. addCase counts each case in the status rows and in counters split
 * by one or two persons and by kind of assessment. Shares are not computed while cases arrive;
 * toHtml calls finish, which derives them, and each status row does the same with the total number
 * of cases handed to it. The age columns share their indexes with m_altersgruppen.
 */
#include "webstatistic/grunddatenaggregat.h"

#include "webstatistic/webstatglobal.h"

using U = WebStatisticUtil;

namespace {
// Label for an empty child kind, so such children stay in the table and in its total.
const QString kKeinKindschaftsverhaeltnis = QStringLiteral("kein Kindschaftsverhältnis");

// Inserts value as markup without escaping, so text taken from case files must be escaped by the
// caller.
QString td(const QString &value) { return QStringLiteral("  <td>") + value + QStringLiteral("</td>"); }
QString th(const char *label) { return QStringLiteral("  <th>") + QString::fromUtf8(label) + QStringLiteral("</th>"); }
} // namespace

// A kategorie of 0 selects the case's own category. The first case is counted right here, so
// whoever creates a row must not add that case again.
FamilienstandZeile::FamilienstandZeile(const WebStatisticCase::Grunddaten &g, int kategorie)
    : m_kategorie(kategorie != 0 ? kategorie : g.familienstandKategorie())
{
    add(g);
}

void FamilienstandZeile::updateAlter(int alter)
{
    // A negative bound means that no age has been seen yet, so the first age sets both ends.
    // Callers pass only ages above 0.
    if (m_alterMin < 0 || alter < m_alterMin)
        m_alterMin = alter;
    if (m_alterMax < 0 || alter > m_alterMax)
        m_alterMax = alter;
}

void FamilienstandZeile::add(const WebStatisticCase::Grunddaten &g)
{
    ++m_faelle;
    int n = 0;
    int sum = 0;
    if (g.AlterStpfl > 0) {
        n = 1;
        sum = g.AlterStpfl;
        updateAlter(g.AlterStpfl);
    }
    if (g.AlterPartner > 0) {
        ++n;
        sum += g.AlterPartner;
        updateAlter(g.AlterPartner);
    }
    // The case contributes one age, the mean of those known, so a couple does not weigh double: 40
    // and 50 add 45.
    if (n > 0)
        m_alterSumme += sum / n;
    if (!g.Kinder.isEmpty())
        ++m_mitKindern;
    m_kinder += g.Kinder.size();
    if (g.BehinderungStpfl || g.BehinderungPartner)
        ++m_mitBehinderung;
    for (const WebStatisticCase::Kind &k : g.Kinder) {
        if (k.Behinderung) {
            ++m_mitBehindertemKind;
            // One child is enough: the counter is of cases, not children, and finish sets it
            // against the cases with children.
            break;
        }
    }
    if (g.AuslandStpfl || g.AuslandPartner)
        ++m_ausland;
}

void FamilienstandZeile::finish(int faelleGesamt)
{
    if (m_faelle <= 0)
        return;
    // This share is relative to all cases of the aggregate, the ones below to cases of this row: 5
    // of 20 cases give 25.0.
    m_anteil = faelleGesamt > 0 ? double(m_faelle) / faelleGesamt * 100.0 : 0.0;
    m_alterDurchschnitt = m_alterSumme / m_faelle;
    m_anteilKinder = double(m_mitKindern) / m_faelle * 100.0;
    // The figures about children are based on the cases that have children, which may be none: 6
    // children in 4 such cases give 1.5, whatever the size of the row.
    if (m_mitKindern > 0) {
        m_kinderDurchschnitt = double(m_kinder) / m_mitKindern;
        m_anteilBehindertesKind = double(m_mitBehindertemKind) / m_mitKindern * 100.0;
    }
    m_anteilBehinderung = double(m_mitBehinderung) / m_faelle * 100.0;
    m_anteilAusland = double(m_ausland) / m_faelle * 100.0;
}

QString FamilienstandZeile::toHtml(int faelleGesamt)
{
    finish(faelleGesamt);
    QString html;
    html += QStringLiteral(" <tr>");
    html += td(familienstandKategorieText(m_kategorie));
    html += td(U::countPercent(m_faelle, m_anteil));
    html += QStringLiteral("  <td>") + U::fixed2(m_alterDurchschnitt) + QStringLiteral(" (min: ")
            + QString::number(m_alterMin) + QStringLiteral(" max: ") + QString::number(m_alterMax)
            + QStringLiteral(")</th>");
    html += td(U::countPercent(m_mitBehinderung, m_anteilBehinderung));
    html += td(U::countPercent(m_ausland, m_anteilAusland));
    html += td(U::countPercent(m_mitKindern, m_anteilKinder));
    html += QStringLiteral("  <td>") + U::fixed2(m_kinderDurchschnitt) + QStringLiteral("</th>");
    html += td(U::countPercent(m_mitBehindertemKind, m_anteilBehindertesKind));
    html += QStringLiteral(" </tr>");
    return html;
}

// m_altersgruppen has to be declared before the three columns, since members are initialised in
// declaration order and the columns take their length from it. The lengths must match, because a
// band index is used directly as a column index.
GrunddatenAggregat::GrunddatenAggregat()
    : m_altersgruppen(U::makeAgeBands()),
      m_einePerson(int(m_altersgruppen.size())),
      m_zweiPersonenStpfl(int(m_altersgruppen.size())),
      m_zweiPersonenPartner(int(m_altersgruppen.size()))
{
}

void GrunddatenAggregat::countRow(const WebStatisticCase::Grunddaten &g, int kategorie)
{
    auto it = m_zeilen.find(kategorie);
    // Creating the row already counts the case through the constructor, hence add runs only for a
    // row that exists.
    if (it == m_zeilen.end())
        m_zeilen.insert(kategorie, FamilienstandZeile(g, kategorie));
    else
        it.value().add(g);
}

void GrunddatenAggregat::addCase(const WebStatisticCase::Grunddaten &g, const WebStatisticCase::VezaveWerte &s)
{
    ++m_faelle;
    const int k = g.familienstandKategorie();
    countRow(g, k);
    // A basis category of 0 or more counts the same case once more. With the overall row a case is
    // counted two or three times, so the row counts do not add up to m_faelle.
    const int basis = familienstandBasisKategorie(k);
    if (basis >= 0)
        countRow(g, basis);
    countRow(g, WebStatisticCase::KatInsgesamt);

    const bool zwei = g.isEhepaar();
    auto countAge = [this](QVector<CountShare> &column, int alter) {
        // Ages of 0 or below are left out, like ages for which no band is found, so the total of a
        // column may be lower than the number of cases.
        if (alter <= 0)
            return;
        const int i = U::findIntBand(m_altersgruppen, alter);
        if (i >= 0)
            ++column[i].count;
    };
    if (zwei) {
        countAge(m_zweiPersonenStpfl, g.AlterStpfl);
        countAge(m_zweiPersonenPartner, g.AlterPartner);
    } else {
        countAge(m_einePerson, g.AlterStpfl);
    }

    if (!g.Kinder.isEmpty()) {
        ++m_mitKindern;
        if (zwei) {
            ++m_zweiPersonenMitKindern;
            for (const WebStatisticCase::Kind &kind : g.Kinder) {
                ++m_kinder;
                ++m_kinderZweiPersonen;
                const QString stpfl = kind.KindartStpfl.isEmpty() ? kKeinKindschaftsverhaeltnis : kind.KindartStpfl;
                const QString partner =
                    kind.KindartPartner.isEmpty() ? kKeinKindschaftsverhaeltnis : kind.KindartPartner;
                // The key joins both relationships: a child of kind A to the taxpayer and with an
                // empty kind for the partner counts under "A - kein Kindschaftsverhältnis". Each
                // child raises one entry, so the entries sum to m_kinderZweiPersonen, their base
                // in finish.
                ++m_kindartenZweiPersonen[stpfl + QStringLiteral(" - ") + partner].count;
            }
        } else {
            ++m_einePersonMitKindern;
            for (const WebStatisticCase::Kind &kind : g.Kinder) {
                ++m_kinder;
                ++m_kinderEinePerson;
                // With one person, KindartPartner is ignored and the taxpayer's relationship alone
                // is the key.
                ++m_kindartenEinePerson[kind.KindartStpfl.isEmpty() ? kKeinKindschaftsverhaeltnis
                                                                    : kind.KindartStpfl].count;
            }
        }
    }

    // The kind of assessment, not isEhepaar, decides which state columns are used. The first two
    // kinds count a state for each partner, anything else just the taxpayer's.
    if (s.Veranlagung == QLatin1String("ZUSAMMENVERANLAGUNG")) {
        ++m_bundeslandZvStpfl[s.BundeslandVezavepflichtiger];
        ++m_bundeslandZvPartner[s.BundeslandEhepartner];
    } else if (s.Veranlagung == QLatin1String("EINZELVERANLAGUNG")) {
        ++m_bundeslandEvStpfl[s.BundeslandVezavepflichtiger];
        ++m_bundeslandEvPartner[s.BundeslandEhepartner];
    } else {
        ++m_bundeslandGv[s.BundeslandVezavepflichtiger];
    }
}

void GrunddatenAggregat::finish()
{
    if (m_faelle == 0)
        return;
    auto column = [](QVector<CountShare> &c, int &total) {
        // Starting from 0 keeps a repeated finish from doubling the total. The summing pass has to
        // be complete before shares are taken: counts of 3 and 1 are both set against 4.
        total = 0;
        for (const CountShare &cs : c)
            total += cs.count;
        for (CountShare &cs : c)
            cs.percent = U::percentage(cs.count, total, false);
    };
    column(m_einePerson, m_summeEinePerson);
    column(m_zweiPersonenStpfl, m_summeZweiPersonenStpfl);
    column(m_zweiPersonenPartner, m_summeZweiPersonenPartner);

    m_anteilMitKindern = U::percentage(m_mitKindern, m_faelle, false);
    // The last argument is true for averages per case and false for shares.
    m_kinderDurchschnitt = U::percentage(m_kinder, m_mitKindern, true);
    m_anteilEinePersonMitKindern = U::percentage(m_einePersonMitKindern, m_mitKindern, false);
    m_kinderEinePersonDurchschnitt = U::percentage(m_kinderEinePerson, m_einePersonMitKindern, true);
    m_anteilZweiPersonenMitKindern = U::percentage(m_zweiPersonenMitKindern, m_mitKindern, false);
    m_kinderZweiPersonenDurchschnitt = U::percentage(m_kinderZweiPersonen, m_zweiPersonenMitKindern, true);

    for (CountShare &cs : m_kindartenEinePerson)
        cs.percent = U::percentage(cs.count, m_kinderEinePerson, false);
    for (CountShare &cs : m_kindartenZweiPersonen)
        cs.percent = U::percentage(cs.count, m_kinderZweiPersonen, false);
}

QString GrunddatenAggregat::toHtml()
{
    finish();
    QString html;
    html += QStringLiteral("<h1>Familienstände</h1>");
    html += QStringLiteral("<p>Anzahl der berücksichtigten Fälle: ") + QString::number(m_faelle);
    html += QStringLiteral("<table>") + QStringLiteral(" <tr>");
    html += th("Familienstand") + th("Anzahl") + th("durchschnittliches Alter") + th("Behinderung vorhanden")
            + th("Ausland vorhanden") + th("Kinder vorhanden") + th("durchschnittliche Anzahl Kinder wenn vorhanden")
            + th("Behinderung bei Kinder wenn vorhanden");
    html += QStringLiteral(" </tr>");
    // Rows derive their own figures while rendering, so they need the total here and a non-const
    // iterator.
    for (auto it = m_zeilen.begin(); it != m_zeilen.end(); ++it)
        html += it.value().toHtml(m_faelle);
    html += QStringLiteral("</table>") + QStringLiteral("<br>");

    html += QStringLiteral("<h1>Altersgruppen</h1>") + QStringLiteral("<table>") + QStringLiteral(" <tr>");
    html += th("Altersgruppe") + th("Anzahl bei Fällen mit einer Person")
            + th("Anzahl bei Fällen mit zwei Personen (Steuerpflichtiger)")
            + th("Anzahl bei Fällen mit zwei Personen (Ehepartner)");
    html += QStringLiteral(" </tr>");
    for (size_t i = 0; i < m_altersgruppen.size(); ++i) {
        const WebStatisticUtil::IntBand &b = m_altersgruppen[i];
        // An upper bound of -1 marks an open band: (70, -1) reads "ab 70 Jahre", while (30, 39)
        // reads "30 - 39 Jahre".
        const QString label = b.second == -1
                                  ? QStringLiteral("ab ") + QString::number(b.first) + QStringLiteral(" Jahre")
                                  : QString::number(b.first) + QStringLiteral(" - ") + QString::number(b.second)
                                        + QStringLiteral(" Jahre");
        html += QStringLiteral(" <tr>") + td(label);
        html += td(U::countPercent(m_einePerson[int(i)]));
        html += td(U::countPercent(m_zweiPersonenStpfl[int(i)]));
        html += td(U::countPercent(m_zweiPersonenPartner[int(i)]));
        html += QStringLiteral(" </tr>");
    }
    // The percentage is fixed text, as each total is the base of its own column.
    auto sumCell = [](int total) { return td(QString::number(total) + QStringLiteral(" (100.00 %)")); };
    html += QStringLiteral(" <tr>") + td(QStringLiteral("Summe")) + sumCell(m_summeEinePerson)
            + sumCell(m_summeZweiPersonenStpfl) + sumCell(m_summeZweiPersonenPartner) + QStringLiteral(" </tr>");
    html += QStringLiteral("</table>") + QStringLiteral("<br>");

    auto row = [](const char *label, const QString &value) {
        return QStringLiteral("  <tr><td>") + QString::fromUtf8(label) + QStringLiteral("</td><td>") + value
               + QStringLiteral("</td></tr>");
    };
    html += QStringLiteral("<h1>Kinder</h1>") + QStringLiteral("<table>")
            + QStringLiteral("  <tr><th>Beschreibung</th><th>Wert</th></tr>");
    html += row("Anzahl Fälle mit Kindern", U::countPercent(m_mitKindern, m_anteilMitKindern));
    html += row("durchschnittliche Anzahl von Kindern", U::fixed2(m_kinderDurchschnitt));
    html += row("davon Anzahl Fälle mit einer Person mit Kindern",
                U::countPercent(m_einePersonMitKindern, m_anteilEinePersonMitKindern));
    html += row("durchschnittliche Anzahl von Kindern bei Fällen mit einer Person",
                U::fixed2(m_kinderEinePersonDurchschnitt));
    html += row("davon Anzahl Fälle mit zwei Personen mit Kindern",
                U::countPercent(m_zweiPersonenMitKindern, m_anteilZweiPersonenMitKindern));
    html += row("durchschnittliche Anzahl von Kindern bei Fällen mit zwei Personen",
                U::fixed2(m_kinderZweiPersonenDurchschnitt));
    html += QStringLiteral("</table>") + QStringLiteral("<br>");

    // Child kinds are texts of the case files: escaped before they enter the page.
    auto kindarten = [&](const char *header, const QMap<QString, CountShare> &map, int summe) {
        html += QStringLiteral("<table>") + QStringLiteral(" <tr>") + th(header) + th("Vorkommen")
                + QStringLiteral(" </tr>");
        // QMap iterates in key order, so the rows come out sorted by text.
        for (auto it = map.begin(); it != map.end(); ++it) {
            html += QStringLiteral(" <tr>") + td(it.key().toHtmlEscaped())
                    + td(QString::number(it.value().count) + QStringLiteral(" (") + U::fixed2(it.value().percent)
                         + QStringLiteral(")"))
                    + QStringLiteral(" </tr>");
        }
        html += QStringLiteral(" <tr>") + td(QStringLiteral("Summe")) + sumCell(summe) + QStringLiteral(" </tr>");
    };
    // kindarten leaves its table open; the closing tag follows each call.
    kindarten("Kindart bei Fällen mit einer Person", m_kindartenEinePerson, m_kinderEinePerson);
    html += QStringLiteral("</table>") + QStringLiteral("<br>");
    kindarten("Kindart bei Fällen mit zwei Personen", m_kindartenZweiPersonen, m_kinderZweiPersonen);
    html += QStringLiteral("</table>") + QStringLiteral(" <br>");

    html += QStringLiteral("<h1>Bundesländer</h1>") + QStringLiteral("<table>")
            + QStringLiteral("  <tr><th>Bundesland</th><th>ZV Steuerpflichtiger</th><th>ZV Ehepartner</th>"
                             "<th>EV Steuerpflichtiger</th><th>EV Ehepartner</th><th>GV</th></tr>");
    auto cell = [](const QMap<int, int> &m, int t) {
        // A state without cases has no entry; value() then yields 0 and leaves the map unchanged.
        return QStringLiteral("<td>") + QString::number(m.value(t, 0)) + QStringLiteral("</td>");
    };
    // Keys 0 to 15 get their names from bundeslandName, 17 has the fixed label for no state, and
    // 16 gets no row.
    for (int t = 0; t <= 17; ++t) {
        if (t == 16)
            continue;
        const QString name = t == 17 ? QStringLiteral("Kein Bundesland") : webstat::bundeslandName(t, false);
        html += QStringLiteral("      <tr><td>") + name.toHtmlEscaped() + QStringLiteral("</td>")
                + cell(m_bundeslandZvStpfl, t) + cell(m_bundeslandZvPartner, t) + cell(m_bundeslandEvStpfl, t)
                + cell(m_bundeslandEvPartner, t) + cell(m_bundeslandGv, t) + QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    return html;
}
