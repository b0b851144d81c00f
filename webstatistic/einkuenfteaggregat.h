/*
 * Gathers incomes and refunds case by case through addCase() and reports them with toHtml(), which
 * runs finish() first; the constructor prepares the counters per kind of income.
 */
#pragma once

#include "webstatistic/erstattungswerte.h"
#include "webstatistic/webstatisticcase.h"

#include <QList>
#include <QMap>

// Refunds and the distribution of incomes by yearly income.
class EinkuenfteAggregat
{
public:
    using EuroType = webstat::EuroType;

    EinkuenfteAggregat();
    void addCase(const WebStatisticCase::Grunddaten &g, const WebStatisticCase::VezaveWerte &s,
                 const WebStatisticCase::BescheidWerte &b, bool mitBescheid);
    void finish();
    QString toHtml();

private:
    using Arten = QMap<int, CountShare>;
    static ErstattungsGruppe &entry(QMap<QString, ErstattungsGruppe> &map, const QString &key);
    ErstattungsGruppe &familienstand(int kategorie);

    // Set by each addCase(); the latest value rules the report.
    bool m_mitBescheid = false;
    int m_anzahlAlle = 0;
    // The income kinds as single bits; its order is the column order of the distribution table.
    QList<int> m_artenListe;
    Arten m_artenAlle;
    Arten m_artenEinePerson;
    Arten m_artenZweiPersonen;
    Arten m_artenVezavepflichtiger;
    Arten m_artenEhepartner;
    // Cases whose income is zero or more, the ones entered in m_familienstaende.
    CountShare m_beruecksichtigt;
    QMap<QString, ErstattungsGruppe> m_gruppenAlle;
    QMap<QString, ErstattungsGruppe> m_gruppenEinePerson;
    CountShare m_einePerson;
    QMap<QString, ErstattungsGruppe> m_gruppenZweiPersonen;
    CountShare m_zweiPersonen;
    QMap<int, ErstattungsGruppe> m_familienstaende;
    // Program values of all cases, while m_bescheid takes values only from cases added with
    // mitBescheid.
    ErstattungsUebersicht m_programm;
    ErstattungsUebersicht m_bescheid;
};
