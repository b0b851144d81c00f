/*
 * Sorts filed cases by channel (KXA, ELSTER, Formular) and by kind of assessment and writes the
 * result as one HTML table. addCase() only raises counts; finish() and finishKanal() derive the
 * shares from them, and toHtml() calls finish() before it writes. Because the shares are
 * recomputed from the counts each time, cases may still be added after a report, and the next
 * toHtml() takes them in. Each branch tests KXA before ELSTER and ELSTER before Formular, and this
 * order decides where a person with several filings counts.
 */
#include "webstatistic/abgabeaggregat.h"

#include "webstatistic/webstatisticutil.h"

// Returns true in every case, also for one that was not filed. Such a case raises m_faelle only
// and so lowers the share of filed cases without touching any channel.
bool AbgabeAggregat::addCase(const WebStatisticCase::AbgabeWerte &a, const WebStatisticCase::VezaveWerte &s)
{
    ++m_faelle;
    if (!a.Abgegeben)
        return true;
    ++m_abgabe.count;

    if (s.Veranlagung == QLatin1String("ZUSAMMENVERANLAGUNG")) {
        ++m_abgabeZusammen.count;
        // A joint filing counts for one channel at most: the first whose flag for both is set.
        // With none set, the case still counts as filed and joint, but in no channel.
        Kanal *k = a.AbgegebenKXABeide ? &m_kxa
                   : a.AbgegebenElsterBeide ? &m_elster
                   : a.AbgegebenFormularBeide ? &m_formular : nullptr;
        if (k) {
            ++k->gesamt.count;
            ++k->zusammen.count;
        }
    } else if (s.Veranlagung == QLatin1String("EINZELVERANLAGUNG")) {
        ++m_abgabeEinzel.count;
        // The two spouses file separately and may use different channels, so one case can raise
        // two channels. With KXA for the taxpayer and ELSTER for the spouse, m_abgabe grows by one
        // and so do m_kxa.gesamt and m_elster.gesamt; the channel shares can therefore add up to
        // more than the whole.
        const bool kxaS = a.AbgegebenKXAVezavepflichtiger, kxaE = a.AbgegebenKXAEhepartner;
        if (kxaS || kxaE) {
            ++m_kxa.gesamt.count;
            ++m_kxa.einzel.count;
        }
        if (kxaS)
            ++m_kxa.einzelStpfl.count;
        if (kxaE)
            ++m_kxa.einzelEhepartner.count;
        const bool beideKxa = kxaS && kxaE;

        bool elsterS = false, elsterE = false;
        // Once KXA covers both persons, the later channels are not looked at.
        if (!beideKxa) {
            if (a.AbgegebenElsterVezavepflichtiger || a.AbgegebenElsterEhepartner) {
                ++m_elster.gesamt.count;
                ++m_elster.einzel.count;
            }
            // A person already counted under KXA is not counted again here; elsterS and elsterE
            // record who was placed by ELSTER, for the Formular step below.
            if (!kxaS && a.AbgegebenElsterVezavepflichtiger) {
                ++m_elster.einzelStpfl.count;
                elsterS = true;
            }
            if (!kxaE && a.AbgegebenElsterEhepartner) {
                ++m_elster.einzelEhepartner.count;
                elsterE = true;
            }
        }
        const bool beideElster = elsterS && elsterE;

        if (!beideKxa && !beideElster) {
            if (a.AbgegebenFormularVezavepflichtiger || a.AbgegebenFormularEhepartner) {
                ++m_formular.gesamt.count;
                ++m_formular.einzel.count;
            }
            if (!kxaS && !elsterS && a.AbgegebenFormularVezavepflichtiger)
                ++m_formular.einzelStpfl.count;
            if (!kxaE && !elsterE && a.AbgegebenFormularEhepartner)
                ++m_formular.einzelEhepartner.count;
        }
    } else {
        // Takes any assessment text other than the two above, an empty one included. Here the
        // taxpayer's own flag and the flag for both lead to the same channel.
        ++m_abgabeGrund.count;
        Kanal *k = (a.AbgegebenKXAVezavepflichtiger || a.AbgegebenKXABeide) ? &m_kxa
                   : (a.AbgegebenElsterVezavepflichtiger || a.AbgegebenElsterBeide) ? &m_elster
                   : (a.AbgegebenFormularVezavepflichtiger || a.AbgegebenFormularBeide) ? &m_formular
                   : nullptr;
        if (k) {
            ++k->gesamt.count;
            ++k->grund.count;
        }
    }
    return true;
}

