/*
 * Accumulates refunds and back payments and turns them into HTML tables or source text rows.
 * ErstattungsWerte holds one record, ErstattungsGruppe holds records for all cases, with and
 * without children and per income band, and ErstattungsUebersicht holds the overall figures. A
 * signed value is split by its sign: zero or more is a refund, less is a back payment stored as a
 * positive amount. Adding changes only counts, sums and extremes; finish() derives shares and
 * averages. Records finish themselves on output, but an ErstattungsUebersicht must be finished by
 * its owner before uebersichtHtml() reads it.
 */
#include "webstatistic/erstattungswerte.h"

#include "webstatistic/webstatglobal.h"

using U = WebStatisticUtil;
using webstat::EuroType;

namespace {
// Shared limit for refunds and back payments; an amount of exactly 50 does not count as above it.
const EuroType kUeber50(50);

// Min/max/sum of one kind of value; the first value sets all three.
void takeValue(bool &leer, CountShare &anzahl, CountShare &ueber50, EuroType &min, EuroType &max, EuroType &sum,
               const EuroType &a, bool independentMinMax)
{
    // The first value replaces the initial ones. Without this step a minimum starting at zero
    // would never rise to the smallest real amount.
    if (leer) {
        leer = false;
        anzahl.count = 1;
        ueber50.count = a > kUeber50 ? 1 : 0;
        min = a;
        max = a;
        sum = a;
        return;
    }
    ++anzahl.count;
    if (a > kUeber50)
        ++ueber50.count;
    // After the first value min is never above max, so no value can lie below the one and above
    // the other; the else-if chain in the other branch therefore misses nothing.
    if (independentMinMax) {
        if (a < min)
            min = a;
        if (a > max)
            max = a;
    } else if (a < min) {
        min = a;
    } else if (a > max) {
        max = a;
    }
    sum += a;
}

// Cells are appended to the page in place: building each as a temporary made the refund
// tables the largest fixed cost of a report.
void appendCell(QString &out, const QString &text)
{
    out += QLatin1String("<td>");
    out += text;
    out += QLatin1String("</td>");
}
QString header(const QString &text) { return QStringLiteral("        <th>") + text + QStringLiteral("</th>"); }
} // namespace

// Takes one case: basis is its income or wage, wert its signed result. Results of 20, 80 and -40
// give two refunds, one of them above 50, with an average of 50, one back payment of 40, and a
// wertDurchschnitt of 60 / 3 = 20.
void ErstattungsWerte::add(const EuroType &basis, const EuroType &wert)
{
    // As in takeValue(), the first case sets the extremes itself instead of being compared with
    // initial values.
    if (leer) {
        leer = false;
        anzahl.count = 1;
        basisMin = basis;
        basisMax = basis;
        basisSumme = basis;
        wertSumme = wert;
    } else {
        ++anzahl.count;
        if (basis < basisMin)
            basisMin = basis;
        else if (basis > basisMax)
            basisMax = basis;
        basisSumme += basis;
        wertSumme += wert;
    }
    // A result of zero counts as a refund. Back payments are negated, so their minimum, maximum
    // and the limit of 50 work on positive amounts; wertSumme above keeps the sign.
    if (wert >= EuroType::null)
        takeValue(erstattungLeer, erstattungen, erstattungenUeber50, erstattungMin, erstattungMax, erstattungSumme,
                  wert, false);
    else
        takeValue(nachzahlungLeer, nachzahlungen, nachzahlungenUeber50, nachzahlungMin, nachzahlungMax,
                  nachzahlungSumme, wert * -1.0, false);
}

// The record's own count is measured against anzahlBasis, the other counts against the record.
// Refunds and back payments are averaged over their own counts, the signed value over all cases of
// the record. Overwrites only derived fields, so it can run again after more cases.
void ErstattungsWerte::finish(int anzahlBasis)
{
    anzahl.percent = U::percentage(anzahl.count, anzahlBasis, false);
    erstattungen.percent = U::percentage(erstattungen.count, anzahl.count, false);
    erstattungenUeber50.percent = U::percentage(erstattungenUeber50.count, anzahl.count, false);
    nachzahlungen.percent = U::percentage(nachzahlungen.count, anzahl.count, false);
    nachzahlungenUeber50.percent = U::percentage(nachzahlungenUeber50.count, anzahl.count, false);
    basisDurchschnitt = U::average(basisSumme, anzahl.count);
    erstattungDurchschnitt = U::average(erstattungSumme, erstattungen.count);
    nachzahlungDurchschnitt = U::average(nachzahlungSumme, nachzahlungen.count);
    wertDurchschnitt = U::average(wertSumme, anzahl.count);
}

