/*
 * Tests the statistic's aggregates one by one, feeding them a few handmade cases and comparing the
 * generated HTML or inline text with exact strings. A CaseBuilder or a raw JSON text becomes a
 * WebStatisticCase, its parts go into addCase(), and toHtml() or toInlineText() gives the result.
 * Small helpers cut long pages into count cells, rows and sections, so that a check can aim at one
 * table. The table-driven tests get their rows from the slot with the same name plus _data. Each
 * test builds its own aggregates, so the tests do not depend on one another's order.
 */
#include "casefilegenerator.h"

#include "webstatistic/abgabeaggregat.h"
#include "webstatistic/einkuenfteaggregat.h"
#include "webstatistic/fallinfoaggregat.h"
#include "webstatistic/grunddatenaggregat.h"
#include "webstatistic/lohnvezavekartenaggregat.h"
#include "webstatistic/vezaveaggregat.h"
#include "webstatistic/webstatisticdatanew.h"

#include <QtTest>

using webstat::EuroType;
using wstest::CaseBuilder;

namespace {
// Goes through the JSON bytes, so each case built here also passes through the library's reader
// instead of being filled in by hand.
WebStatisticCase parse(const CaseBuilder &b) { return WebStatisticCase::fromJson(b.bytes(), QStringLiteral("f.json")); }

// The counts of every "%1 (%2 %)" cell in order, as "count/percent".
QStringList countCells(const QString &html)
{
    // Matches a cell only if it holds nothing but a count and a percentage with two decimals and a
    // percent sign. "<td>1 (50.00 %)</td>" is returned as "1/50.00", while "1 (50.00)", money
    // cells and figures in running text are passed over.
    static const QRegularExpression cell(QStringLiteral("<td>(-?\\d+) \\((\\d+\\.\\d\\d) %\\)</td>"));
    QStringList out;
    auto it = cell.globalMatch(html);
    while (it.hasNext()) {
        const auto m = it.next();
        out << m.captured(1) + '/' + m.captured(2);
    }
    return out;
}

// Returns the text from the first marker, included, up to the second, excluded. A missing first
// marker gives an empty string, so a later contains() check fails; a missing second marker gives
// all the rest.
QString between(const QString &html, const QString &from, const QString &to)
{
    const int a = html.indexOf(from);
    if (a < 0)
        return QString();
    // Starts searching behind the first marker, so that an end marker which also occurs inside the
    // start marker does not cut the result short.
    const int b = html.indexOf(to, a + from.size());
    return b < 0 ? html.mid(a) : html.mid(a, b - a);
}

// Builds one line of the two-column tables. The two leading spaces belong to the expected output.
QString row(const QString &label, const QString &value)
{
    return QStringLiteral("  <tr><td>") + label + QStringLiteral("</td><td>") + value + QStringLiteral("</td></tr>");
}
} // namespace

// Qt Test runs the private slots as test functions, in the order they are declared.
class TstWebStatisticSections : public QObject
{
    Q_OBJECT

private slots:
    void fallInfoGolden();
    void fallInfoEmpty();
    void abgabeGolden();
    // Qt Test finds the data slot by its name and then runs abgabeChannels once for each row.
    // Renaming one of the two without the other breaks the pair.
    void abgabeChannels_data();
    void abgabeChannels();
    void grunddatenGolden();
    void grunddatenEmpty();
    void lohnkartenGolden();
    void vezaveGolden();
    void vezaveConsidered_data();
    void vezaveConsidered();
    void noticeValue_data();
    void noticeValue();
    void inlineTextGolden();
    void inlineNumbers_data();
    void inlineNumbers();
    void einkuenfteGolden();
    void einkuenfteEmpty();
    void subsetTemplate();
};

void TstWebStatisticSections::fallInfoGolden()
{
    FallInfoAggregat a;
    const WebStatisticCase c1 = parse(CaseBuilder().set("FallInfo", "Passwortschutz", true)
                                          .set("FallInfo", "AnzahlFallGeoeffnet", 3).veranlagung("ZUSAMMENVERANLAGUNG"));
    // The mixed-case spelling is deliberate input: it does not equal the constant in capitals, so
    // this case is expected under Grundveranlagung.
    const WebStatisticCase c2 = parse(CaseBuilder().set("FallInfo", "AusDatenuebernahme", true).veranlagung("Zusammenveranlagung"));
    for (const auto &c : {c1, c2})
        a.addCase(c.fallInfo(), c.vezaveWerte());
    // Two cases with 3 openings in total give an average of 1.50, and one case out of two gives
    // 50.00 %.
    const QString expected = QStringLiteral(
        "<p>Anzahl der berücksichtigten Fälle: 2<table>  <tr><th>Beschreibung</th><th>Wert</th></tr>"
        "  <tr><td>Anzahl Fälle mit Passwort</td><td>1 (50.00 %)</td></tr>"
        "  <tr><td>Anzahl Fälle aus einer Datenübernahme</td><td>1 (50.00 %)</td></tr>"
        "  <tr><td>Fall durchschnittlich geöffnet</td><td>1.50</td></tr>"
        "  <tr><td>Anzahl Fälle mit Grundveranlagung</td><td>1 (50.00 %)</td></tr>"
        "  <tr><td>Anzahl Fälle mit Zusammenveranlagung</td><td>1 (50.00 %)</td></tr>"
        "  <tr><td>Anzahl Fälle mit Einzelveranlagung</td><td>0 (0.00 %)</td></tr></table>");
    QCOMPARE(a.toHtml(), expected);
    // Asks a second time on purpose: producing the page must not alter the collected figures.
    QCOMPARE(a.toHtml(), expected);
}

// Without cases the percentages and the average must read 0.00 instead of the result of a division
// by zero.
void TstWebStatisticSections::fallInfoEmpty()
{
    FallInfoAggregat a;
    const QString html = a.toHtml();
    QVERIFY(html.startsWith(QStringLiteral("<p>Anzahl der berücksichtigten Fälle: 0<table>")));
    QVERIFY(html.contains(row("Fall durchschnittlich geöffnet", "0.00")));
    // There are five cells although the table has six rows, because the average has no percentage
    // and countCells() passes over it.
    QCOMPARE(countCells(html), QStringList({"0/0.00", "0/0.00", "0/0.00", "0/0.00", "0/0.00"}));
}

// The bases of the percentages differ: the filed case is 1 of 2 cases (50.00 %), but the rows
// below it refer to the filed cases, so the joint one is 1 of 1 (100.00 %).
void TstWebStatisticSections::abgabeGolden()
{
    AbgabeAggregat a;
    const WebStatisticCase filed = parse(CaseBuilder().abgabe("AbgegebenKXABeide").veranlagung("ZUSAMMENVERANLAGUNG"));
    // A case with the builder's defaults is not filed. It raises the number of cases and adds
    // nothing to the rows below.
    const WebStatisticCase open = parse(CaseBuilder());
    a.addCase(filed.abgabeWerte(), filed.vezaveWerte());
    a.addCase(open.abgabeWerte(), open.vezaveWerte());
    QString expected = QStringLiteral("<p>Anzahl der berücksichtigten Fälle: 2<table>  <tr><th>Beschreibung</th><th>Wert</th></tr>");
    expected += row("Anzahl Fälle mit Abgabe", "1 (50.00 %)");
    expected += row("davon Anzahl Fälle mit Abgabe Grundveranlagung", "0 (0.00 %)");
    expected += row("davon Anzahl Fälle mit Abgabe Zusammenveranlagung", "1 (100.00 %)");
    expected += row("davon Anzahl Fälle mit Abgabe Einzelveranlagung", "0 (0.00 %)");
    // The order of the channels is the order of the row blocks in the page, six rows per channel.
    const QStringList channels{"KXA", "ELSTER", "Formular"};
    for (const QString &ch : channels) {
        const bool kxa = ch == "KXA";
        expected += row("Anzahl Fälle mit Abgabe per " + ch, kxa ? "1 (100.00 %)" : "0 (0.00 %)");
        expected += row("davon Anzahl Fälle mit Abgabe per " + ch + " Grundveranlagung", "0 (0.00 %)");
        expected += row("davon Anzahl Fälle mit Abgabe per " + ch + " Zusammenveranlagung", kxa ? "1 (100.00 %)" : "0 (0.00 %)");
        expected += row("davon Anzahl Fälle mit Abgabe per " + ch + " Einzelveranlagung", "0 (0.00 %)");
        expected += row("davon Anzahl Fälle mit Abgabe per " + ch + " Einzelveranlagung Steuerpflichtiger", "0 (0.00 %)");
        expected += row("davon Anzahl Fälle mit Abgabe per " + ch + " Einzelveranlagung Ehepartner", "0 (0.00 %)");
    }
    expected += QStringLiteral("</table>");
    QCOMPARE(a.toHtml(), expected);
}

