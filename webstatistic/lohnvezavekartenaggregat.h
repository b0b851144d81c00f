/*
 * Holds the running wage-card figures of a subset in three blocks of the same shape, for all
 * cases, one-person cases and two-person cases, together with card counts by occupation and class.
 * Cases go in through addCase, and toHtml completes and prints them.
 */
#pragma once

#include "webstatistic/webstatisticcase.h"
#include "webstatistic/webstatisticutil.h"

#include <QMap>

// The wage-tax card section of one subset.
class LohnvezaveKartenAggregat
{
public:
    using EuroType = webstat::EuroType;

    void addCase(const WebStatisticCase::LohnvezaveKarten &k, const WebStatisticCase::Grunddaten &g);
    void finish();
    QString toHtml();

    // Minimum, maximum, sum and average of the money values a block received.
    struct Geldgruppe
    {
        // durchschnitt is not touched by take; finishBlock sets it.
        EuroType min, max, summe, durchschnitt;
        void take(const EuroType &value, bool first);
    };

    struct Block
    {
        // Separate from the block's first case, because a case without a full year gives this
        // group no value.
        bool ersterGanzjahrPositivFall = true;
        CountShare faelle;
        CountShare mitKarten;
        // These three counters are used in the two-person block only and stay 0 in the others.
        CountShare nurEinePerson;
        CountShare nurVezavepflichtiger;
        CountShare nurEhepartner;
        CountShare mehrAlsEineKarte;
        CountShare ueberschneidung;
        CountShare ganzesJahr;
        CountShare nichtGanzesJahr;
        Geldgruppe jahresbrutto;
        Geldgruppe hochgerechnet;
        Geldgruppe monatsbrutto;
        CountShare ganzjahrPositiv;
        Geldgruppe ganzjahrPositivJahresbrutto;
        // Filled by finishBlock from the annual group divided by 12.
        Geldgruppe ganzjahrPositivMonatsbrutto;  // summe unused
    };

private:
    enum class Art { Alle, EinePerson, ZweiPersonen };
    void finishBlock(Block &b);
    QString blockHtml(const Block &b, Art art) const;

    // Marks the first case for the money groups of m_alle; the person blocks use their own case
    // count instead.
    bool m_ersterFall = true;
    Block m_alle;
    Block m_einePerson;
    Block m_zweiPersonen;
    QMap<QString, CountShare> m_berufsgruppen;
    QMap<int, CountShare> m_vezaveklassen;
    QMap<int, CountShare> m_vezaveklassenEinePerson;
    QMap<int, CountShare> m_vezaveklassenVezavepflichtiger;
    QMap<int, CountShare> m_vezaveklassenEhepartner;
};
