/*
 * Counts the cases of one subset and renders the counts as a two-column HTML table. addCase only
 * raises counters; finish derives the shares and the average from them, and toHtml calls finish
 * first, so cases may still be added between two renderings.
 */
#include "webstatistic/fallinfoaggregat.h"

#include "webstatistic/webstatisticutil.h"

bool FallInfoAggregat::addCase(const WebStatisticCase::FallInfo &f, const WebStatisticCase::VezaveWerte &s)
{
    ++m_faelle;
    if (f.Passwortschutz)
        ++m_mitPasswort;
    if (f.AusDatenuebernahme)
        ++m_ausDatenuebernahme;
    m_geoeffnetSumme += f.AnzahlFallGeoeffnet;
    // A case lands in exactly one of three counters. Any other text, an empty one included, counts
    // as Grundveranlagung, so the three add up to m_faelle.
    if (s.Veranlagung == QLatin1String("ZUSAMMENVERANLAGUNG"))
        ++m_zusammenveranlagung;
    else if (s.Veranlagung == QLatin1String("EINZELVERANLAGUNG"))
        ++m_einzelveranlagung;
    else
        ++m_grundveranlagung;
    return true;
}

void FallInfoAggregat::finish()
{
    // Without cases there is nothing to divide by; the shares and the average keep their initial
    // 0.
    if (m_faelle < 1)
        return;
    m_anteilPasswort = WebStatisticUtil::percentage(m_mitPasswort, m_faelle, false);
    m_anteilDatenuebernahme = WebStatisticUtil::percentage(m_ausDatenuebernahme, m_faelle, false);
    // Converting before the division keeps the fraction: 7 openings over 2 cases give 3.5.
    m_durchschnittGeoeffnet = double(m_geoeffnetSumme) / double(m_faelle);
    m_anteilGrund = WebStatisticUtil::percentage(m_grundveranlagung, m_faelle, false);
    m_anteilZusammen = WebStatisticUtil::percentage(m_zusammenveranlagung, m_faelle, false);
    m_anteilEinzel = WebStatisticUtil::percentage(m_einzelveranlagung, m_faelle, false);
}

QString FallInfoAggregat::toHtml()
{
    finish();
    using U = WebStatisticUtil;
    auto row = [](const char *label, const QString &value) {
        // value is inserted as it is; the calls below pass only formatted numbers.
        return QStringLiteral("  <tr><td>") + QString::fromUtf8(label) + QStringLiteral("</td><td>") + value
               + QStringLiteral("</td></tr>");
    };
    QString html;
    html += QStringLiteral("<p>Anzahl der berücksichtigten Fälle: ") + QString::number(m_faelle);
    html += QStringLiteral("<table>");
    html += QStringLiteral("  <tr><th>Beschreibung</th><th>Wert</th></tr>");
    html += row("Anzahl Fälle mit Passwort", U::countPercent(m_mitPasswort, m_anteilPasswort));
    html += row("Anzahl Fälle aus einer Datenübernahme", U::countPercent(m_ausDatenuebernahme, m_anteilDatenuebernahme));
    html += row("Fall durchschnittlich geöffnet", U::fixed2(m_durchschnittGeoeffnet));
    html += row("Anzahl Fälle mit Grundveranlagung", U::countPercent(m_grundveranlagung, m_anteilGrund));
    html += row("Anzahl Fälle mit Zusammenveranlagung", U::countPercent(m_zusammenveranlagung, m_anteilZusammen));
    html += row("Anzahl Fälle mit Einzelveranlagung", U::countPercent(m_einzelveranlagung, m_anteilEinzel));
    html += QStringLiteral("</table>");
    return html;
}