void TstWebStatisticSections::abgabeChannels_data()
{
    // Each row sets some filing flags and names the 22 counts expected from the table: 4 for
    // filing as a whole and 6 for each of the three channels. The double spaces just separate
    // these groups for the reader.
    QTest::addColumn<QString>("veranlagung");
    QTest::addColumn<QStringList>("flags");
    // Counts in row order: Abgabe, Grund, Zusammen, Einzel, then KXA, ELSTER, Formular with
    // channel, Grund, Zusammen, Einzel, Einzel Stpfl, Einzel Ehepartner.
    QTest::addColumn<QString>("counts");
    // A joint case is counted under one channel. With both flags set, KXA is expected to win and
    // the ELSTER block stays at zero.
    QTest::newRow("joint, KXA before ELSTER") << "ZUSAMMENVERANLAGUNG" << QStringList({"AbgegebenKXABeide", "AbgegebenElsterBeide"})
                                             << "1 0 1 0  1 0 1 0 0 0  0 0 0 0 0 0  0 0 0 0 0 0";
    // A filed case without a channel flag still counts as filed, so the channel blocks need not
    // add up to the first number.
    QTest::newRow("joint, no channel") << "ZUSAMMENVERANLAGUNG" << QStringList()
                                      << "1 0 1 0  0 0 0 0 0 0  0 0 0 0 0 0  0 0 0 0 0 0";
    // An empty assessment type counts as Grundveranlagung. The flag for both persons decides here,
    // and the ELSTER flag of the taxpayer alone has no effect.
    QTest::newRow("basic, Beide KXA wins") << "" << QStringList({"AbgegebenElsterVezavepflichtiger", "AbgegebenKXABeide"})
                                          << "1 1 0 0  1 1 0 0 0 0  0 0 0 0 0 0  0 0 0 0 0 0";
    // An unknown type such as "x" is treated like the empty one. The case then shows up in the
    // third block, Formular.
    QTest::newRow("basic, paper") << "x" << QStringList({"AbgegebenFormularBeide"})
                                 << "1 1 0 0  0 0 0 0 0 0  0 0 0 0 0 0  1 1 0 0 0 0";
    // In a separate assessment the spouses are looked at one by one. The same case counts in the
    // KXA block for the taxpayer (1 1 0 after the zeros) and in the ELSTER block for the spouse (1
    // 0 1), so the channel totals may exceed the number of filed cases.
    QTest::newRow("separate, KXA and ELSTER") << "EINZELVERANLAGUNG"
                                             << QStringList({"AbgegebenKXAVezavepflichtiger", "AbgegebenElsterEhepartner"})
                                             << "1 0 0 1  1 0 0 1 1 0  1 0 0 1 0 1  0 0 0 0 0 0";
    // Both spouses are already placed under KXA, so the paper flag of the spouse is ignored. The
    // case itself counts once in the block although both person columns are set.
    QTest::newRow("separate, both KXA and paper") << "EINZELVERANLAGUNG"
                                                 << QStringList({"AbgegebenKXAVezavepflichtiger", "AbgegebenKXAEhepartner",
                                                                 "AbgegebenFormularEhepartner"})
                                                 << "1 0 0 1  1 0 0 1 1 1  0 0 0 0 0 0  0 0 0 0 0 0";
    // The same rule one step further down: ELSTER covers both spouses, and the taxpayer's paper
    // flag adds nothing.
    QTest::newRow("separate, ELSTER both then paper") << "EINZELVERANLAGUNG"
                                                     << QStringList({"AbgegebenElsterVezavepflichtiger", "AbgegebenElsterEhepartner",
                                                                     "AbgegebenFormularVezavepflichtiger"})
                                                     << "1 0 0 1  0 0 0 0 0 0  1 0 0 1 1 1  0 0 0 0 0 0";
    // Priority is decided per person: the taxpayer's KXA beats the taxpayer's paper flag, but the
    // spouse has paper alone and so appears in the Formular block as "1 0 0 1 0 1".
    QTest::newRow("separate, KXA taxpayer, paper both") << "EINZELVERANLAGUNG"
                                                       << QStringList({"AbgegebenKXAVezavepflichtiger", "AbgegebenFormularVezavepflichtiger",
                                                                       "AbgegebenFormularEhepartner"})
                                                       << "1 0 0 1  1 0 0 1 1 0  0 0 0 0 0 0  1 0 0 1 0 1";
}

void TstWebStatisticSections::abgabeChannels()
{
    QFETCH(QString, veranlagung);
    QFETCH(QStringList, flags);
    QFETCH(QString, counts);
    CaseBuilder b;
    // Called without a channel, abgabe() marks the case as filed and leaves the channels open,
    // which the row "joint, no channel" relies on. The flags of the row are added afterwards.
    b.abgabe().veranlagung(veranlagung);
    for (const QString &f : flags)
        b.set("AbgabeWerte", f.toLatin1().constData(), true);
    const WebStatisticCase c = parse(b);
    AbgabeAggregat a;
    a.addCase(c.abgabeWerte(), c.vezaveWerte());
    QStringList got;
    // Keeps the count in front of the slash and drops the percentage, which abgabeGolden checks.
    for (const QString &cell : countCells(a.toHtml()))
        got << cell.section('/', 0, 0);
    // simplified() reduces the double spaces of the data rows to single ones, so the grouping in
    // the expected text does not matter.
    QCOMPARE(got.join(' '), counts.simplified());
}

