/*
 * Builds the complete statistics page as one HTML string from counts, shares and lists that
 * WebStatisticData already holds. buildAnalysisReportHtml fills a local Page from top to bottom,
 * hands it to the table helpers below and returns the collected text; the data itself is not
 * changed. kSections feeds both the link list at the top and the section headings, so the numbers
 * given to heading() have to follow its order. Shares mostly arrive ready-made, while the dialog
 * and data path tables work out theirs from a base count.
 */
#include "webstatistic/webstatisticdata.h"

#include "webstatistic/webstatglobal.h"
#include "webstatistic/webstatisticutil.h"

using webstat::EuroType;

namespace {

using U = WebStatisticUtil;

// Every text from a case file or the navigation is escaped; the page's own literals are not.
QString esc(const QString &text) { return text.toHtmlEscaped(); }

// Four decimals keep rare entries apart: 3 of 40000 is 0.0075 percent, which two decimals would
// round to 0.01.
QString fixed4(double value) { return QString::number(value, 'f', 4); }

// An append-only buffer: the order of the calls is the order in the document, and nothing checks
// that tags are balanced, so a caller that opens a table must also close it. No line breaks are
// added between pieces.
class Page
{
public:
    // The labels contain umlauts, so the source has to stay saved as UTF-8 for this conversion to
    // give the right characters.
    void add(const char *literal) { m_html += QString::fromUtf8(literal); }
    void add(const QString &text) { m_html += text; }
    // Arguments go into the markup as they come, so callers pass outside text through esc() first.
    // The template may carry a plain percent sign next to the placeholders, as in "(%2 %)".
    void fill(const char *tmpl, const QStringList &args) { m_html += U::fillArgs(QString::fromUtf8(tmpl), args); }

    void tableStart()
    {
        add("    <table>");
        add("      <tr><th>Beschreibung</th><th>Wert</th></tr>");
    }
    void tableEnd() { add("    </table>"); }
    // The label is appended by add() and not through the template, so it is not searched for
    // placeholders and an entity such as &euro; in it stays markup. v is inserted without escaping
    // and must be fit for HTML already.
    void value(const char *label, const QString &v)
    {
        add("      <tr><td>");
        add(label);
        fill("</td><td>%1</td></tr>", {v});
    }
    // Also serves the int counts, which widen to qint64 here, so one overload covers both counters
    // and large totals.
    void value(const char *label, qint64 v) { value(label, QString::number(v)); }
    // percent is printed without scaling: a share of one eighth must come in as 12.5, not as
    // 0.125.
    void countShare(const char *label, int count, double percent)
    {
        add("      <tr><td>");
        add(label);
        fill("</td><td>%1 (%2 %)</td></tr>", {QString::number(count), U::fixed2(percent)});
    }
    // The anchor becomes the element id and has to equal the link target written for the same
    // section in the list at the top.
    void heading(const char *anchor, const char *text) { fill("    <h2 id=\"%1\">%2</h2>", {anchor, QString::fromUtf8(text)}); }
    // The target is the id of the h1 element in buildAnalysisReportHtml; renaming one without the
    // other breaks the jump back.
    void toTop() { add("    <a href=\"#titel\">zum Anfang</a>"); }

