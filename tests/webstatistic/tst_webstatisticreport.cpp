// The report over a generated folder, checked against figures computed here straight
// from the JSON files, without the library's reader.

#include "casefilegenerator.h"

#include "webstatistic/webstatistictool.h"

#include <QtTest>

#include <cmath>

namespace {
// Collects one subset's totals. Refunds and back payments are both held as non-negative cents, so
// a maximum or minimum of -1 can stand for "no value yet"; summe alone carries a sign.
struct Expected
{
    int faelle = 0, passwort = 0, uebernahme = 0, geoeffnet = 0, grund = 0, zusammen = 0, einzel = 0;
    int erstattungen = 0, erstattungenUeber50 = 0, nachzahlungen = 0, nachzahlungenUeber50 = 0;
    qint64 erstattungSumme = 0, nachzahlungSumme = 0, summe = 0;
    qint64 erstattungMax = -1, erstattungMin = -1, nachzahlungMax = -1, nachzahlungMin = -1;
};

// "-1.234,56 €" -> cents
qint64 centsOf(QString text)
{
    // The order matters: the thousands dots must go before the comma turns into a dot, or the
    // decimal point would be removed too. "-1.234,56 €" becomes "-1234.56" and then -123456. Empty
    // text converts to 0 cents.
    text.remove(' ').remove(QChar(0x20AC)).remove('.').replace(',', '.');
    // Rounds instead of truncating, because a product such as 1234.56 * 100.0 may land just below
    // the whole cent.
    return qint64(std::llround(text.toDouble() * 100.0));
}

QString pct(int part, int total) { return QString::number(total > 0 ? 100.0 * part / total : 0.0, 'f', 2); }
QString euro(qint64 cents)
{
    // Turns the -1 of an unset figure into an empty cell. A signed amount has to be passed as its
    // absolute value, with the minus sign added by the caller.
    if (cents < 0)
        return QString();
    // Pads the cents to two digits and writes no thousands separator: 5 gives "0,05" and 123456
    // gives "1234,56".
    return QStringLiteral("%1,%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
}
// Without cases it returns -1, which euro() prints as an empty cell. Halves round away from zero,
// so 5 cents over 2 cases give 3.
qint64 divRound(qint64 sum, int n) { return n > 0 ? qint64(std::llround(double(sum) / n)) : -1; }

QString fallInfoHtml(const Expected &e)
{
    auto row = [](const QString &l, const QString &v) { return "  <tr><td>" + l + "</td><td>" + v + "</td></tr>"; };
    auto cp = [&e](int n) { return QStringLiteral("%1 (%2 %)").arg(n).arg(pct(n, e.faelle)); };
    // The page is searched for this text as one piece, so spacing, row order and number format
    // must equal the report's exactly.
    return QStringLiteral("<p>Anzahl der berücksichtigten Fälle: %1<table>  <tr><th>Beschreibung</th><th>Wert</th></tr>").arg(e.faelle)
           + row("Anzahl Fälle mit Passwort", cp(e.passwort))
           + row("Anzahl Fälle aus einer Datenübernahme", cp(e.uebernahme))
           + row("Fall durchschnittlich geöffnet", QString::number(e.faelle ? double(e.geoeffnet) / e.faelle : 0.0, 'f', 2))
           + row("Anzahl Fälle mit Grundveranlagung", cp(e.grund))
           + row("Anzahl Fälle mit Zusammenveranlagung", cp(e.zusammen))
           + row("Anzahl Fälle mit Einzelveranlagung", cp(e.einzel)) + "</table>";
}

QString uebersichtHtml(const Expected &e)
{
    auto line = [](const QString &l, const QString &v) { return "      <tr>        <td>" + l + "</td>        <td>" + v + "</td>      </tr>"; };
    auto cp = [&e](int n) { return QStringLiteral("%1 (%2 %)").arg(n).arg(pct(n, e.faelle)); };
    // Both averages divide by the number of all cases, not by the number of refunds or back
    // payments: refunds of 400,00 in 4 cases average 100,00 even if just 2 cases had one.
    return "<h1>Erstattung / Nachzahlung alle Fälle</h1><table>      <tr>        <th>Beschreibung</th>        <th>Programmwert</th>      </tr>"
           + line("Anzahl Erstattungen", cp(e.erstattungen))
           + line("Anzahl Erstattungen über 50 &euro;", cp(e.erstattungenUeber50))
           + line("Summe aller Erstattungen", euro(e.erstattungSumme))
           + line("Durchschnittliche Erstattung", euro(divRound(e.erstattungSumme, e.faelle)))
           + line("Höchste Erstattung", euro(e.erstattungMax)) + line("Niedrigste Erstattung", euro(e.erstattungMin))
           + line("Anzahl Nachzahlungen", cp(e.nachzahlungen))
           + line("Anzahl Nachzahlungen über 50 &euro;", cp(e.nachzahlungenUeber50))
           + line("Summe aller Nachzahlungen", euro(e.nachzahlungSumme))
           + line("Durchschnittliche Nachzahlung", euro(divRound(e.nachzahlungSumme, e.faelle)))
           + line("Höchste Nachzahlung", euro(e.nachzahlungMax)) + line("Niedrigste Nachzahlung", euro(e.nachzahlungMin))
           + line("Summe Erstattung / Nachzahlung", (e.summe < 0 ? "-" : "") + euro(qAbs(e.summe))) + "</table><br>";
}

// Adds one parsed case to the totals. The caller has already sorted out unreadable files and
// sample cases.
void take(Expected &e, const QJsonObject &root)
{
    const QJsonObject fall = root.value("FallInfo").toObject();
    ++e.faelle;
    e.passwort += fall.value("Passwortschutz").toBool() ? 1 : 0;
    e.uebernahme += fall.value("AusDatenuebernahme").toBool() ? 1 : 0;
    e.geoeffnet += fall.value("AnzahlFallGeoeffnet").toInt();
    const QString v = root.value("VezaveWerte").toObject().value("Veranlagung").toString();
    // The comparison is exact, so a missing value or another spelling such as
    // "Zusammenveranlagung" ends in the grund branch.
    if (v == "ZUSAMMENVERANLAGUNG")
        ++e.zusammen;
    else if (v == "EINZELVERANLAGUNG")
        ++e.einzel;
    else
        ++e.grund;
    const qint64 wert = centsOf(root.value("VezaveWerte").toObject().value("NachzahlungErstattung").toString());
    e.summe += wert;
    // An amount of zero counts as a refund. The limit of 50 is exclusive: 5000 cents are not above
    // it, 5001 are.
    if (wert >= 0) {
        ++e.erstattungen;
        e.erstattungenUeber50 += wert > 5000 ? 1 : 0;
        e.erstattungSumme += wert;
        // A negative maximum means that this is the first refund, which is then taken as it is;
        // the minimum and the back payments work alike.
        e.erstattungMax = e.erstattungMax < 0 ? wert : qMax(e.erstattungMax, wert);
        e.erstattungMin = e.erstattungMin < 0 ? wert : qMin(e.erstattungMin, wert);
    } else {
        ++e.nachzahlungen;
        e.nachzahlungenUeber50 += -wert > 5000 ? 1 : 0;
        e.nachzahlungSumme += -wert;
        e.nachzahlungMax = e.nachzahlungMax < 0 ? -wert : qMax(e.nachzahlungMax, -wert);
        e.nachzahlungMin = e.nachzahlungMin < 0 ? -wert : qMin(e.nachzahlungMin, -wert);
    }
}
} // namespace

class TstWebStatisticReport : public QObject
{
    Q_OBJECT

private slots:
    void figuresMatchTheFiles();
};

void TstWebStatisticReport::figuresMatchTheFiles()
{
    wstest::CaseFolder folder;
    // The fixed seed gives the same number sequence in each run, so a failure can be repeated.
    std::mt19937 rng(20200101u);
    for (int i = 0; i < 150; ++i)
        folder.add(wstest::randomCase(rng));
    // One closing brace is missing, so the text does not parse. The loop below skips it, and the
    // report has to list it as unreadable.
    folder.addRaw("defekt.json", "{\"FallInfo\": {\"Passwortschutz\": true}");

    Expected alle, abgegeben, bescheid;
    const QDir dir(folder.path());
    for (const QString &name : dir.entryList({"*.json"}, QDir::Files)) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
        if (!doc.isObject())
            continue;
        const QJsonObject root = doc.object();
        if (root.value("FallInfo").toObject().value("Musterfall").toBool())
            continue;
        take(alle, root);
        // The two subsets are independent: a case that is filed and has a notice is counted in all
        // three totals.
        if (root.value("AbgabeWerte").toObject().value("Abgegeben").toBool())
            take(abgegeben, root);
        if (root.value("BescheidWerte").toObject().value("BescheidAbgerufen").toBool())
            take(bescheid, root);
    }
    // Makes sure the generated folder fills all the subsets and both signs of the amount;
    // otherwise the comparisons below could pass on nearly empty tables.
    QVERIFY(alle.faelle > 100 && abgegeben.faelle > 50 && bescheid.faelle > 10);
    QVERIFY(alle.nachzahlungen > 10 && alle.erstattungen > 10);