void TstWebStatisticSections::grunddatenGolden()
{
    GrunddatenAggregat a;
    // A same-sex couple of ages 19 and 80, the two outer age groups, with one child. The spouses
    // get different federal states, so that swapped columns in the state table would show.
    const WebStatisticCase c1 = parse(CaseBuilder().familienstand(1, "Herr", true).alter(19, 80).kind(5, "leiblich")
                                          .veranlagung("ZUSAMMENVERANLAGUNG")
                                          .set("VezaveWerte", "BundeslandVezavepflichtiger", 1)
                                          .set("VezaveWerte", "BundeslandEhepartner", 2));
    // A one-person case with two children, one with a relationship and a disability, the other
    // with neither. No federal state is set.
    const WebStatisticCase c2 = parse(CaseBuilder().familienstand(0, "Frau").set("Grunddaten", "AlterPartner", 40)
                                          .kind(4, "Pflegekind", QString(), true).kind(9));
    for (const auto &c : {c1, c2})
        a.addCase(c.grunddaten(), c.vezaveWerte());
    const QString html = a.toHtml();

    // The couple stands in the general row, in the row for men and in the total. Its average age
    // is 49.00 and not 49.50, since the mean of 19 and 80 is cut to a whole number per case. The
    // total averages these case values: (49 + 40) / 2 = 44.50.
    const QString familyTable = QStringLiteral(
        "<h1>Familienstände</h1><p>Anzahl der berücksichtigten Fälle: 2<table> <tr>  <th>Familienstand</th>  <th>Anzahl</th>"
        "  <th>durchschnittliches Alter</th>  <th>Behinderung vorhanden</th>  <th>Ausland vorhanden</th>  <th>Kinder vorhanden</th>"
        "  <th>durchschnittliche Anzahl Kinder wenn vorhanden</th>  <th>Behinderung bei Kinder wenn vorhanden</th> </tr>"
        " <tr>  <td>Ledig</td>  <td>1 (50.00 %)</td>  <td>40.00 (min: 40 max: 40)</th>  <td>0 (0.00 %)</td>  <td>0 (0.00 %)</td>"
        "  <td>1 (100.00 %)</td>  <td>2.00</th>  <td>1 (100.00 %)</td> </tr>"
        " <tr>  <td>Gleichgeschlechtliche Ehe</td>  <td>1 (50.00 %)</td>  <td>49.00 (min: 19 max: 80)</th>  <td>0 (0.00 %)</td>"
        "  <td>0 (0.00 %)</td>  <td>1 (100.00 %)</td>  <td>1.00</th>  <td>0 (0.00 %)</td> </tr>"
        " <tr>  <td>Gleichgeschlechtliche Ehe (männlich)</td>  <td>1 (50.00 %)</td>  <td>49.00 (min: 19 max: 80)</th>"
        "  <td>0 (0.00 %)</td>  <td>0 (0.00 %)</td>  <td>1 (100.00 %)</td>  <td>1.00</th>  <td>0 (0.00 %)</td> </tr>"
        " <tr>  <td>Insgesamt</td>  <td>2 (100.00 %)</td>  <td>44.50 (min: 19 max: 80)</th>  <td>0 (0.00 %)</td>  <td>0 (0.00 %)</td>"
        "  <td>2 (100.00 %)</td>  <td>1.50</th>  <td>1 (50.00 %)</td> </tr></table><br>");
    // On failure this prints as much of the real page as the expected text is long, which puts the
    // two side by side.
    QVERIFY2(html.startsWith(familyTable), qPrintable(html.left(familyTable.size())));

    // Checks the borders: 19 still belongs to the first group and 80 already to the open last one.
    // Percentages refer to the column's own total, so a single person gives 100.00 %.
    QVERIFY(html.contains(QStringLiteral(" <tr>  <td>0 - 19 Jahre</td>  <td>0 (0.00 %)</td>  <td>1 (100.00 %)</td>  <td>0 (0.00 %)</td> </tr>")));
    QVERIFY(html.contains(QStringLiteral(" <tr>  <td>20 - 24 Jahre</td>  <td>0 (0.00 %)</td>  <td>0 (0.00 %)</td>  <td>0 (0.00 %)</td> </tr>")));
    // The sum row prints 100.00 % even where the column holds nobody, as in its first cell.
    QVERIFY(html.contains(QStringLiteral(" <tr>  <td>ab 80 Jahre</td>  <td>0 (0.00 %)</td>  <td>0 (0.00 %)</td>  <td>1 (100.00 %)</td> </tr>"
                                         " <tr>  <td>Summe</td>  <td>0 (100.00 %)</td>  <td>1 (100.00 %)</td>  <td>1 (100.00 %)</td> </tr></table><br>")));

    // Three children in two cases give 1.50. A child without a relationship is listed as "kein
    // Kindschaftsverhältnis"; for the couple, the relationships to both persons are joined with a
    // dash. State 1 is Bayern and state 2 is Berlin, counted for the taxpayer and the spouse
    // respectively.
    const QString children = QStringLiteral(
        "<h1>Kinder</h1><table>  <tr><th>Beschreibung</th><th>Wert</th></tr>"
        "  <tr><td>Anzahl Fälle mit Kindern</td><td>2 (100.00 %)</td></tr>"
        "  <tr><td>durchschnittliche Anzahl von Kindern</td><td>1.50</td></tr>"
        "  <tr><td>davon Anzahl Fälle mit einer Person mit Kindern</td><td>1 (50.00 %)</td></tr>"
        "  <tr><td>durchschnittliche Anzahl von Kindern bei Fällen mit einer Person</td><td>2.00</td></tr>"
        "  <tr><td>davon Anzahl Fälle mit zwei Personen mit Kindern</td><td>1 (50.00 %)</td></tr>"
        "  <tr><td>durchschnittliche Anzahl von Kindern bei Fällen mit zwei Personen</td><td>1.00</td></tr></table><br>"
        "<table> <tr>  <th>Kindart bei Fällen mit einer Person</th>  <th>Vorkommen</th> </tr>"
        " <tr>  <td>Pflegekind</td>  <td>1 (50.00)</td> </tr> <tr>  <td>kein Kindschaftsverhältnis</td>  <td>1 (50.00)</td> </tr>"
        " <tr>  <td>Summe</td>  <td>2 (100.00 %)</td> </tr></table><br>"
        "<table> <tr>  <th>Kindart bei Fällen mit zwei Personen</th>  <th>Vorkommen</th> </tr>"
        " <tr>  <td>leiblich - kein Kindschaftsverhältnis</td>  <td>1 (100.00)</td> </tr>"
        " <tr>  <td>Summe</td>  <td>1 (100.00 %)</td> </tr></table> <br>"
        "<h1>Bundesländer</h1><table>  <tr><th>Bundesland</th><th>ZV Steuerpflichtiger</th><th>ZV Ehepartner</th>"
        "<th>EV Steuerpflichtiger</th><th>EV Ehepartner</th><th>GV</th></tr>"
        "      <tr><td>Baden-Württemberg</td><td>0</td><td>0</td><td>0</td><td>0</td><td>0</td></tr>"
        "      <tr><td>Bayern</td><td>1</td><td>0</td><td>0</td><td>0</td><td>0</td></tr>"
        "      <tr><td>Berlin</td><td>0</td><td>1</td><td>0</td><td>0</td><td>0</td></tr>");
    QVERIFY2(html.contains(children), qPrintable(between(html, "<h1>Kinder</h1>", "Brandenburg")));
    // The second case has no state and no joint or separate assessment, so it lands in the last
    // row and the last column.
    QVERIFY(html.endsWith(QStringLiteral("      <tr><td>Thüringen</td><td>0</td><td>0</td><td>0</td><td>0</td><td>0</td></tr>"
                                         "      <tr><td>Kein Bundesland</td><td>0</td><td>0</td><td>0</td><td>0</td><td>1</td></tr></table>")));
    // No case uses a foreign state, so that row must be absent. The closing tag in the search text
    // keeps the heading "Ausland vorhanden" from matching.
    QVERIFY(!html.contains(QStringLiteral("Ausland</td>")));
}

void TstWebStatisticSections::grunddatenEmpty()
{
    GrunddatenAggregat a;
    const QString html = a.toHtml();
    // With no cases the family table consists of its heading alone; not even the total row is
    // written.
    QVERIFY(html.contains(QStringLiteral("<th>Behinderung bei Kinder wenn vorhanden</th> </tr></table><br><h1>Altersgruppen</h1>")));
    // 14 age groups with 3 columns each, plus the 3 count rows of the children table. The sum rows
    // do not match because they read "0 (100.00 %)".
    QCOMPARE(html.count(QStringLiteral("<td>0 (0.00 %)</td>")), 14 * 3 + 3);
    // 16 federal states and the row "Kein Bundesland". The heading row is indented differently and
    // is not counted.
    QCOMPARE(html.count(QStringLiteral("      <tr><td>")), 17);
    // The age table's sum row has three cells, so a sum row with one cell belongs to a table of
    // child relationships, which is written even when it is empty.
    QVERIFY(html.contains(QStringLiteral(" <tr>  <td>Summe</td>  <td>0 (100.00 %)</td> </tr></table><br>")));
}