// Writes the label and fifteen values. Their order must match the list of headings in
// ErstattungsGruppe::toHtml(), since nothing else ties a cell to its column.
void ErstattungsWerte::appendHtmlCells(QString &out, const QString &label, int anzahlBasis)
{
    finish(anzahlBasis);
    appendCell(out, label);
    appendCell(out, U::countPercent(anzahl));
    appendCell(out, U::money(basisMin));
    appendCell(out, U::money(basisMax));
    appendCell(out, U::money(basisDurchschnitt));
    appendCell(out, U::countPercent(erstattungen));
    appendCell(out, U::countPercent(erstattungenUeber50));
    appendCell(out, U::money(erstattungMin));
    appendCell(out, U::money(erstattungMax));
    appendCell(out, U::money(erstattungDurchschnitt));
    appendCell(out, U::countPercent(nachzahlungen));
    appendCell(out, U::countPercent(nachzahlungenUeber50));
    appendCell(out, U::money(nachzahlungMin));
    appendCell(out, U::money(nachzahlungMax));
    appendCell(out, U::money(nachzahlungDurchschnitt));
    appendCell(out, U::money(wertDurchschnitt));
}

// Builds one C++ initializer row: year, true for category 1, the children flag, the upper limit
// and the average signed value. Categories other than 1 and 2 yield an empty text.
QString ErstattungsWerte::toInlineRow(int kategorie, bool mitKindern, const EuroType &grenze, int anzahlBasis)
{
    finish(anzahlBasis);
    if (kategorie != 1 && kategorie != 2)
        return QString();
    const auto flag = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    // QString::number() writes a double with six significant digits by default, so an average of
    // 1234.567 appears as 1234.57.
    return QStringLiteral("{ ") + QString::number(webstat::vezavejahr(0)) + QStringLiteral(", ")
           + flag(kategorie == 1) + QStringLiteral(", ") + flag(mitKindern) + QStringLiteral(", ")
           + QStringLiteral("EuroType( ") + QString::number(grenze.toDouble()) + QStringLiteral(" ),")
           + QStringLiteral("EuroType( ") + QString::number(wertDurchschnitt.toDouble()) + QStringLiteral(" )")
           + QStringLiteral(" },\n");
}

// The three vectors take their size from baender, so baender must be declared before them in the
// class: members are initialized in order of declaration, not in the order of this list. Index i
// then means the same band in all four.
ErstattungsGruppe::ErstattungsGruppe(Basis basis)
    : basisArt(basis),
      baender(basis == Basis::Monatsbrutto
                  ? U::makeWageBands()
                  : U::makeEuroBands(EuroType(10000), EuroType(200000), EuroType(5000))),
      alleNachBand(baender.size()),
      ohneKinderNachBand(baender.size()),
      mitKindernNachBand(baender.size())
{
}

// Each case enters two records, the one for all and the one for its children status, and with
// bands the matching pair of band records as well.
void ErstattungsGruppe::add(bool mitKind, const EuroType &basis, const EuroType &wert, bool ohneBaender)
{
    // The latest call decides whether toHtml() shows band tables, so one group should be fed with
    // the same flag throughout.
    keineBaender = ohneBaender;
    alle.add(basis, wert);
    (mitKind ? mitKindern : ohneKinder).add(basis, wert);
    if (ohneBaender)
        return;
    const int i = U::findEuroBand(baender, basis);
    // A negative index means no band fits. The case is then in the totals but in no band, so the
    // bands can add up to less than "Alle Fälle". The check must come before the cast to size_t.
    if (i < 0)
        return;
    alleNachBand[size_t(i)].add(basis, wert);
    (mitKind ? mitKindernNachBand : ohneKinderNachBand)[size_t(i)].add(basis, wert);
}