    QString html() const { return m_html; }

private:
    QString m_html;
};

// One row of the section table. The pointers refer to string literals, which live as long as the
// program, so nothing here is owned or released.
struct Section
{
    // Used as link target and as element id, so it must be unique within the page.
    const char *anchor;
    const char *entry;
    // Null means that the heading repeats the entry text; a value is needed only where the two
    // differ.
    const char *heading;
};

// Position is meaning here: the first row is section 1. Inserting or moving a row shifts the
// numbers that buildAnalysisReportHtml passes to heading() for the rows after it.
const Section kSections[] = {
    {"allgemein", "Allgemeine Daten", nullptr},
    {"einkuenfte", "Einkunftsarten (grob anhand der Pfad-Hauptknoten)", nullptr},
    {"erstattungnachzahlungalle", "Erstattung / Nachzahlung alle Fälle", nullptr},
    {"erstattungnachzahlungabgegeben", "Erstattung / Nachzahlung abgegebene Fälle", nullptr},
    {"erstattungnachzahlungbescheid", "Erstattung / Nachzahlung Fälle mit Bescheid", nullptr},
    {"erstattungnachzahlungausbescheid", "Erstattung / Nachzahlung Fälle mit Bescheid aus Bescheidwerten",
     "Erstattung / Nachzahlung Fälle mit Bescheid aus Bescheiden"},
    {"banking", "orvik:Banking", nullptr},
    {"box", "orvik:Box", nullptr},
    {"abruf", "orvik:Abruf", nullptr},
    {"vast", "VaSt", nullptr},
    {"abgaben", "Abgaben", nullptr},
    {"bescheide", "Bescheide", nullptr},
    {"bescheidwerte", "Bescheidwerte 0680000853 und 0680000854", nullptr},
    {"dialogefall", "Dialoge und ihre Häufigkeit (fallbezogen)", nullptr},
    {"dialogenichtbenutzt", "Nicht gefüllte Dialoge", nullptr},
    {"dialogegesamt", "Dialoge und ihre Häufigkeit (gesamt)", nullptr},
    {"datenpfade", "Gefüllte Datenpfade (normiert)", nullptr},
};

// number counts from 1 and is not checked, so it must lie between 1 and the number of rows in
// kSections. Section 6, for example, reads index 5, whose own heading text replaces the entry
// text.
void heading(Page &page, int number)
{
    const Section &s = kSections[number - 1];
    page.heading(s.anchor, s.heading ? s.heading : s.entry);
}

// One layout shared by the four refund sections, which keeps their rows comparable. Counts,
// shares, sums and extremes are taken from the block as they stand; only the formatting happens
// here.
void amountBlock(Page &page, const WebStatisticAmountBlock &b)
{
    page.tableStart();
    page.countShare("Anzahl Erstattungen", b.anzahlErstattung, b.prozentErstattung);
    page.countShare("Anzahl Erstattungen über 50 &euro;", b.anzahlErstattungUeber50, b.prozentErstattungUeber50);
    page.value("Summe aller Erstattungen", U::money(b.summeErstattung));
    page.value("Durchschnittliche Erstattung", U::money(b.durchschnittErstattung));
    page.value("Höchste Erstattung", U::money(b.hoechsteErstattung));
    page.value("Niedrigste Erstattung", U::money(b.niedrigsteErstattung));
    page.countShare("Anzahl Nachzahlungen", b.anzahlNachzahlung, b.prozentNachzahlung);
    page.countShare("Anzahl Nachzahlungen über 50 &euro;", b.anzahlNachzahlungUeber50, b.prozentNachzahlungUeber50);
    page.value("Summe aller Nachzahlungen", U::money(b.summeNachzahlung));
    page.value("Durchschnittliche Nachzahlung", U::money(b.durchschnittNachzahlung));
    page.value("Höchste Nachzahlung", U::money(b.hoechsteNachzahlung));
    page.value("Niedrigste Nachzahlung", U::money(b.niedrigsteNachzahlung));
    page.value("Summe Erstattung / Nachzahlung", U::money(b.summeGesamt));
    page.value("Durchschnitt Erstattung / Nachzahlung", U::money(b.durchschnittGesamt));
    page.tableEnd();
}

// Writes one row for each listed state code with five counts and their row sum, then a closing row
// with the column sums. States without cases still get a row of zeros, so the table has the same
// shape for any data.
void bundeslandTable(Page &page, const WebStatisticData &d)
{
    page.add("    <table>");
    page.add("      <tr><th>Bundesland</th><th>ZV Steuerpflichtiger</th><th>ZV Ehepartner</th>"
             "<th>EV Steuerpflichtiger</th><th>EV Ehepartner</th><th>GV</th><th>Summe</th></tr>");
    // The order of the pointers must match the column headings above: three pairs of words there,
    // ZV, EV and GV, stand for the joint, individual and basic assessment maps here.
    const QMap<int, int> *maps[] = {&d.bundeslandZusammenVezavepflichtiger, &d.bundeslandZusammenEhepartner,
                                    &d.bundeslandEinzelVezavepflichtiger, &d.bundeslandEinzelEhepartner,
                                    &d.bundeslandGrundveranlagung};
    // The totals are wider than the int counts they add up, so they cannot overflow before the
    // single counts do.
    qint64 spalten[5] = {};
    qint64 gesamt = 0;
    for (int code = 0; code <= 17; ++code) {
        // Code 16 is the entry for abroad. Its counts get no row and therefore also stay out of
        // the column sums and the grand total.
        if (code == 16)
            continue;
        QStringList args;
        args << esc(code == 17 ? QStringLiteral("Kein Bundesland") : webstat::bundeslandName(code, false));
        qint64 zeile = 0;
        for (int i = 0; i < 5; ++i) {
            // value() with a default reads a missing code as 0 and, unlike operator[], adds
            // nothing to the map, which is const here.
            const int v = maps[i]->value(code, 0);
            spalten[i] += v;
            zeile += v;
            args << QString::number(v);
        }
        // The grand total grows by row sums, yet equals the sum of the five column totals, because
        // both add the same cells. Rows of 1+2+0+0+4 and 3+0+0+0+0 give 7 and 3, so 10 in total.
        gesamt += zeile;
        args << QString::number(zeile);
        page.fill("      <tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td><td>%6</td><td>%7</td></tr>", args);
    }
    QStringList sums;
    for (qint64 s : spalten)
        sums << QString::number(s);
    sums << QString::number(gesamt);
    page.fill("      <tr><td><b>Summe</b></td><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td><td>%6</td></tr>",
              sums);
    page.add("    </table>");
}

// Returns whether a table was written (a paragraph otherwise).
bool bescheidwertTeil(Page &page, const char *code, const QMap<QString, int> &stpfl, const QMap<QString, int> &partner)
{
    // With no value for either person a sentence replaces the table; the false result lets the
    // caller leave out the gap between two tables.
    if (stpfl.isEmpty() && partner.isEmpty()) {
        page.fill("    <p>Bescheidwert %1 ist in keinem Fall gefüllt.</p>", {code});
        return false;
    }
    // Builds the union of both key sets without duplicates. The first person's values come first
    // in ascending order, then those found only for the partner: keys 1 and 3 joined with 2 and 3
    // give the rows 1, 3, 2.
    QStringList werte = stpfl.keys();
    for (auto it = partner.constBegin(); it != partner.constEnd(); ++it) {
        if (!stpfl.contains(it.key()))
            werte << it.key();
    }
    page.add("    <table>");
    page.fill("      <tr><th>Bescheidwert %1</th><th>Anzahl Steuerpflichtiger</th><th>Anzahl Ehepartner</th>"
              "<th>Gesamt</th></tr>",
              {code});
    for (const QString &w : werte) {
        const int a = stpfl.value(w, 0);
        const int b = partner.value(w, 0);
        // The value itself is text from the data and gets escaped. Widening a before the addition
        // keeps the sum of two int counts from overflowing.
        page.fill("      <tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td></tr>",
                  {esc(w), QString::number(a), QString::number(b), QString::number(qint64(a) + b)});
    }
    page.add("    </table>");
    return true;
}

// Shared by the two dialog tables, which differ in what base means: the number of cases for the
// per-case list, the number of occurrences for the overall list. Rows appear in the order of the
// list; no sorting happens here.
void dialogRows(Page &page, const std::vector<WebStatisticEntry> &list, qint64 base)
{
    for (const WebStatisticEntry &e : list) {
        // An empty evaluation has base 0 and shows 0 percent instead of dividing by zero.
        // Otherwise 5 of 200 gives 2.5000 in the output.
        const double anteil = base > 0 ? double(e.anzahl) / double(base) * 100.0 : 0.0;
        page.fill("      <tr><td>%1</td><td style=\"white-space: nowrap\">%2 (%3 %)</td>"
                  "<td><font size=\"-1\">%4</font></td></tr>",
                  {esc(e.name), QString::number(e.anzahl), fixed4(anteil), esc(e.titel)});
    }
}

} // namespace