void TstWebStatisticSections::lohnkartenGolden()
{
    LohnvezaveKartenAggregat a;
    CaseBuilder b1;
    // The three cases are a single with a full-year card, a couple whose spouse worked half the
    // year, and a divorced person without a card. The last two arguments of karte() show up below
    // as tax class and occupation group.
    b1.familienstand(0).karte(false, "01.01.2020", "31.12.2020", "12.000,00", 1, 0);
    CaseBuilder b2;
    b2.familienstand(1).karte(false, "01.01.2020", "31.12.2020", "24.000,00", 4, 10)
        .karte(true, "01.01.2020", "30.06.2020", "6.000,00", 5, 2);
    CaseBuilder b3;
    b3.familienstand(3);
    for (const auto &b : {b1, b2, b3}) {
        const WebStatisticCase c = parse(b);
        a.addCase(c.lohnvezaveKarten(), c.grunddaten());
    }
    const QString html = a.toHtml();

    QString alle = QStringLiteral("<h1>Statistik über alle Lohnsteuerkarten</h1><p>Anzahl der berücksichtigten Fälle: 3<table>"
                                  "  <tr><th>Beschreibung</th><th>Wert</th></tr>");
    // This share is taken from all cases, 2 of 3. The "davon" rows below refer to the 2 cases with
    // cards.
    alle += row("Anzahl Fälle mit Lohnsteuerkarten", "2 (66.67 %)");
    // The couple has two cards but one per person, and this is expected to count neither as
    // several cards nor as an overlap.
    alle += row("davon Anzahl Fälle mit mehr als einer Lohnsteuerkarte", "0 (0.00 %)");
    alle += row("davon Anzahl Fälle mit überschneidenden Zeiträumen bei den Lohnsteuerkarten", "0 (0.00 %)");
    // The first case covers the whole year. The couple does not, because the spouse's card ends in
    // June.
    alle += row("davon Anzahl Fälle mit Lohnsteuerkarten für den gesamten Zeitraum", "1 (50.00 %)");
    alle += row("davon Anzahl Fälle mit Lohnsteuerkarten nicht für den gesamten Zeitraum", "1 (50.00 %)");
    alle += row("minimaler jährlicher Bruttoarbeitslohn", "0,00");
    // A couple's wages are added up: 24000 + 6000 = 30000. The average of 21000 divides the sum of
    // 42000 by the 2 cases with cards, not by all 3.
    alle += row("maximaler jährlicher Bruttoarbeitslohn", "30000,00");
    alle += row("Summe jährlicher Bruttoarbeitslohn", "42000,00");
    alle += row("durchschnittlicher jährlicher Bruttoarbeitslohn", "21000,00");
    alle += row("minimaler aufs ganze Jahr hochgerechneter jährlicher Bruttoarbeitslohn", "");
    // The half-year wage is projected to twelve months: 24000 + 2 * 6000 = 36000. Together with
    // the first case's 12000 this makes 48000, on average 24000.
    alle += row("maximaler aufs ganze Jahr hochgerechneter jährlicher Bruttoarbeitslohn", "36000,00");
    alle += row("Summe aufs ganze Jahr hochgerechneter jährlicher Bruttoarbeitslohn", "48000,00");
    alle += row("durchschnittlicher aufs ganze Jahr hochgerechneter jährlicher Bruttoarbeitslohn", "24000,00");
    alle += row("minimaler monatlicher Bruttoarbeitslohn", "0,00");
    // The monthly figures follow the projected ones: 2000 + 1000 for the couple, and (1000 + 3000)
    // / 2 = 2000 on average.
    alle += row("maximaler monatlicher Bruttoarbeitslohn", "3000,00");
    alle += row("durchschnittlicher monatlicher Bruttoarbeitslohn", "2000,00");
    // The last block repeats the figures for cases with cards for the whole year and a positive
    // wage. That leaves the first case alone, so minimum, maximum, sum and average coincide.
    const QString suffix = " bei Fällen mit Lohnsteuerkarten für den gesamten Zeitraum und positivem Bruttoarbeitslohn";
    alle += row("davon Anzahl Fälle mit Lohnsteuerkarten für den gesamten Zeitraum und positivem Bruttoarbeitslohn", "1 (50.00 %)");
    alle += row("minimaler jährlicher Bruttoarbeitslohn" + suffix, "12000,00");
    alle += row("maximaler jährlicher Bruttoarbeitslohn" + suffix, "12000,00");
    alle += row("Summe jährlicher Bruttoarbeitslohn" + suffix, "12000,00");
    alle += row("durchschnittlicher jährlicher Bruttoarbeitslohn" + suffix, "12000,00");
    alle += row("minimaler monatlicher Bruttoarbeitslohn" + suffix, "1000,00");
    alle += row("maximaler monatlicher Bruttoarbeitslohn" + suffix, "1000,00");
    alle += row("durchschnittlicher monatlicher Bruttoarbeitslohn" + suffix, "1000,00");
    alle += QStringLiteral("</table><br>");
    QVERIFY2(html.startsWith(alle), qPrintable(html.left(alle.size())));

    // Singles are the first and the third case, 2 of 3. Cutting out this part matters because the
    // same row labels occur in all three tables.
    const QString eine = between(html, "<h1>Statistik über Fälle mit einer Person", "<h1>Statistik über Fälle mit zwei");
    QVERIFY(eine.contains(QStringLiteral("<p>Anzahl der berücksichtigten Fälle: 2 (66.67 %)<table>")));
    QCOMPARE(countCells(eine), QStringList({"1/50.00", "0/0.00", "0/0.00", "1/100.00", "0/0.00", "1/100.00"}));
    QVERIFY(eine.contains(row("Summe jährlicher Bruttoarbeitslohn", "12000,00")));
    // In this table the minimum is an empty cell, whereas the table over all cases prints 0,00.
    QVERIFY(eine.contains(row("minimaler jährlicher Bruttoarbeitslohn", "")));

    const QString zwei = between(html, "<h1>Statistik über Fälle mit zwei", "<h1>Statistik über Berufsgruppen");
    QVERIFY(zwei.contains(QStringLiteral("<p>Anzahl der berücksichtigten Fälle: 1 (33.33 %)<table>")));
    // Nine count cells instead of six, as couples have additional rows. The first cell reads 50.00
    // % although the table covers one couple, so its base is 2 and not that 1.
    QCOMPARE(countCells(zwei), QStringList({"1/50.00", "0/0.00", "0/0.00", "0/0.00", "0/0.00", "0/0.00", "0/0.00", "1/100.00", "0/0.00"}));
    QVERIFY(zwei.contains(row("durchschnittlicher aufs ganze Jahr hochgerechneter jährlicher Bruttoarbeitslohn", "36000,00")));
    // No couple has full-year cards for both persons, so the average is an empty cell and not
    // 0,00.
    QVERIFY(zwei.contains(row("durchschnittlicher monatlicher Bruttoarbeitslohn" + suffix, "")));

    // Occupation groups are sorted as text, which puts 10 before 2. The share is taken from the 3
    // cards, while the line above the table counts the 2 cases.
    QVERIFY(html.contains(QStringLiteral(
        "<h1>Statistik über Berufsgruppen</h1><p>Anzahl der berücksichtigten Fälle: 2<table>  <tr><th>Berufsgruppe</th><th>Vorkommen</th></tr>"
        "  <tr><td>0 (Angestellter, Arbeiter (auch Altersteilzeit))</td><td>1 (33.33 %)</td></tr>"
        "  <tr><td>10 (Kurzfristig Beschäftigter)</td><td>1 (33.33 %)</td></tr>"
        "  <tr><td>2 (Rentner (Altersrentner))</td><td>1 (33.33 %)</td></tr></table><br>")));
    // The first column shares out all 3 cards, the others just the cards of their own kind, hence
    // 100.00. A tax class without a card in a column leaves the cell empty instead of showing 0.
    QVERIFY(html.endsWith(QStringLiteral(
        "<h1>Statistik über Steuerklassen</h1><p>Anzahl der berücksichtigten Fälle gesamt: 2"
        "<p>Anzahl der berücksichtigten Fälle mit einer Person: 1<p>Anzahl der berücksichtigten Fälle mit zwei Personen: 1<table>"
        "  <tr><th>Steuerklasse</th><th>Vorkommen gesamt</th><th>bei Fällen mit einer Person</th>"
        "<th>beim Steuerpflichtigen bei Fällen mit zwei Personen</th><th>beim Ehepartner bei Fällen mit zwei Personen</th></tr>"
        "  <tr><td>1</td><td>1 (33.33)</td><td>1 (100.00)</td><td></td><td></td></tr>"
        "  <tr><td>4</td><td>1 (33.33)</td><td></td><td>1 (100.00)</td><td></td></tr>"
        "  <tr><td>5</td><td>1 (33.33)</td><td></td><td></td><td>1 (100.00)</td></tr></table>")));
}