// The base narrows level by level: the channel is measured against all filed cases, the kinds of
// assessment against the channel, the persons against its single assessments. With 200 filed
// cases, 50 by KXA, 20 of them single and 15 of those with the taxpayer, the shares are 50 of 200,
// 20 of 50 and 15 of 20.
void AbgabeAggregat::finishKanal(Kanal &k)
{
    using U = WebStatisticUtil;
    k.gesamt.percent = U::percentage(k.gesamt.count, m_abgabe.count, false);
    k.grund.percent = U::percentage(k.grund.count, k.gesamt.count, false);
    k.zusammen.percent = U::percentage(k.zusammen.count, k.gesamt.count, false);
    k.einzel.percent = U::percentage(k.einzel.count, k.gesamt.count, false);
    k.einzelStpfl.percent = U::percentage(k.einzelStpfl.count, k.einzel.count, false);
    k.einzelEhepartner.percent = U::percentage(k.einzelEhepartner.count, k.einzel.count, false);
}

void AbgabeAggregat::finish()
{
    using U = WebStatisticUtil;
    // Only this share refers to all cases; the three below it refer to the filed ones.
    m_abgabe.percent = U::percentage(m_abgabe.count, m_faelle, false);
    m_abgabeGrund.percent = U::percentage(m_abgabeGrund.count, m_abgabe.count, false);
    m_abgabeZusammen.percent = U::percentage(m_abgabeZusammen.count, m_abgabe.count, false);
    m_abgabeEinzel.percent = U::percentage(m_abgabeEinzel.count, m_abgabe.count, false);
    finishKanal(m_kxa);
    finishKanal(m_elster);
    finishKanal(m_formular);
}

// Not const, because finish() writes the shares into the counters before the rows read them.
QString AbgabeAggregat::toHtml()
{
    finish();
    QString html;
    auto row = [&html](const QString &label, const Zaehler &z) {
        html += QStringLiteral("  <tr><td>") + label + QStringLiteral("</td><td>")
                + WebStatisticUtil::countPercent(z.count, z.percent) + QStringLiteral("</td></tr>");
    };
    auto kanal = [&row](const QString &name, const Kanal &k) {
        const QString base = QStringLiteral("Abgabe per ") + name;
        row(QStringLiteral("Anzahl Fälle mit ") + base, k.gesamt);
        row(QStringLiteral("davon Anzahl Fälle mit ") + base + QStringLiteral(" Grundveranlagung"), k.grund);
        row(QStringLiteral("davon Anzahl Fälle mit ") + base + QStringLiteral(" Zusammenveranlagung"), k.zusammen);
        row(QStringLiteral("davon Anzahl Fälle mit ") + base + QStringLiteral(" Einzelveranlagung"), k.einzel);
        row(QStringLiteral("davon Anzahl Fälle mit ") + base + QStringLiteral(" Einzelveranlagung Steuerpflichtiger"),
            k.einzelStpfl);
        row(QStringLiteral("davon Anzahl Fälle mit ") + base + QStringLiteral(" Einzelveranlagung Ehepartner"),
            k.einzelEhepartner);
    };
    html += QStringLiteral("<p>Anzahl der berücksichtigten Fälle: ") + QString::number(m_faelle);
    html += QStringLiteral("<table>");
    html += QStringLiteral("  <tr><th>Beschreibung</th><th>Wert</th></tr>");
    row(QStringLiteral("Anzahl Fälle mit Abgabe"), m_abgabe);
    row(QStringLiteral("davon Anzahl Fälle mit Abgabe Grundveranlagung"), m_abgabeGrund);
    row(QStringLiteral("davon Anzahl Fälle mit Abgabe Zusammenveranlagung"), m_abgabeZusammen);
    row(QStringLiteral("davon Anzahl Fälle mit Abgabe Einzelveranlagung"), m_abgabeEinzel);
    kanal(QStringLiteral("KXA"), m_kxa);
    kanal(QStringLiteral("ELSTER"), m_elster);
    kanal(QStringLiteral("Formular"), m_formular);
    html += QStringLiteral("</table>");
    return html;
}