// Returns one outer table row with the label and a cell of nested tables. The caller opens the
// outer table with gruppenTabellenKopf() and closes it.
QString ErstattungsGruppe::toHtml(const QString &label, int anzahlBasis)
{
    const bool lohn = basisArt == Basis::Monatsbrutto;
    // These fifteen headings stand over the cells of appendHtmlCells() after the label; a change
    // on one side needs the same change on the other.
    const QStringList heads = {
        QStringLiteral("Anzahl"),
        lohn ? QStringLiteral("min. Lohn") : QStringLiteral("min. Einkünfte"),
        lohn ? QStringLiteral("max. Lohn") : QStringLiteral("max. Einkünfte"),
        lohn ? QStringLiteral("&#216; Lohn") : QStringLiteral("&#216; Einkünfte"),
        QStringLiteral("Erstattungen"),
        QStringLiteral("Erstattungen &gt; 50 &euro;"),
        QStringLiteral("min. Erstattung"),
        QStringLiteral("max. Erstattung"),
        QStringLiteral("&#216; Erstattung"),
        QStringLiteral("Nachzahlungen"),
        QStringLiteral("Nachzahlungen &gt; 50 &euro;"),
        QStringLiteral("min. Nachzahlung"),
        QStringLiteral("max. Nachzahlung"),
        QStringLiteral("&#216; Nachzahlung"),
        QStringLiteral("&#216; Nachzahlung / Erstattung")};
    QString headCells;
    for (const QString &h : heads)
        headCells += header(h);

    QString html;
    // Reserves room once, so the many small appends below seldom have to move the text.
    html.reserve(64 * 1024);
    html += QStringLiteral("<tr>") + QStringLiteral("<td valign=\"top\">") + label + QStringLiteral("</td>");
    html += QStringLiteral("  <td>") + QStringLiteral("    <h2>Werte</h2>")
            + QStringLiteral("    <table class=\"inner\">") + QStringLiteral("      <tr>");
    html += header(QStringLiteral("Auswertung")) + headCells + QStringLiteral("      </tr>");
    // Takes the record by non-const reference, because appendHtmlCells() finishes it while
    // writing.
    auto row = [&html, anzahlBasis](ErstattungsWerte &w, const QString &l) {
        html += QLatin1String("      <tr>");
        w.appendHtmlCells(html, l, anzahlBasis);
        html += QLatin1String("      </tr>");
    };
    row(alle, QStringLiteral("Alle Fälle"));
    row(ohneKinder, QStringLiteral("Fälle ohne Kinder"));
    row(mitKindern, QStringLiteral("Fälle mit Kinder"));
    html += QStringLiteral("    </table>");
    if (!keineBaender) {
        const QString first = lohn ? QStringLiteral("Gruppe (Bruttolohn)") : QStringLiteral("Gruppe (Einkünfte)");
        // The labels are built once and used by all three band tables.
        std::vector<QString> bandLabels;
        bandLabels.reserve(baender.size());
        for (size_t i = 0; i < baender.size(); ++i)
            bandLabels.push_back(U::euroBandLabel(baender, int(i)));
        auto bandTable = [&](const char *title, std::vector<ErstattungsWerte> &records) {
            html += QStringLiteral("    <h2>") + QString::fromUtf8(title) + QStringLiteral("</h2>");
            html += QStringLiteral("    <table class=\"inner\">") + QStringLiteral("      <tr>") + header(first)
                    + headCells + QStringLiteral("      </tr>");
            for (size_t i = 0; i < records.size(); ++i)
                row(records[i], i < bandLabels.size() ? bandLabels[i] : QString());
            html += QStringLiteral("    </table>");
        };
        bandTable("Gruppierte Werte (Alle)", alleNachBand);
        bandTable("Gruppierte Werte (Ohne Kinder)", ohneKinderNachBand);
        bandTable("Gruppierte Werte (Mit Kinder)", mitKindernNachBand);
    }
    html += QStringLiteral("  </td>") + QStringLiteral("</tr>");
    return html;
}

// Writes source text for two lists, first without and then with children, each led by a comment
// line. Only categories 1 and 2 have such lists; others give an empty text.
QString ErstattungsGruppe::toInlineText(int kategorie, int anzahlBasis)
{
    if (kategorie != 1 && kategorie != 2)
        return QString();
    const QString name = kategorie == 1 ? QStringLiteral("Single") : QStringLiteral("Paare");
    QString text;
    auto block = [&](bool mitKind, std::vector<ErstattungsWerte> &records) {
        text += QStringLiteral("\n// Werte fuer ") + name
                + (mitKind ? QStringLiteral(" mit Kinder\n") : QStringLiteral(" ohne Kinder\n"));
        for (size_t i = 0; i < baender.size() && i < records.size(); ++i) {
            // Half a euro is added before RundenAb(0), so an upper bound of 14999.99, for example,
            // goes in as 15000.49.
            const EuroType grenze = (baender[i].to + EuroType(0.5)).RundenAb(0);
            text += records[i].toInlineRow(kategorie, mitKind, grenze, anzahlBasis);
        }
    };
    block(false, ohneKinderNachBand);
    block(true, mitKindernNachBand);
    return text;
}

// Splits by sign as ErstattungsWerte::add() does, but keeps no basis and no count of all cases;
// finish() gets that count from the caller.
void ErstattungsUebersicht::add(const EuroType &wert)
{
    if (wert >= EuroType::null)
        takeValue(erstattungLeer, erstattungen, erstattungenUeber50, erstattungMin, erstattungMax, erstattungSumme,
                  wert, true);
    else
        takeValue(nachzahlungLeer, nachzahlungen, nachzahlungenUeber50, nachzahlungMin, nachzahlungMax,
                  nachzahlungSumme, wert * -1.0, true);
    // Sums the signed value, so back payments reduce the total.
    summe += wert;
}