namespace {
// Four cases: two single employees with refunds, a couple with a back payment, and a
// divorced man whose card covers half a year.
VezaveAggregat vezaveFixture(bool mitBescheid)
{
    VezaveAggregat a;
    // The monthly wages are 2000, 1000 and 3000; the last card ends in June, which keeps that case
    // out of the groups for full-year wages. In the program value a refund is positive, in the
    // notice it is negative, so "-110,00" is a refund of 110.
    const QList<CaseBuilder> cases{
        CaseBuilder().familienstand(0, "Herr").jahreskarte(false, "24.000,00").erstattung("100,00").bescheid("-110,00"),
        CaseBuilder().familienstand(0, "Frau").jahreskarte(false, "12.000,00").kind(3).erstattung("300,00").bescheid("0,00"),
        CaseBuilder().familienstand(1).jahreskarte(false, "36.000,00").jahreskarte(true, "0,00").erstattung("-60,00")
            .veranlagung("ZUSAMMENVERANLAGUNG").bescheid("30,00", "30,00"),
        CaseBuilder().familienstand(3, "Herr").karte(false, "01.01.2020", "30.06.2020", "9.000,00").erstattung("-40,00")};
    // The cases are added in list order, and the flag decides whether the notice values are used
    // as well.
    for (const CaseBuilder &b : cases) {
        const WebStatisticCase c = parse(b);
        a.addCase(c.lohnvezaveKarten(), c.grunddaten(), c.vezaveWerte(), c.bescheidWerte(), mitBescheid);
    }
    return a;
}

// Joins values into adjacent cells, so that a whole table row can be searched for in one go.
QString cells(const QStringList &values)
{
    QString s;
    for (const QString &v : values)
        s += "<td>" + v + "</td>";
    return s;
}
} // namespace

void TstWebStatisticSections::vezaveGolden()
{
    VezaveAggregat a = vezaveFixture(false);
    const QString html = a.toHtml();
    auto line = [](const QString &label, const QString &value) {
        return "      <tr>        <td>" + label + "</td>        <td>" + value + "</td>      </tr>";
    };
    QString overview = "<h1>Erstattung / Nachzahlung alle Fälle</h1><table>      <tr>        <th>Beschreibung</th>"
                       "        <th>Programmwert</th>      </tr>";
    // The refunds are 100 and 300, the back payments 60 and 40. Of the latter just 60 is over the
    // limit of 50, which gives 1 of 4 cases.
    overview += line("Anzahl Erstattungen", "2 (50.00 %)");
    overview += line("Anzahl Erstattungen über 50 &euro;", "2 (50.00 %)");
    overview += line("Summe aller Erstattungen", "400,00");
    // The averages are spread over all 4 cases: 400 / 4 = 100 here, and 100 / 4 = 25 for the back
    // payments.
    overview += line("Durchschnittliche Erstattung", "100,00");
    overview += line("Höchste Erstattung", "300,00");
    overview += line("Niedrigste Erstattung", "100,00");
    overview += line("Anzahl Nachzahlungen", "2 (50.00 %)");
    overview += line("Anzahl Nachzahlungen über 50 &euro;", "1 (25.00 %)");
    overview += line("Summe aller Nachzahlungen", "100,00");
    overview += line("Durchschnittliche Nachzahlung", "25,00");
    overview += line("Höchste Nachzahlung", "60,00");
    overview += line("Niedrigste Nachzahlung", "40,00");
    overview += line("Summe Erstattung / Nachzahlung", "300,00");
    overview += "</table><br>";
    QVERIFY2(html.startsWith(overview), qPrintable(html.left(overview.size())));

    // Three of the four cases qualify; the man with the half-year card is left out. He still
    // counts in the overview above and in the number of all cases.
    QVERIFY(html.contains(QStringLiteral(
        "<h1>Erstattung / Nachzahlung nach Familienständen</h1><p>Anzahl aller Fälle: 4<p>Anzahl der berücksichtigten Fälle mit positiven "
        "Bruttoarbeitslohn für das ganze Jahr und zusätzlich maximal Einkünfte aus Kapitalvermögen unter dem Sparerfreibtrag bzw. "
        "Einkünfte aus selbständiger Arbeit unter den steuerfreien Einahmen für Ausbilder: 3 (75.00 %)"
        "<p>Als Bruttorbeitslohn wird der monatliche Bruttoarbeitslohn herangezogen.<table> <tr>  <th>Familienstand</th>  <th>Werte</th> </tr>"
        "<tr><td valign=\"top\">Single</td>  <td>    <h2>Werte</h2>    <table class=\"inner\">      <tr>        <th>Auswertung</th>"
        "        <th>Anzahl</th>        <th>min. Lohn</th>")));
    // Without notice values neither the extra column nor the hint about them may appear.
    QVERIFY(!html.contains(QStringLiteral("Bescheidwert")));
    QVERIFY(!html.contains(QStringLiteral("werden die Bescheidwerte herangezogen")));

    // Group order: Single (1), Paar (2), Ledig (3), Verheiratet (4), Insgesamt (29).
    const QString fam = between(html, "nach Familienständen</h1>", "<h1>Erstattung / Nachzahlung für Fälle mit zwei");
    QStringList labels;
    static const QRegularExpression groupLabel(QStringLiteral("<td valign=\"top\">([^<]*)</td>"));
    for (auto it = groupLabel.globalMatch(fam); it.hasNext();)
        labels << it.next().captured(1);
    // Groups without a case are left out. Nothing appears for divorced persons because that case
    // does not qualify.
    QCOMPARE(labels, QStringList({"Single", "Paar", "Ledig", "Verheiratet", "Insgesamt"}));

    const QString single = between(fam, "<td valign=\"top\">Single</td>", "<td valign=\"top\">Paar</td>");
    // Two of the 3 considered cases are single, hence 66.67 %. The wages are monthly, 1000 and
    // 2000, average 1500. The three figures for back payments stay empty because there are none,
    // and the last cell is the average over refunds and back payments.
    QVERIFY(single.contains("      <tr>" + cells({"Alle Fälle", "2 (66.67 %)", "1000,00", "2000,00", "1500,00", "2 (100.00 %)",
                                               "2 (100.00 %)", "100,00", "300,00", "200,00", "0 (0.00 %)", "0 (0.00 %)",
                                               "", "", "", "200,00"}) + "      </tr>"));
    // Just the woman with the child remains, so minimum, maximum and average are equal.
    QVERIFY(single.contains("      <tr>" + cells({"Fälle mit Kinder", "1 (33.33 %)", "1000,00", "1000,00", "1000,00", "1 (100.00 %)",
                                               "1 (100.00 %)", "300,00", "300,00", "300,00", "0 (0.00 %)", "0 (0.00 %)",
                                               "", "", "", "300,00"}) + "      </tr>"));
    // Band rows: 20 per table, the unused ones empty, the used ones with their case.
    QCOMPARE(single.count(QStringLiteral("<td>0,00 - 999,99</td>")), 3);
    QCOMPARE(single.count(QStringLiteral("<td>ab 10000,00</td>")), 3);
    // The lower limit belongs to the band: a wage of exactly 2000 falls into 2000,00 to 2499,99
    // and not into the band before it.
    QVERIFY(single.contains("<td>2000,00 - 2499,99</td><td>1 (33.33 %)</td><td>2000,00</td>"));
    // The woman's wage of 1000 lies in this band, but she has a child. The empty row therefore
    // comes from the table without children.
    QVERIFY(single.contains("<td>1000,00 - 1499,99</td><td>0 (0.00 %)</td><td></td>"));
    QVERIFY(single.contains("    <h2>Gruppierte Werte (Mit Kinder)</h2>    <table class=\"inner\">      <tr>        <th>Gruppe (Bruttolohn)</th>"));
    // The cut ends right before the cell of the next group, so the opening tag of that group's row
    // is still part of it.
    QVERIFY(single.endsWith(QStringLiteral("    </table>  </td></tr><tr>")));

    // The end marker does not occur in the page of a single aggregate, so this returns everything
    // up to the end, which the endsWith() check below needs.
    const QString paare = between(html, "<h1>Erstattung / Nachzahlung für Fälle mit zwei Personen</h1>", "</html>");
    QVERIFY(paare.contains(QStringLiteral("zwei Personen  mit positiven Bruttoarbeitslohn")));
    QVERIFY(paare.contains(QStringLiteral("Ausbilder: 1 (25.00 %)<p>Als Bruttorbeitslohn")));
    labels.clear();
    for (auto it = groupLabel.globalMatch(paare); it.hasNext();)
        labels << it.next().captured(1);
    // The spouse's card shows a wage of 0,00, so the couple counts as having one employee, the
    // taxpayer. Numbers missing in the list are groups without a case.
    QCOMPARE(labels, QStringList({"1. Gesamt", "3. Nur eine Person Arbeitnehmer", "3.a Nur Steuerpflichtiger Arbeitnehmer"}));
    QVERIFY(paare.endsWith(QStringLiteral("</tr></table>")));

    VezaveAggregat notice = vezaveFixture(true);
    const QString nhtml = notice.toHtml();
    QVERIFY(nhtml.contains(QStringLiteral("        <th>Programmwert</th>        <th>Bescheidwert</th>      </tr>")));
    // Notice values (a back payment counts positive in the notice): refunds 110, 0 and 0
    // (no notice value), one back payment of 60 for the couple.
    QVERIFY(nhtml.contains(line("Anzahl Erstattungen", "2 (50.00 %)</td>        <td>3 (75.00 %)")));
    // The value passed in contains a cell border of its own, so line() yields a row with two
    // values: the program value and, behind it, the notice value. The couple's two notices of 30
    // add up to 60.
    QVERIFY(nhtml.contains(line("Summe aller Nachzahlungen", "100,00</td>        <td>60,00")));
    QVERIFY(nhtml.contains(line("Höchste Erstattung", "300,00</td>        <td>110,00")));
    QCOMPARE(nhtml.count(QStringLiteral("<p>Für die Erstattung / Nachzahlung werden die Bescheidwerte herangezogen.")), 2);
}

