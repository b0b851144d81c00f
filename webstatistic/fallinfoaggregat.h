/*
 * Collects running counts over cases and keeps the figures derived from them alongside; addCase
 * feeds the counts, and toHtml refreshes the derived figures through finish before printing.
 */
#pragma once

#include "webstatistic/webstatisticcase.h"

// The case overview of one subset.
class FallInfoAggregat
{
public:
    // Returns true for every case.
    bool addCase(const WebStatisticCase::FallInfo &f, const WebStatisticCase::VezaveWerte &s);
    void finish();
    QString toHtml();

private:
    int m_faelle = 0;
    int m_mitPasswort = 0;
    int m_ausDatenuebernahme = 0;
    qint64 m_geoeffnetSumme = 0;  // 64 bits: large open counts must not wrap
    int m_grundveranlagung = 0;
    int m_zusammenveranlagung = 0;
    int m_einzelveranlagung = 0;
    double m_anteilPasswort = 0.0;
    double m_anteilDatenuebernahme = 0.0;
    double m_durchschnittGeoeffnet = 0.0;
    double m_anteilGrund = 0.0;
    double m_anteilZusammen = 0.0;
    double m_anteilEinzel = 0.0;
};
