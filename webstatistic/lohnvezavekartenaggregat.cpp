/*
 * Gathers wage-card statistics case by case and renders them as HTML tables. addCase derives sums,
 * monthly values and full-year flags for both persons, then books them into the block for all
 * cases and into either the one-person or the two-person block, and counts the cards by occupation
 * and class. Percentages and averages are left open until finish, because their bases are known
 * only after the last case. toHtml runs finish itself and prints the three blocks followed by the
 * two card tables.
 */
#include "webstatistic/lohnvezavekartenaggregat.h"

#include <QSet>

#include <algorithm>

using U = WebStatisticUtil;
using webstat::EuroType;
using Person = WebStatisticCase::Person;

// Keeps a running minimum, maximum and sum. The caller says through first whether this is the
// group's first value; without that, the default amounts in min and max would take part in the
// comparison. The values 300, 100 and 500 give min 100, max 500 and summe 900.
void LohnvezaveKartenAggregat::Geldgruppe::take(const EuroType &value, bool first)
{
    if (first) {
        min = value;
        max = value;
        summe = value;
        return;
    }
    // The else is enough: min is at most max after the first value, so a value below min cannot
    // also be above max.
    if (value < min)
        min = value;
    else if (value > max)
        max = value;
    summe += value;
}

// Books one case. The figures are worked out once for both persons at the top, and the blocks
// below pick from them: m_alle and the two-person block use both persons, the one-person block
// mainly the taxpayer. The steps that read a first-case flag depend on it being changed only
// afterwards, so their order matters.
void LohnvezaveKartenAggregat::addCase(const WebStatisticCase::LohnvezaveKarten &k,
                                       const WebStatisticCase::Grunddaten &g)
{
    const int nS = k.LohnvezaveKartenStpfl.size();
    const int nP = k.LohnvezaveKartenPartner.size();
    const EuroType sumS = k.bruttoSumme(Person::Vezavepflichtiger);
    const EuroType sumP = k.bruttoSumme(Person::Partner);
    const EuroType monS = k.bruttoProMonat(Person::Vezavepflichtiger);
    const EuroType monP = k.bruttoProMonat(Person::Partner);
    // The null pointer means that only the returned flag is used here, as the answer to whether
    // the person's cards fill the year.
    const bool fullS = k.monate(Person::Vezavepflichtiger, nullptr);
    const bool fullP = k.monate(Person::Partner, nullptr);
    const bool ovS = k.hatUeberschneidung(Person::Vezavepflichtiger);
    const bool ovP = k.hatUeberschneidung(Person::Partner);
    const bool zwei = g.isEhepaar();

    const bool mitKarten = nS > 0 || nP > 0;
    const bool mehrAlsEine = nS > 1 || nP > 1;
    const bool ueberschneidung = ovS || ovP;
    // A person without cards does not spoil the full year of the other one. With fullS true and nP
    // 0 the case counts as a full year; with fullS true and two partner cards that leave a gap it
    // does not.
    const bool ganzesJahr = (fullS && fullP) || (fullS && nP == 0) || (fullP && nS == 0);
    // A sum equal to EuroType::null passes. The partner's sum matters only for two-person cases,
    // and both sums are tested separately so that a negative one cannot hide behind a larger
    // positive one.
    const bool summenOk = zwei ? (sumS >= EuroType::null && sumP >= EuroType::null) : sumS >= EuroType::null;
    const bool ganzjahrPositiv = ganzesJahr && summenOk;

    // Annual gross for two persons. Real sums are used when the cards cover the year, with a
    // person who has no cards left out. Otherwise both persons are projected from their monthly
    // values, even if one of them has a full year: monS 2000 and monP 1000 give 36000.
    EuroType hochZwei;
    if (fullS && fullP)
        hochZwei = sumS + sumP;
    else if (fullS && nP == 0)
        hochZwei = sumS;
    else if (fullP && nS == 0)
        hochZwei = sumP;
    else
        hochZwei = monS * 12.0 + monP * 12.0;
    // The same choice for the taxpayer alone: with monS 2000 and an incomplete year the result is
    // 24000.
    const EuroType hochEine = fullS ? sumS : monS * 12.0;

    // The counts every block keeps, from the cards it looks at.
    auto countCards = [](Block &b, bool karten, bool mehr, bool ueber, bool ganz) {
        ++b.faelle.count;
        if (karten)
            ++b.mitKarten.count;
        if (mehr)
            ++b.mehrAlsEineKarte.count;
        if (ueber)
            ++b.ueberschneidung.count;
        // A case without cards and without a full year enters neither counter, so nichtGanzesJahr
        // holds only cases that do have cards.
        if (ganz)
            ++b.ganzesJahr.count;
        else if (karten)
            ++b.nichtGanzesJahr.count;
    };

    // 1, 2: block alle
    countCards(m_alle, mitKarten, mehrAlsEine, ueberschneidung, ganzesJahr);

    // 3: full-year-positive
    if (ganzjahrPositiv) {
        ++m_alle.ganzjahrPositiv.count;
        // The person block's counter is raised here as well, so the branches below must only take
        // the money and not count the case again.
        ++(zwei ? m_zweiPersonen : m_einePerson).ganzjahrPositiv.count;
        // This group has its own first flag, because the first full-year case may come long after
        // the first case of the block. The flag is cleared only after take has read it.
        m_alle.ganzjahrPositivJahresbrutto.take(sumS + sumP, m_alle.ersterGanzjahrPositivFall);
        m_alle.ersterGanzjahrPositivFall = false;
    }

    // 4: money of block alle
    m_alle.jahresbrutto.take(sumS + sumP, m_ersterFall);
    m_alle.monatsbrutto.take(monS + monP, m_ersterFall);
    // The projection follows the kind of case, so the sum in m_alle equals the projected sums of
    // the two person blocks added together.
    m_alle.hochgerechnet.take(zwei ? hochZwei : hochEine, m_ersterFall);

    if (zwei) {
        Block &b = m_zweiPersonen;
        countCards(b, mitKarten, mehrAlsEine, ueberschneidung, ganzesJahr);
        // countCards has already counted this case, so the block's first case shows as 1, not 0.
        // Moving this line above the call would break the test.
        const bool first = b.faelle.count == 1;
        // nurEinePerson is raised in both branches and therefore is the total of the two counters
        // beside it. The conditions exclude each other, so a case enters at most one.
        if (nS > 0 && nP == 0) {
            ++b.nurVezavepflichtiger.count;
            ++b.nurEinePerson.count;
        }
        if (nS == 0 && nP > 0) {
            ++b.nurEhepartner.count;
            ++b.nurEinePerson.count;
        }
        if (ganzjahrPositiv) {
            b.ganzjahrPositivJahresbrutto.take(sumS + sumP, b.ersterGanzjahrPositivFall);
            b.ersterGanzjahrPositivFall = false;
        }
        b.jahresbrutto.take(sumS + sumP, first);
        b.monatsbrutto.take(monS + monP, first);
        b.hochgerechnet.take(hochZwei, first);
    } else {
        // One-person cases look at the taxpayer only.
        Block &b = m_einePerson;
        // Cards of a partner are ignored here although m_alle counted them: with nS 0 and nP 1 the
        // case has cards in m_alle but not in this block.
        countCards(b, nS > 0, nS > 1, ovS, fullS);
        const bool first = b.faelle.count == 1;
        if (ganzjahrPositiv) {
            // Only sumS is taken, whereas m_alle received sumS + sumP for the same case.
            b.ganzjahrPositivJahresbrutto.take(sumS, b.ersterGanzjahrPositivFall);
            b.ersterGanzjahrPositivFall = false;
        }
        b.jahresbrutto.take(sumS, first);
        b.monatsbrutto.take(monS, first);
        b.hochgerechnet.take(hochEine, first);
    }

    // 7: maps
    auto berufsgruppe = [this](const WebStatisticCase::Lohnvezavekarte &karte) {
        ++m_berufsgruppen[QString::number(karte.Berufsgruppe) + QStringLiteral(" (") + karte.BerufsgruppeText
                          + QStringLiteral(")")].count;
    };
    for (const WebStatisticCase::Lohnvezavekarte &karte : k.LohnvezaveKartenStpfl) {
        berufsgruppe(karte);
        // These maps count cards, not cases: a taxpayer with two cards of one class adds 2. Each
        // card enters the overall map and exactly one of the three narrower ones.
        ++m_vezaveklassen[karte.Vezaveklasse].count;
        ++(zwei ? m_vezaveklassenVezavepflichtiger : m_vezaveklassenEinePerson)[karte.Vezaveklasse].count;
    }
    // Partner cards are counted only for two-person cases, in line with the one-person block.
    if (zwei) {
        for (const WebStatisticCase::Lohnvezavekarte &karte : k.LohnvezaveKartenPartner) {
            berufsgruppe(karte);
            ++m_vezaveklassen[karte.Vezaveklasse].count;
            ++m_vezaveklassenEhepartner[karte.Vezaveklasse].count;
        }
    }

    m_ersterFall = false;
}