void TstWebStatisticSections::vezaveConsidered_data()
{
    // Raw JSON is used here, as these rows depend on fields that are absent. Each one states
    // whether its single case is taken into the evaluation (1) or left out (0).
    QTest::addColumn<QString>("json");
    QTest::addColumn<int>("considered");
    // A card starting in February leaves January uncovered, and one missing month is enough to
    // exclude the case.
    QTest::newRow("eleven months") << R"({"LohnvezaveKarten": {"LohnvezaveKartenStpfl": [{"Von": "01.02.2020", "Bis": "31.12.2020", "Bruttoarbeitslohn": "100,00"}]}})" << 0;
    // No family status is given, so this is treated as one person, and a full-year card entered
    // under the partner is expected to be enough.
    QTest::newRow("partner only, one person") << R"({"LohnvezaveKarten": {"LohnvezaveKartenPartner": [{"Von": "01.01.2020", "Bis": "31.12.2020", "Bruttoarbeitslohn": "100,00"}]}})" << 1;
    // A wage below zero excludes the case. The row "capital 801" has no wage at all and is
    // accepted, so zero does pass.
    QTest::newRow("negative wage") << R"({"LohnvezaveKarten": {"LohnvezaveKartenStpfl": [{"Von": "01.01.2020", "Bis": "31.12.2020", "Bruttoarbeitslohn": "-1,00"}]}})" << 0;
    // The limit for capital income is inclusive: 801,00 still passes, and one cent more in the
    // next row does not.
    QTest::newRow("capital 801") << R"({"LohnvezaveKarten": {"LohnvezaveKartenStpfl": [{"Von": "01.01.2020", "Bis": "31.12.2020"}]}, "VezaveWerte": {"EinkuenfteVezavepflichtiger": {"Kapitalvermoegen": "801,00"}}})" << 1;
    QTest::newRow("capital 801.01") << R"({"LohnvezaveKarten": {"LohnvezaveKartenStpfl": [{"Von": "01.01.2020", "Bis": "31.12.2020"}]}, "VezaveWerte": {"EinkuenfteVezavepflichtiger": {"Kapitalvermoegen": "801,01"}}})" << 0;
    // A couple needs the whole year for the partner's card too; half a year there drops the case
    // although the taxpayer's card is complete.
    QTest::newRow("couple, partner half year") << R"({"Grunddaten": {"Familienstand": 1}, "LohnvezaveKarten": {"LohnvezaveKartenStpfl": [{"Von": "01.01.2020", "Bis": "31.12.2020"}], "LohnvezaveKartenPartner": [{"Von": "01.01.2020", "Bis": "30.06.2020"}]}})" << 0;
}

void TstWebStatisticSections::vezaveConsidered()
{
    QFETCH(QString, json);
    QFETCH(int, considered);
    const WebStatisticCase c = WebStatisticCase::fromJson(json.toUtf8(), "f.json");
    // Without this check a typing error in a row's JSON could pass for a case that is not
    // considered.
    QVERIFY(c.isValid());
    VezaveAggregat a;
    a.addCase(c.lohnvezaveKarten(), c.grunddaten(), c.vezaveWerte(), c.bescheidWerte(), false);
    const QString html = a.toHtml();
    QVERIFY(html.contains(QStringLiteral("Ausbilder: %1 (%2 %)<p>").arg(considered).arg(considered ? "100.00" : "0.00")));
    // The accepted rows have yearly wages of at most 100,00, so their case must stand in the
    // lowest monthly band.
    if (considered)
        QVERIFY(html.contains(QStringLiteral("<td>0,00 - 999,99</td><td>1 (100.00 %)</td>")));
}