// Needs the number of all cases, because the shares here refer to every case and not just to those
// with a refund or a back payment.
void ErstattungsUebersicht::finish(int anzahlAlle)
{
    erstattungen.percent = U::percentage(erstattungen.count, anzahlAlle, false);
    erstattungenUeber50.percent = U::percentage(erstattungenUeber50.count, anzahlAlle, false);
    nachzahlungen.percent = U::percentage(nachzahlungen.count, anzahlAlle, false);
    nachzahlungenUeber50.percent = U::percentage(nachzahlungenUeber50.count, anzahlAlle, false);
    erstattungDurchschnitt = U::average(erstattungSumme, anzahlAlle);
    nachzahlungDurchschnitt = U::average(nachzahlungSumme, anzahlAlle);
}

const QString webstat::kBescheidHinweis =
    QStringLiteral("<p>Für die Erstattung / Nachzahlung werden die Bescheidwerte herangezogen.");

// Leaves the table open, so rows from ErstattungsGruppe::toHtml() can follow; the caller adds the
// closing tag.
QString webstat::gruppenTabellenKopf(const QString &ersteSpalte)
{
    return QStringLiteral("<table>") + QStringLiteral(" <tr>") + QStringLiteral("  <th>") + ersteSpalte
           + QStringLiteral("</th>") + QStringLiteral("  <th>Werte</th>") + QStringLiteral(" </tr>");
}

// Only reads its arguments, so both overviews must have been finished before. mitBescheid is
// tested for the heading and again in every row, which keeps the number of columns equal.
QString webstat::uebersichtHtml(const ErstattungsUebersicht &programm, const ErstattungsUebersicht &bescheid,
                                bool mitBescheid)
{
    QString html;
    html += QStringLiteral("<h1>Erstattung / Nachzahlung alle Fälle</h1>") + QStringLiteral("<table>")
            + QStringLiteral("      <tr>") + header(QStringLiteral("Beschreibung"))
            + header(QStringLiteral("Programmwert"));
    if (mitBescheid)
        html += header(QStringLiteral("Bescheidwert"));
    html += QStringLiteral("      </tr>");
    auto td = [](const QString &t) { return QStringLiteral("        <td>") + t + QStringLiteral("</td>"); };
    // The member pointer picks the same field from both overviews, so the program's and the
    // notice's column can't show different figures in one row.
    auto countRow = [&](const char *label, const CountShare ErstattungsUebersicht::*field) {
        html += QStringLiteral("      <tr>") + td(QString::fromUtf8(label)) + td(U::countPercent(programm.*field));
        if (mitBescheid)
            html += td(U::countPercent(bescheid.*field));
        html += QStringLiteral("      </tr>");
    };
    auto moneyRow = [&](const char *label, const EuroType ErstattungsUebersicht::*field) {
        html += QStringLiteral("      <tr>") + td(QString::fromUtf8(label)) + td(U::money(programm.*field));
        if (mitBescheid)
            html += td(U::money(bescheid.*field));
        html += QStringLiteral("      </tr>");
    };
    countRow("Anzahl Erstattungen", &ErstattungsUebersicht::erstattungen);
    countRow("Anzahl Erstattungen über 50 &euro;", &ErstattungsUebersicht::erstattungenUeber50);
    moneyRow("Summe aller Erstattungen", &ErstattungsUebersicht::erstattungSumme);
    moneyRow("Durchschnittliche Erstattung", &ErstattungsUebersicht::erstattungDurchschnitt);
    moneyRow("Höchste Erstattung", &ErstattungsUebersicht::erstattungMax);
    moneyRow("Niedrigste Erstattung", &ErstattungsUebersicht::erstattungMin);
    countRow("Anzahl Nachzahlungen", &ErstattungsUebersicht::nachzahlungen);
    countRow("Anzahl Nachzahlungen über 50 &euro;", &ErstattungsUebersicht::nachzahlungenUeber50);
    moneyRow("Summe aller Nachzahlungen", &ErstattungsUebersicht::nachzahlungSumme);
    moneyRow("Durchschnittliche Nachzahlung", &ErstattungsUebersicht::nachzahlungDurchschnitt);
    moneyRow("Höchste Nachzahlung", &ErstattungsUebersicht::nachzahlungMax);
    moneyRow("Niedrigste Nachzahlung", &ErstattungsUebersicht::nachzahlungMin);
    moneyRow("Summe Erstattung / Nachzahlung", &ErstattungsUebersicht::summe);
    html += QStringLiteral("</table>") + QStringLiteral("<br>");
    return html;
}