// Fills in the derived values of one block. It only reads counts and sums and overwrites results,
// so it can run again after more cases have been added.
void LohnvezaveKartenAggregat::finishBlock(Block &b)
{
    // Shares and the general averages refer to the cases with cards, not to faelle. With 10 cases,
    // 8 of them with cards, a count of 4 is measured against 8.
    const int base = b.mitKarten.count;
    b.mehrAlsEineKarte.percent = U::percentage(b.mehrAlsEineKarte.count, base, false);
    b.ueberschneidung.percent = U::percentage(b.ueberschneidung.count, base, false);
    b.ganzesJahr.percent = U::percentage(b.ganzesJahr.count, base, false);
    b.nichtGanzesJahr.percent = U::percentage(b.nichtGanzesJahr.count, base, false);
    b.ganzjahrPositiv.percent = U::percentage(b.ganzjahrPositiv.count, base, false);
    b.jahresbrutto.durchschnitt = U::average(b.jahresbrutto.summe, base);
    b.hochgerechnet.durchschnitt = U::average(b.hochgerechnet.summe, base);
    b.monatsbrutto.durchschnitt = U::average(b.monatsbrutto.summe, base);
    // This sum holds only the full-year cases with acceptable sums, so it is divided by their own
    // count.
    b.ganzjahrPositivJahresbrutto.durchschnitt =
        U::average(b.ganzjahrPositivJahresbrutto.summe, b.ganzjahrPositiv.count);
    // The monthly values are derived from the annual ones and not collected in addCase. The
    // average has to be set before it can be divided by 12 here.
    b.ganzjahrPositivMonatsbrutto.min = b.ganzjahrPositivJahresbrutto.min / 12.0;
    b.ganzjahrPositivMonatsbrutto.max = b.ganzjahrPositivJahresbrutto.max / 12.0;
    b.ganzjahrPositivMonatsbrutto.durchschnitt = b.ganzjahrPositivJahresbrutto.durchschnitt / 12.0;
}