// Expects the counts, percentages and sorted-out lists to be in place before the call, since it
// prints them as they are. The sections follow one pattern: heading, content, link back to the
// top.
QString WebStatisticData::buildAnalysisReportHtml(int durationSeconds) const
{
    const int n = anzahlFaelle;
    Page page;
    page.add("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
             "\"http://www.w3.org/TR/html4/loose.dtd\">");
    page.add("<html>");
    page.add("  <head>");
    page.add("    <title>Analyse Steuererklärungen</title>");
    // The page declares UTF-8, so whoever stores the returned string has to encode it that way or
    // the umlauts break.
    page.add("    <meta http-equiv=\"content-type\" content=\"text/html; charset=utf8\" />");
    page.add("    <style>");
    page.add("      body { font-family: Verdana, Arial, Helvetica, sans-serif; }");
    page.add("      table { border-collapse: collapse; }");
    page.add("      table, th, td { border: 1px solid black; }");
    page.add("      th { text-align: left; background-color: #252525; color: white;}");
    page.add("      th, td { padding: 10px; }");
    page.add("      tr:hover { background-color: #f5f5f5; }");
    page.add("      a { color: black; }");
    page.add("    </style>");
    page.add("  </head>");
    page.add("  <body style=\"margin : 20px;\">");
    page.add("    <h1 id=\"titel\">Analyse Steuererklärungen</h1>");
    // Dividing by 60.0 keeps the fraction: 90 seconds become 1.5 minutes, where integer division
    // would give 1.
    page.fill("    <p>Dauer der Auswertung: %1 Minuten</p>", {U::fixed2(durationSeconds / 60.0)});

    page.add("    <ul>");
    // Runs over the same table as the headings, so a new section shows up in the list by itself
    // but still needs its own block further down.
    for (const Section &s : kSections)
        page.fill("      <li><a href=\"#%1\">%2</a></li>", {s.anchor, QString::fromUtf8(s.entry)});
    page.add("    </ul>");

    heading(page, 1);
    page.tableStart();
    page.value("Anzahl Fälle", n);
    page.countShare("Anzahl Fälle mit Passwort", anzahlPasswortschutz, prozentPasswortschutz);
    page.value("Fall durchschnittlich geöffnet", U::fixed2(durchschnittFallGeoeffnet));
    page.countShare("Anzahl Fälle mit Grundveranlagung", anzahlGrundveranlagung, prozentGrundveranlagung);
    page.countShare("Anzahl Fälle mit Zusammenveranlagung", anzahlZusammenveranlagung, prozentZusammenveranlagung);
    page.countShare("Anzahl Fälle mit Einzelveranlagung", anzahlEinzelveranlagung, prozentEinzelveranlagung);
    page.tableEnd();
    page.add("    <br>");
    bundeslandTable(page, *this);
    page.toTop();

    heading(page, 2);
    // The table is opened by hand because its column titles differ from the ones tableStart()
    // writes; tableEnd() fits both.
    page.add("    <table>");
    page.add("      <tr><th>Einkunftsart</th><th>Anzahl über alle Fälle</th></tr>");
    page.countShare("Nichtselbständige Arbeit", anzahlNichtselbstaendig, prozentNichtselbstaendig);
    page.countShare("Selbständige Arbeit", anzahlSelbstaendig, prozentSelbstaendig);
    page.countShare("Gewerbebetriebe", anzahlGewerbe, prozentGewerbe);
    page.countShare("Land- und Forstwirtschaft", anzahlLandForst, prozentLandForst);
    page.countShare("Kapitalvermögen", anzahlKapital, prozentKapital);
    page.countShare("Immobilien", anzahlImmobilien, prozentImmobilien);
    page.countShare("Renten", anzahlRenten, prozentRenten);
    page.countShare("Sonstige Einkünfte", anzahlSonstige, prozentSonstige);
    page.tableEnd();
    page.toTop();

    // The order must match sections 3 to 6 of kSections, as i picks both the heading and the
    // block. Swapping two pointers would print amounts under the wrong title.
    const WebStatisticAmountBlock *blocks[] = {&alleFaelle, &abgegebeneFaelle, &bescheidFaelle, &bescheidWerte};
    for (int i = 0; i < 4; ++i) {
        heading(page, 3 + i);
        amountBlock(page, *blocks[i]);
        page.toTop();
    }

    heading(page, 7);
    page.tableStart();
    page.countShare("Anzahl Fälle mit Buchungen", anzahlMitBuchungen, prozentMitBuchungen);
    page.countShare("Anzahl Fälle mit verwendeten Buchungen", anzahlMitVerwendetenBuchungen,
                    prozentMitVerwendetenBuchungen);
    // Both averages refer to cases that have bookings, as the labels say, and not to the total
    // number of cases in section 1.
    page.value("Durchschnittliche Anzahl Buchungen pro Fall mit Buchungen", U::fixed2(durchschnittBuchungen));
    page.value("Durchschnittliche Anzahl verwendeter Buchungen pro Fall mit Buchungen",
               U::fixed2(durchschnittBuchungenVerwendet));
    page.tableEnd();
    page.toTop();

    heading(page, 8);
    page.tableStart();
    page.countShare("Anzahl Fälle mit Dokumenten", anzahlMitDokumenten, prozentMitDokumenten);
    page.countShare("Anzahl Fälle mit verwendeten Dokumenten", anzahlMitVerwendetenDokumenten,
                    prozentMitVerwendetenDokumenten);
    page.value("Durchschnittliche Anzahl Dokumente pro Fall mit Dokumenten", U::fixed2(durchschnittDokumente));
    page.value("Durchschnittliche Anzahl verwendeter Dokumente pro Fall mit Dokumenten",
               U::fixed2(durchschnittDokumenteVerwendet));
    page.tableEnd();
    page.toTop();

    heading(page, 9);
    page.tableStart();
    page.countShare("Anzahl Fälle mit ASt-Belegen", anzahlASt, prozentASt);
    page.value("Anzahl Fälle mit ASt-Belegen für den Steuerpflichtigen", anzahlAStVezavepflichtiger);
    page.value("Anzahl Fälle mit ASt-Belegen für den Ehepartner", anzahlAStEhepartner);
    page.value("Anzahl Fälle mit ASt-Belegen für Kinder", anzahlAStKind);
    page.tableEnd();
    page.toTop();

    heading(page, 10);
    page.tableStart();
    page.countShare("Anzahl Fälle mit VaSt-Belegen", anzahlVaSt, prozentVaSt);
    page.value("Anzahl Fälle mit VaSt-Belegen für den Steuerpflichtigen", anzahlVaStVezavepflichtiger);
    page.value("Anzahl Fälle mit VaSt-Belegen für den Ehepartner", anzahlVaStEhepartner);
    page.value("Anzahl Fälle mit VaSt-Belegen für Kinder", anzahlVaStKind);
    page.tableEnd();
    page.toTop();

    heading(page, 11);
    page.tableStart();
    page.countShare("Anzahl abgegebener Fälle", anzahlAbgegeben, prozentAbgegeben);
    page.countShare("davon abgegeben mit orvik:Versand", anzahlAbgabeKXA, prozentAbgabeKXA);
    page.countShare("davon abgegeben mit Elster", anzahlAbgabeElster, prozentAbgabeElster);
    page.countShare("davon abgegeben per Formular", anzahlAbgabeFormular, prozentAbgabeFormular);
    // From here on the counts are split by who filed, for the three ways listed above; they carry
    // no share of their own.
    page.value("Anzahl Abgaben mit orvik:Versand Beide", anzahlAbgabeKXABeide);
    page.value("Anzahl Abgaben mit orvik:Versand Steuerpflichtiger", anzahlAbgabeKXAVezavepflichtiger);
    page.value("Anzahl Abgaben mit orvik:Versand Ehepartner", anzahlAbgabeKXAEhepartner);
    page.value("Anzahl Abgaben mit Elster Beide", anzahlAbgabeElsterBeide);
    page.value("Anzahl Abgaben mit Elster Steuerpflichtiger", anzahlAbgabeElsterVezavepflichtiger);
    page.value("Anzahl Abgaben mit Elster Ehepartner", anzahlAbgabeElsterEhepartner);
    page.value("Anzahl Abgaben per Formular Beide", anzahlAbgabeFormularBeide);
    page.value("Anzahl Abgaben per Formular Steuerpflichtiger", anzahlAbgabeFormularVezavepflichtiger);
    page.value("Anzahl Abgaben per Formular Ehepartner", anzahlAbgabeFormularEhepartner);
    page.tableEnd();
    page.toTop();

    heading(page, 12);
    page.tableStart();
    page.countShare("Anzahl Fälle mit Bescheiden", anzahlBescheidAbgerufen, prozentBescheidAbgerufen);
    page.value("Anzahl Fälle mit Bescheiden Zusammenveranlagung", summeBescheideZusammen);
    page.value("Anzahl Fälle mit Bescheiden Steuerpflichtiger (Grund- und Einzelveranlagung)",
               summeBescheideVezavepflichtiger);
    page.value("Anzahl Fälle mit Bescheiden Ehepartner (Einzelveranlagung)", summeBescheideEhepartner);
    page.tableEnd();
    page.toTop();

    heading(page, 13);
    const bool tabelle853 =
        bescheidwertTeil(page, "0680000853", werte0680000853Vezavepflichtiger, werte0680000853Ehepartner);
    // The gap belongs between two tables. If either code has no values, a paragraph stands in its
    // place and brings its own spacing.
    if (tabelle853 && !(werte0680000854Vezavepflichtiger.isEmpty() && werte0680000854Ehepartner.isEmpty()))
        page.add("    <br>");
    bescheidwertTeil(page, "0680000854", werte0680000854Vezavepflichtiger, werte0680000854Ehepartner);
    page.toTop();

    heading(page, 14);
    page.add("    <p>Jeder Dialog wird nur einmal pro Fall gezählt, auch wenn er dort mehrfach vorhanden ist.</p>");
    page.fill("    <p>Gesamtanzahl der Fälle: %1</p>", {QString::number(n)});
    page.fill("    <p>Gesamtanzahl der möglichen ESt-Dialoge: %1</p>", {QString::number(anzahlMoeglicheDialoge)});
    page.add("    <table>");
    page.add("      <tr><th>Dialog</th><th>Vorkommen</th><th>Titel</th></tr>");
    // The base is the number of cases. As a case can fill many dialogs, the shares in this table
    // may add up to far more than 100.
    dialogRows(page, dialogFaelleListe, n);
    page.add("    </table>");
    page.toTop();

    heading(page, 15);
    page.add("    <p>Dialoge die in keinem Steuerfall gefüllt waren.</p>");
    page.fill("    <p>Gesamtanzahl der möglichen ESt-Dialoge: %1</p>", {QString::number(anzahlMoeglicheDialoge)});
    page.add("    <table>");
    page.add("      <tr><th>Dialog</th><th>Titel</th></tr>");
    // When no dialog is left unfilled the loop writes nothing and the table consists of its header
    // row.
    for (const WebStatisticEntry &e : nichtGefuellteDialoge)
        page.fill("      <tr><td>%1</td><td><font size=\"-1\">%4</font></td></tr>", {esc(e.name), esc(e.titel)});
    page.add("    </table>");
    page.toTop();

    heading(page, 16);
    page.add("    <p>Jeder Dialog wird mehrfach pro Fall gezählt, wenn er dort mehrfach vorhanden ist.</p>");
    page.fill("    <p>Gesamtanzahl der Dialogvorkommen: %1</p>", {QString::number(summeDialogvorkommen)});
    page.add("    <table>");
    page.add("      <tr><th>Dialog</th><th>Vorkommen</th><th>Titel</th></tr>");
    // Here the base is the total of occurrences, so a share tells how much of all dialog use falls
    // on one dialog.
    dialogRows(page, dialogvorkommenListe, summeDialogvorkommen);
    page.add("    </table>");
    page.toTop();

    heading(page, 17);
    page.add("    <p>Listboxeinträge sind nur einmal aufgeführt und Mann-Frau-Knoten zusammengezählt und als "
             "Mann-Knoten aufgeführt.</p>");
    page.fill("    <p>Gesamtanzahl der gefüllten Datenpfade: %1</p>", {QString::number(summeDatenpfade)});
    page.add("    <table>");
    page.add("      <tr><th>Datenpfad</th><th>Anzahl</th><th>Titel</th></tr>");
    // Both totals are gathered from the rows actually written and can thus be held against
    // summeDatenpfade in the paragraph above.
    qint64 summeAnzahl = 0;
    double summeAnteil = 0.0;
    for (const WebStatisticEntry &e : datenpfadListe) {
        // The same guard as in dialogRows(): a total of 0 gives shares of 0. Counts of 3 and 1
        // with a total of 4 give 75 and 25.
        const double anteil = summeDatenpfade > 0 ? double(e.anzahl) / double(summeDatenpfade) * 100.0 : 0.0;
        summeAnzahl += e.anzahl;
        // Adds the unrounded shares, so rounding to four decimals in the rows does not pile up in
        // the sum row.
        summeAnteil += anteil;
        // Path, title and course are data and are escaped one by one; the line break and font tags
        // between them belong to the template and must stay outside esc().
        page.fill("      <tr><td><font size=\"-1\">%1</font></td><td style=\"white-space: nowrap\">%2 (%3 %)</td>"
                  "<td>%4<br><font size=\"-2\">%5</font></td></tr>",
                  {esc(e.pfad), QString::number(e.anzahl), fixed4(anteil), esc(e.titelErsetzt), esc(e.verlauf)});
    }
    page.fill("      <tr><td><font size=\"-1\"><b>Summe</b></font></td><td style=\"white-space: nowrap\">%2 (%3 %)</td>"
              "<td></td></tr>",
              {QString::number(summeAnzahl), fixed4(summeAnteil)});
    page.add("    </table>");
    page.toTop();
    page.add("  </body>");
    page.add("</html>");
    return page.html();
}