    QTemporaryDir out;
    QString error;
    QVERIFY(WebStatisticTool().createWebStatisticHtml(folder.path(), out.filePath("r.html"), error));
    QFile report(out.filePath("r.html"));
    QVERIFY(report.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(report.readAll());

    // Cuts out one section up to its closing tag, so that equal figures in another section cannot
    // satisfy a check.
    auto section = [&html](const char *id) {
        const int a = html.indexOf(QStringLiteral("<section id=\"%1\">").arg(id));
        return html.mid(a, html.indexOf("</section>", a) - a);
    };
    QVERIFY(section("alle").contains(fallInfoHtml(alle)));
    QVERIFY(section("abgegeben").contains(fallInfoHtml(abgegeben)));
    QVERIFY(section("bescheid").contains(fallInfoHtml(bescheid)));
    // The refund overview of all cases stands in the refund and in the income section.
    QCOMPARE(section("alle").count(uebersichtHtml(alle)), 2);
    QCOMPARE(section("abgegeben").count(uebersichtHtml(abgegeben)), 2);
    QVERIFY(html.contains("<p>Nicht lesbare JSON-Dateien (übersprungen): 1<ul><li>defekt.json</li></ul>"));
}

// The test needs no GUI application object. The moc include below is required because the Q_OBJECT
// class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TstWebStatisticReport)
#include "tst_webstatisticreport.moc"