void TstWebStatisticSections::noticeValue_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<qint64>("cents");
    // The sign is turned round: the notice states an amount to pay as positive, the result has it
    // negative. In a basic assessment the spouse's 50,00 is left out, which gives -10000 cents.
    QTest::newRow("basic, spouse ignored") << R"({"BescheidWerte": {"BescheidWertVezavepflichtiger": "100,00", "BescheidWertEhepartner": "50,00"}})" << qint64(-10000);
    // In a joint assessment both notices count: 100 and 50 to be refunded make +15000 cents.
    QTest::newRow("joint, both") << R"({"VezaveWerte": {"Veranlagung": "ZUSAMMENVERANLAGUNG"}, "BescheidWerte": {"BescheidWertVezavepflichtiger": "-100,00", "BescheidWertEhepartner": "-50,00"}})" << qint64(15000);
    // For state 1 the taxpayer's church tax is added to the result: -100 + 20 = -80. The next row
    // has the same amounts with state 2, where nothing is added.
    QTest::newRow("church tax state 1") << R"({"VezaveWerte": {"KirchenvezavepflichtVezavepflichtiger": true, "BundeslandVezavepflichtiger": 1, "KirchenvezaveVezavepflichtiger": "20,00"}, "BescheidWerte": {"BescheidWertVezavepflichtiger": "100,00"}})" << qint64(-8000);
    QTest::newRow("church tax other state") << R"({"VezaveWerte": {"KirchenvezavepflichtVezavepflichtiger": true, "BundeslandVezavepflichtiger": 2, "KirchenvezaveVezavepflichtiger": "20,00"}, "BescheidWerte": {"BescheidWertVezavepflichtiger": "100,00"}})" << qint64(-10000);
    // The spouse's church tax is ignored in a basic assessment. The next row differs in the
    // assessment type alone and yields the 20,00.
    QTest::newRow("spouse church only when two notices") << R"({"VezaveWerte": {"KirchenvezavepflichtEhepartner": true, "BundeslandEhepartner": 1, "KirchenvezaveEhepartner": "20,00"}})" << qint64(0);
    QTest::newRow("spouse church separate") << R"({"VezaveWerte": {"Veranlagung": "EINZELVERANLAGUNG", "KirchenvezavepflichtEhepartner": true, "BundeslandEhepartner": 1, "KirchenvezaveEhepartner": "20,00"}})" << qint64(2000);
}

void TstWebStatisticSections::noticeValue()
{
    QFETCH(QString, json);
    QFETCH(qint64, cents);
    const WebStatisticCase c = WebStatisticCase::fromJson(json.toUtf8(), "f.json");
    // Compares whole cents, so no rounding of floating-point numbers can blur the result.
    QCOMPARE(VezaveAggregat::bescheidWert(c.vezaveWerte(), c.bescheidWerte()).cents(), cents);
}

void TstWebStatisticSections::inlineTextGolden()
{
    VezaveAggregat a = vezaveFixture(false);
    // The page is produced first and then discarded, so the inline text comes from an aggregate
    // that has already been rendered and must not have been changed by it.
    const QString html = a.toHtml();
    Q_UNUSED(html)
    QString expected = QStringLiteral(
        "// Statistische Werte für die durchschnittliche Erstattung / Nachzahlung \n"
        "// Diese wurden aus den orvik:Web-Fällen ermittelt und durch die Klasse WebStatisticDataNew erzeugt.\n"
        "\n"
        "// Beschreibung der Einträge:\n"
        "// 1. Wert = Steuerjahr\n"
        "// 2. Wert = Angabe ob Single (true) oder Paar (false)\n"
        "// 3. Wert = Angabe ob mit (true) oder ohne Kinder (false)\n"
        "// 4. Wert = Grenze für den monatlichen Bruttolohn (-1 steht für alle die die vorherige grenze überschreiten\n"
        "// 5. Wert = durchschnittliche Erstattung / Nachzahlung\n"
        "\n");
    // Each block: the 20 band limits with the average of the band's cases, 0 when empty.
    auto block = [&expected](const char *name, bool single, bool kinder, QMap<int, QString> values) {
        expected += QStringLiteral("\n// Werte fuer %1 %2 Kinder\n").arg(name, kinder ? "mit" : "ohne");
        // The numbers are the upper limits of the bands and are exclusive; -1 marks the open last
        // one. The map passed in uses the position in this list, not the wage.
        const QStringList limits = QStringLiteral("1000 1500 2000 2500 3000 3500 4000 4500 5000 5500 6000 6500 7000 7500 8000 8500 9000 9500 10000 -1").split(' ');
        for (int i = 0; i < limits.size(); ++i)
            expected += QStringLiteral("{ 2020, %1, %2, EuroType( %3 ),EuroType( %4 ) },\n")
                            .arg(single ? "true" : "false", kinder ? "true" : "false", limits[i], values.value(i, "0"));
    };
    // The single man earns 2000 a month. That is no longer below the limit 2000, so his 100 stands
    // at position 3 with the limit 2500. In the same way 1000 goes to position 1 and the couple's
    // 3000 to position 5.
    block("Single", true, false, {{3, "100"}});
    block("Single", true, true, {{1, "300"}});
    block("Paare", false, false, {{5, "-60"}});
    // No couple has children, yet the block is written with all 20 rows at 0.
    block("Paare", false, true, {});
    QCOMPARE(a.toInlineText(), expected);
    // The header has 10 line breaks. Each of the 4 blocks has 22: an empty line, its heading and
    // 20 rows.
    QCOMPARE(a.toInlineText().count('\n'), 10 + 4 * 22);

    // Without any case the text ends after the header. The four blocks are left out altogether
    // rather than filled with zeros.
    VezaveAggregat none;
    QVERIFY(none.toInlineText().endsWith(QStringLiteral("Erstattung / Nachzahlung\n\n")));
    QCOMPARE(none.toInlineText().count('\n'), 10);
}

void TstWebStatisticSections::inlineNumbers_data()
{
    QTest::addColumn<QString>("wert");
    QTest::addColumn<QString>("text");
    // The amounts are written with six significant digits, a decimal point and no trailing zeros.
    // 1234.56 fits exactly, 12345.67 is rounded to 12345.7, and 50,00 shrinks to 50.
    QTest::newRow("1234.56") << "1.234,56" << "1234.56";
    QTest::newRow("12345.67") << "12.345,67" << "12345.7";
    QTest::newRow("50") << "50,00" << "50";
    QTest::newRow("-12.5") << "-12,50" << "-12.5";
}

void TstWebStatisticSections::inlineNumbers()
{
    QFETCH(QString, wert);
    QFETCH(QString, text);
    ErstattungsWerte w;
    // The first argument is the wage and the second the refund. With one entry the average equals
    // the amount, so just the number format is tested.
    w.add(EuroType(500), WebStatisticUtil::euroFromText(wert));
    QCOMPARE(w.toInlineRow(1, false, EuroType(1000), 1), QStringLiteral("{ 2020, true, false, EuroType( 1000 ),EuroType( %1 ) },\n").arg(text));
    // Inline rows exist for singles (1) and couples (2). Other groups, such as 3 here, give an
    // empty string.
    QCOMPARE(w.toInlineRow(3, false, EuroType(1000), 1), QString());
}