// Sets the shares that need more than one block, then lets finishBlock do the rest. toHtml calls
// it on each rendering, which does no harm because the raw counts and sums stay untouched.
void LohnvezaveKartenAggregat::finish()
{
    const int alle = m_alle.faelle.count;
    m_alle.mitKarten.percent = U::percentage(m_alle.mitKarten.count, alle, false);
    m_einePerson.faelle.percent = U::percentage(m_einePerson.faelle.count, alle, false);
    m_zweiPersonen.faelle.percent = U::percentage(m_zweiPersonen.faelle.count, alle, false);
    // The person blocks' card cases are measured against all card cases, while faelle above is
    // measured against all cases.
    m_einePerson.mitKarten.percent = U::percentage(m_einePerson.mitKarten.count, m_alle.mitKarten.count, false);
    m_zweiPersonen.mitKarten.percent = U::percentage(m_zweiPersonen.mitKarten.count, m_alle.mitKarten.count, false);
    finishBlock(m_alle);
    finishBlock(m_einePerson);
    finishBlock(m_zweiPersonen);
    // The bases are nested. With 10 two-person cases with cards, 4 of them with cards for one
    // person only and 3 of those for the taxpayer, the shares are 4 of 10 and then 3 of 4.
    m_zweiPersonen.nurEinePerson.percent =
        U::percentage(m_zweiPersonen.nurEinePerson.count, m_zweiPersonen.mitKarten.count, false);
    m_zweiPersonen.nurVezavepflichtiger.percent =
        U::percentage(m_zweiPersonen.nurVezavepflichtiger.count, m_zweiPersonen.nurEinePerson.count, false);
    m_zweiPersonen.nurEhepartner.percent =
        U::percentage(m_zweiPersonen.nurEhepartner.count, m_zweiPersonen.nurEinePerson.count, false);

    // Each map is its own whole: counts of 3 and 1 are measured against 4. The total needs a
    // complete first pass before any share can be set. The generic parameter serves maps with text
    // keys and with int keys.
    auto shares = [](auto &map) {
        int total = 0;
        for (const CountShare &c : map)
            total += c.count;
        for (CountShare &c : map)
            c.percent = U::percentage(c.count, total, false);
    };
    shares(m_berufsgruppen);
    shares(m_vezaveklassen);
    shares(m_vezaveklassenEinePerson);
    shares(m_vezaveklassenVezavepflichtiger);
    shares(m_vezaveklassenEhepartner);
}

