/*
 * Counts cases by filing channel and kind of assessment; toHtml() runs finish() itself and returns
 * the table.
 */
#pragma once

#include "webstatistic/webstatisticcase.h"
#include "webstatistic/webstatisticutil.h"

// The filing statistics of one subset.
class AbgabeAggregat
{
public:
    bool addCase(const WebStatisticCase::AbgabeWerte &a, const WebStatisticCase::VezaveWerte &s);
    void finish();
    QString toHtml();

private:
    using Zaehler = CountShare;
    // The counters of one channel; the last two split einzel by person.
    struct Kanal
    {
        Zaehler gesamt, grund, zusammen, einzel, einzelStpfl, einzelEhepartner;
    };

    void finishKanal(Kanal &k);

    // Counts unfiled cases too.
    int m_faelle = 0;
    Zaehler m_abgabe, m_abgabeGrund, m_abgabeZusammen, m_abgabeEinzel;
    Kanal m_formular, m_elster, m_kxa;
};