void TstWebStatisticSections::einkuenfteGolden()
{
    EinkuenfteAggregat a;
    const QList<CaseBuilder> cases{
        // one person, wages only
        CaseBuilder().familienstand(3, "Frau").lohn(false, "30.000,00").erstattung("100,00"),
        // couple: business at the taxpayer, wages at the spouse
        CaseBuilder().familienstand(1).einkunft(false, "Gewerbebetrieb", "5.000,00").lohn(true, "10.000,00").erstattung("300,00"),
        // one person with a loss: no family-status group
        CaseBuilder().familienstand(0).einkunft(false, "Gewerbebetrieb", "-2.000,00").erstattung("-60,00").kind(2),
        // no income at all, spouse income ignored in a one-person case
        CaseBuilder().familienstand(0).lohn(true, "99.000,00").erstattung("-40,00")};
    for (const CaseBuilder &b : cases) {
        const WebStatisticCase c = parse(b);
        a.addCase(c.grunddaten(), c.vezaveWerte(), c.bescheidWerte(), false);
    }
    const QString html = a.toHtml();
    // The average is again spread over all cases: (100 + 300) / 4 = 100,00.
    QVERIFY(html.contains(QStringLiteral("<td>Durchschnittliche Erstattung</td>        <td>100,00</td>")));

    const QString verteilung = between(html, "<h1>Verteilung der Einkünfte</h1>", "<h1>Einkünfte nach Personen</h1>");
    QVERIFY(verteilung.startsWith(QStringLiteral(
        "<h1>Verteilung der Einkünfte</h1><p>Anzahl aller Fälle: 4<p>Anzahl aller Fälle mit einer Person: 3 (75.00 %)"
        "<p>Anzahl aller Fälle zwei Personen: 1 (25.00 %)<table> <tr>  <th>Personen</th>  <th>LuF</th>  <th>Gewerbebetrieb</th>"
        "  <th>Selbstaendig</th>  <th>Vermieter</th>  <th>Arbeitnehmer</th>  <th>Kapitalvermögen</th>  <th>Sonstige</th>"
        "  <th>Ausländische</th> </tr> <tr>  <td>Alle</td>")));
    // Columns Gewerbebetrieb and Arbeitnehmer of the five rows.
    QStringList cellsOf = countCells(verteilung);
    // Five rows with eight kinds of income. Checking the size first keeps the index arithmetic
    // below within the list.
    QCOMPARE(cellsOf.size(), 40);
    QStringList gewerbeArbeit;
    for (int r = 0; r < 5; ++r)
        gewerbeArbeit << cellsOf[r * 8 + 1] + ' ' + cellsOf[r * 8 + 4];
    // The rows are all cases, one-person cases, couples, and then the couple's taxpayer and spouse
    // separately. Wages count in 2 of 4 cases, as the 99.000,00 of a spouse in a one-person case
    // is ignored. A loss still counts as having business income.
    QCOMPARE(gewerbeArbeit, QStringList({"2/50.00 2/50.00", "1/33.33 1/33.33", "1/100.00 1/100.00", "1/100.00 0/0.00", "0/0.00 1/100.00"}));

    const QString personen = between(html, "<h1>Einkünfte nach Personen</h1>", "<h1>Einkünfte nach Familienständen</h1>");
    static const QRegularExpression groupLabel(QStringLiteral("<td valign=\"top\">([^<]*)</td>"));
    QStringList labels;
    for (auto it = groupLabel.globalMatch(personen); it.hasNext();)
        labels << it.next().captured(1);
    // Three tables follow each other: four labels for all cases, three for one person and one for
    // couples. Within a table they are sorted by name. A couple's kinds of income are combined
    // into one label, and "Keine" is the case without any income.
    QCOMPARE(labels, QStringList({"Arbeitnehmer", "Gewerbebetrieb", "Gewerbebetrieb+Arbeitnehmer", "Keine",
                                  "Arbeitnehmer", "Gewerbebetrieb", "Keine", "Gewerbebetrieb+Arbeitnehmer"}));
    QVERIFY(!personen.contains(QStringLiteral("Gruppierte Werte")));
    QVERIFY(personen.contains(QStringLiteral("<th>min. Einkünfte</th>")));
    // The loss keeps its sign here, and its share is 1 of all 4 cases.
    QVERIFY(personen.contains(cells({"Alle Fälle", "1 (25.00 %)", "-2000,00", "-2000,00", "-2000,00"})));
    QVERIFY(personen.contains(QStringLiteral("<table> <tr>  <th>Einkuenfte (Fälle mit zwei Personen)</th>  <th>Werte</th> </tr>")));

    // This is the last part of the page, so it is cut from the heading to the end without an end
    // marker.
    const QString familien = html.mid(html.indexOf("<h1>Einkünfte nach Familienständen</h1>"));
    // Only the case with the loss drops out. Income of exactly zero is still accepted here, hence
    // 3 of 4.
    QVERIFY(familien.startsWith(QStringLiteral(
        "<h1>Einkünfte nach Familienständen</h1><p>Anzahl aller Fälle: 4<p>Anzahl der berücksichtigten Fälle mit positiven Einkünften: 3 (75.00)"
        "<table> <tr>  <th>Familienstand</th>  <th>Werte</th> </tr>")));
    labels.clear();
    for (auto it = groupLabel.globalMatch(familien); it.hasNext();)
        labels << it.next().captured(1);
    // The divorced woman is listed under her family status and once more in the row for women. The
    // unmarried person with the loss is missing, so "Ledig" stems from the case without income.
    QCOMPARE(labels, QStringList({"Single", "Paar", "Ledig", "Verheiratet", "Geschieden", "Geschieden (weiblich)", "Insgesamt"}));
    // Seven groups with three band tables each. The last two bands are checked: the final closed
    // one and the open one from 200000 on.
    QCOMPARE(familien.count(QStringLiteral("<td>ab 200000,00</td>")), 7 * 3);
    QCOMPARE(familien.count(QStringLiteral("<td>195000,00 - 199999,99</td>")), 7 * 3);
    // The income of exactly 30000 opens its band. The share refers to all 4 cases, whereas the
    // wage groups in vezaveGolden refer to the considered ones.
    QVERIFY(familien.contains(QStringLiteral("<td>30000,00 - 34999,99</td><td>1 (25.00 %)</td><td>30000,00</td>")));
    QVERIFY(familien.contains(QStringLiteral("<th>Gruppe (Einkünfte)</th>")));
    const QString insgesamt = familien.mid(familien.indexOf("<td valign=\"top\">Insgesamt</td>"));
    // Zero income takes part in both the minimum and the average: (30000 + 15000 + 0) / 3 = 15000.
    QVERIFY(insgesamt.contains(cells({"Alle Fälle", "3 (75.00 %)", "0,00", "30000,00", "15000,00"})));
    QVERIFY(familien.endsWith(QStringLiteral("  </td></tr></table>")));
}

void TstWebStatisticSections::einkuenfteEmpty()
{
    EinkuenfteAggregat a;
    const QString html = a.toHtml();
    QVERIFY(!html.contains(QStringLiteral("Bescheidwert")));
    QVERIFY(!html.contains(QStringLiteral("Bescheidwerte herangezogen")));
    // Without cases the group tables are still written, but contain nothing except their heading
    // row.
    QVERIFY(html.contains(QStringLiteral("<table> <tr>  <th>Einkuenfte (Gesamt)</th>  <th>Werte</th> </tr></table><br>")));
    QVERIFY(html.endsWith(QStringLiteral("<table> <tr>  <th>Familienstand</th>  <th>Werte</th> </tr></table>")));
    // Four count rows of the overview and the 5 x 8 cells of the distribution.
    QCOMPARE(html.count(QStringLiteral("  <td>0 (0.00 %)</td>")), 4 + 40);
}

// Four cases are offered to a collection that takes cases with a notice, and just the first may be
// counted.
void TstWebStatisticSections::subsetTemplate()
{
    WebStatisticDataNew bescheid(WebStatisticDataNew::Bescheid);
    QCOMPARE(bescheid.contentPrefix(), QStringLiteral("contentbescheid"));
    bescheid.addCase(parse(CaseBuilder().bescheid("10,00")));
    bescheid.addCase(parse(CaseBuilder()));                 // no notice: not in this subset
    // It has a notice but is marked as a sample case, and that mark excludes it.
    bescheid.addCase(parse(CaseBuilder().bescheid("10,00").muster()));
    bescheid.addCase(WebStatisticCase());                   // invalid
    // A collection replaces the placeholders that start with its own prefix. The other one has to
    // remain untouched so that another collection can still fill it in the same template.
    const QString filled = bescheid.fillTemplate(QStringLiteral("A %contentbescheidfallinfo% B %contentallefallinfo% C"));
    // The count of 1 proves that the other three cases were dropped.
    QVERIFY(filled.startsWith(QStringLiteral("A <p>Anzahl der berücksichtigten Fälle: 1<table>")));
    QVERIFY(filled.endsWith(QStringLiteral("</table> B %contentallefallinfo% C")));
    QCOMPARE(bescheid.sections().size(), 6);
    QVERIFY(bescheid.inlText().startsWith(QStringLiteral("// Statistische Werte")));
}

QTEST_GUILESS_MAIN(TstWebStatisticSections)
#include "tst_webstatisticsections.moc"