// Renders a block as heading, case count and table. It reads the percentages and averages as they
// stand, so finish has to run first.
QString LohnvezaveKartenAggregat::blockHtml(const Block &b, Art art) const
{
    QString html;
    // For all cases a plain count is printed, because finish sets no percentage for m_alle.faelle;
    // the other two show their share of all cases.
    switch (art) {
    case Art::Alle:
        html += QStringLiteral("<h1>Statistik über alle Lohnsteuerkarten</h1>");
        html += QStringLiteral("<p>Anzahl der berücksichtigten Fälle: ") + QString::number(b.faelle.count);
        break;
    case Art::EinePerson:
        html += QStringLiteral("<h1>Statistik über Fälle mit einer Person (ledig, verwitwet, geschieden,...)</h1>");
        html += QStringLiteral("<p>Anzahl der berücksichtigten Fälle: ") + U::countPercent(b.faelle);
        break;
    case Art::ZweiPersonen:
        html += QStringLiteral("<h1>Statistik über Fälle mit zwei Personen (verheiratet, Lebenspartnerschaft)</h1>");
        html += QStringLiteral("<p>Anzahl der berücksichtigten Fälle: ") + U::countPercent(b.faelle);
        break;
    }
    html += QStringLiteral("<table>") + QStringLiteral("  <tr><th>Beschreibung</th><th>Wert</th></tr>");
    // Label and value go into the markup unescaped, so only fixed labels and formatted numbers may
    // be passed.
    auto row = [&html](const QString &label, const QString &value) {
        html += QStringLiteral("  <tr><td>") + label + QStringLiteral("</td><td>") + value
                + QStringLiteral("</td></tr>");
    };
    // The labels contain umlauts in UTF-8, hence fromUtf8 and not a Latin-1 conversion.
    auto countRow = [&row](const char *label, const CountShare &c) { row(QString::fromUtf8(label), U::countPercent(c)); };
    auto moneyRow = [&row](const char *label, const EuroType &e) { row(QString::fromUtf8(label), U::money(e)); };

    countRow("Anzahl Fälle mit Lohnsteuerkarten", b.mitKarten);
    countRow("davon Anzahl Fälle mit mehr als einer Lohnsteuerkarte", b.mehrAlsEineKarte);
    // Only the two-person block has these counters raised in addCase; elsewhere the rows would
    // show zeros.
    if (art == Art::ZweiPersonen) {
        countRow("davon Anzahl Fälle mit Lohnsteuerkarten nur bei einer Person", b.nurEinePerson);
        countRow("davon Anzahl Fälle mit Lohnsteuerkarten nur beim Steuerpflichtigen", b.nurVezavepflichtiger);
        countRow("davon Anzahl Fälle mit Lohnsteuerkarten nur beim Ehepartner", b.nurEhepartner);
    }
    countRow("davon Anzahl Fälle mit überschneidenden Zeiträumen bei den Lohnsteuerkarten", b.ueberschneidung);
    countRow("davon Anzahl Fälle mit Lohnsteuerkarten für den gesamten Zeitraum", b.ganzesJahr);
    countRow("davon Anzahl Fälle mit Lohnsteuerkarten nicht für den gesamten Zeitraum", b.nichtGanzesJahr);
    moneyRow("minimaler jährlicher Bruttoarbeitslohn", b.jahresbrutto.min);
    moneyRow("maximaler jährlicher Bruttoarbeitslohn", b.jahresbrutto.max);
    moneyRow("Summe jährlicher Bruttoarbeitslohn", b.jahresbrutto.summe);
    moneyRow("durchschnittlicher jährlicher Bruttoarbeitslohn", b.jahresbrutto.durchschnitt);
    moneyRow("minimaler aufs ganze Jahr hochgerechneter jährlicher Bruttoarbeitslohn", b.hochgerechnet.min);
    moneyRow("maximaler aufs ganze Jahr hochgerechneter jährlicher Bruttoarbeitslohn", b.hochgerechnet.max);
    moneyRow("Summe aufs ganze Jahr hochgerechneter jährlicher Bruttoarbeitslohn", b.hochgerechnet.summe);
    moneyRow("durchschnittlicher aufs ganze Jahr hochgerechneter jährlicher Bruttoarbeitslohn",
             b.hochgerechnet.durchschnitt);
    moneyRow("minimaler monatlicher Bruttoarbeitslohn", b.monatsbrutto.min);
    moneyRow("maximaler monatlicher Bruttoarbeitslohn", b.monatsbrutto.max);
    moneyRow("durchschnittlicher monatlicher Bruttoarbeitslohn", b.monatsbrutto.durchschnitt);
    const char *const suffix =
        " bei Fällen mit Lohnsteuerkarten für den gesamten Zeitraum und positivem Bruttoarbeitslohn";
    countRow("davon Anzahl Fälle mit Lohnsteuerkarten für den gesamten Zeitraum und positivem Bruttoarbeitslohn",
             b.ganzjahrPositiv);
    // Appends the shared condition to each label, which tells these rows apart from the equally
    // named ones above.
    auto positivRow = [&](const char *label, const EuroType &e) {
        row(QString::fromUtf8(label) + QString::fromUtf8(suffix), U::money(e));
    };
    positivRow("minimaler jährlicher Bruttoarbeitslohn", b.ganzjahrPositivJahresbrutto.min);
    positivRow("maximaler jährlicher Bruttoarbeitslohn", b.ganzjahrPositivJahresbrutto.max);
    positivRow("Summe jährlicher Bruttoarbeitslohn", b.ganzjahrPositivJahresbrutto.summe);
    positivRow("durchschnittlicher jährlicher Bruttoarbeitslohn", b.ganzjahrPositivJahresbrutto.durchschnitt);
    positivRow("minimaler monatlicher Bruttoarbeitslohn", b.ganzjahrPositivMonatsbrutto.min);
    positivRow("maximaler monatlicher Bruttoarbeitslohn", b.ganzjahrPositivMonatsbrutto.max);
    positivRow("durchschnittlicher monatlicher Bruttoarbeitslohn", b.ganzjahrPositivMonatsbrutto.durchschnitt);
    html += QStringLiteral("</table>") + QStringLiteral("<br>");
    return html;
}

