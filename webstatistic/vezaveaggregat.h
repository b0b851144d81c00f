#pragma once

#include "webstatistic/erstattungswerte.h"
#include "webstatistic/webstatisticcase.h"

#include <QMap>

// Refunds and back payments by monthly gross wage, and the average-refund table.
class VezaveAggregat
{
public:
    using EuroType = webstat::EuroType;

    bool addCase(const WebStatisticCase::LohnvezaveKarten &k, const WebStatisticCase::Grunddaten &g,
                 const WebStatisticCase::VezaveWerte &s, const WebStatisticCase::BescheidWerte &b,
                 bool mitBescheid);
    void finish();
    QString toHtml();
    QString toInlineText();

    // Refund (positive) or back payment (negative) of the case's assessment notices.
    static EuroType bescheidWert(const WebStatisticCase::VezaveWerte &s, const WebStatisticCase::BescheidWerte &b);

private:
    ErstattungsGruppe &familienstand(int kategorie);
    ErstattungsGruppe &gruppe(const QString &name);

    bool m_mitBescheid = false;
    int m_anzahlAlle = 0;
    CountShare m_beruecksichtigt;
    QMap<int, ErstattungsGruppe> m_familienstaende;
    CountShare m_zweiPersonen;
    QMap<QString, ErstattungsGruppe> m_gruppen;
    ErstattungsUebersicht m_programm;
    ErstattungsUebersicht m_bescheid;
};