// Not const, since it brings the derived values up to date before rendering. More cases may be
// added afterwards and the report rendered again.
QString LohnvezaveKartenAggregat::toHtml()
{
    finish();
    QString html = blockHtml(m_alle, Art::Alle) + blockHtml(m_einePerson, Art::EinePerson)
                   + blockHtml(m_zweiPersonen, Art::ZweiPersonen);

    html += QStringLiteral("<h1>Statistik über Berufsgruppen</h1>");
    html += QStringLiteral("<p>Anzahl der berücksichtigten Fälle: ") + QString::number(m_alle.mitKarten.count);
    html += QStringLiteral("<table>") + QStringLiteral("  <tr><th>Berufsgruppe</th><th>Vorkommen</th></tr>");
    // The occupation text comes from the case data and is escaped for that reason. Rows follow the
    // text order of the keys, so "10 (X)" comes before "2 (X)".
    for (auto it = m_berufsgruppen.begin(); it != m_berufsgruppen.end(); ++it)
        html += QStringLiteral("  <tr><td>") + it.key().toHtmlEscaped() + QStringLiteral("</td><td>")
                + U::countPercent(it.value()) + QStringLiteral("</td></tr>");
    html += QStringLiteral("</table>") + QStringLiteral("<br>");

    html += QStringLiteral("<h1>Statistik über Steuerklassen</h1>");
    html += QStringLiteral("<p>Anzahl der berücksichtigten Fälle gesamt: ") + QString::number(m_alle.mitKarten.count);
    html += QStringLiteral("<p>Anzahl der berücksichtigten Fälle mit einer Person: ")
            + QString::number(m_einePerson.mitKarten.count);
    html += QStringLiteral("<p>Anzahl der berücksichtigten Fälle mit zwei Personen: ")
            + QString::number(m_zweiPersonen.mitKarten.count);
    html += QStringLiteral("<table>")
            + QStringLiteral("  <tr><th>Steuerklasse</th><th>Vorkommen gesamt</th><th>bei Fällen mit einer Person</th>"
                             "<th>beim Steuerpflichtigen bei Fällen mit zwei Personen</th>"
                             "<th>beim Ehepartner bei Fällen mit zwei Personen</th></tr>");
    // Builds one sorted list of the classes in the four maps. Sorting has to come first because
    // std::unique removes only neighbouring repeats: 1, 3, 1, 3 becomes 1, 1, 3, 3 and then 1, 3.
    QList<int> klassen = m_vezaveklassen.keys() + m_vezaveklassenEinePerson.keys()
                         + m_vezaveklassenVezavepflichtiger.keys() + m_vezaveklassenEhepartner.keys();
    std::sort(klassen.begin(), klassen.end());
    klassen.erase(std::unique(klassen.begin(), klassen.end()), klassen.end());
    // constFind leaves the map unchanged, where operator[] would add an entry for a missing class.
    // A class that a column lacks gives an empty cell, not a zero.
    auto cell = [](const QMap<int, CountShare> &map, int klasse) {
        const auto it = map.constFind(klasse);
        const QString text = it == map.constEnd()
                                 ? QString()
                                 : QString::number(it->count) + QStringLiteral(" (") + U::fixed2(it->percent)
                                       + QStringLiteral(")");
        return QStringLiteral("<td>") + text + QStringLiteral("</td>");
    };
    for (int klasse : klassen) {
        html += QStringLiteral("  <tr><td>") + QString::number(klasse) + QStringLiteral("</td>")
                + cell(m_vezaveklassen, klasse) + cell(m_vezaveklassenEinePerson, klasse)
                + cell(m_vezaveklassenVezavepflichtiger, klasse) + cell(m_vezaveklassenEhepartner, klasse)
                + QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    return html;
}
