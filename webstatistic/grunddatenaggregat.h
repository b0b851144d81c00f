/*
 * Collects the personal-data statistics of a subset, one case at a time. GrunddatenAggregat takes
 * a case in addCase and holds totals for one-person and two-person cases, plus a map of
 * FamilienstandZeile rows that have their own add, finish and toHtml. Counters sit beside the
 * double fields for the shares and averages that belong to them, and those depend on totals known
 * only after the last case.
 */
#pragma once

#include "webstatistic/webstatisticcase.h"
#include "webstatistic/webstatisticutil.h"

#include <QMap>
#include <QVector>

// One row of the family-status table.
class FamilienstandZeile
{
public:
    explicit FamilienstandZeile(const WebStatisticCase::Grunddaten &g, int kategorie = 0);
    void add(const WebStatisticCase::Grunddaten &g);
    void finish(int faelleGesamt);
    QString toHtml(int faelleGesamt);

    int kategorie() const { return m_kategorie; }
    int faelle() const { return m_faelle; }

private:
    void updateAlter(int alter);

    int m_kategorie = 0;
    int m_faelle = 0;
    double m_anteil = 0.0;
    // A double, so that dividing it by a whole number of cases keeps the fraction of the average.
    double m_alterSumme = 0.0;
    double m_alterDurchschnitt = 0.0;
    // -1 is no possible age, which keeps a row without ages apart from one with age 0.
    int m_alterMin = -1;
    int m_alterMax = -1;
    int m_mitKindern = 0;
    double m_anteilKinder = 0.0;
    int m_kinder = 0;
    double m_kinderDurchschnitt = 0.0;
    int m_mitBehinderung = 0;
    double m_anteilBehinderung = 0.0;
    int m_mitBehindertemKind = 0;
    double m_anteilBehindertesKind = 0.0;
    int m_ausland = 0;
    double m_anteilAusland = 0.0;
};

// The persons section of one subset.
class GrunddatenAggregat
{
public:
    GrunddatenAggregat();
    void addCase(const WebStatisticCase::Grunddaten &g, const WebStatisticCase::VezaveWerte &s);
    void finish();
    QString toHtml();

private:
    void countRow(const WebStatisticCase::Grunddaten &g, int kategorie);

    int m_faelle = 0;
    // FamilienstandZeile has no default constructor, so operator[] of QMap does not compile here;
    // rows have to be inserted explicitly.
    QMap<int, FamilienstandZeile> m_zeilen;
    WebStatisticUtil::IntBandList m_altersgruppen;
    QVector<CountShare> m_einePerson;
    QVector<CountShare> m_zweiPersonenStpfl;
    QVector<CountShare> m_zweiPersonenPartner;
    int m_summeEinePerson = 0;
    int m_summeZweiPersonenStpfl = 0;
    int m_summeZweiPersonenPartner = 0;
    int m_mitKindern = 0;
    double m_anteilMitKindern = 0.0;
    int m_kinder = 0;
    double m_kinderDurchschnitt = 0.0;
    int m_einePersonMitKindern = 0;
    double m_anteilEinePersonMitKindern = 0.0;
    int m_kinderEinePerson = 0;
    double m_kinderEinePersonDurchschnitt = 0.0;
    int m_zweiPersonenMitKindern = 0;
    double m_anteilZweiPersonenMitKindern = 0.0;
    int m_kinderZweiPersonen = 0;
    double m_kinderZweiPersonenDurchschnitt = 0.0;
    QMap<QString, CountShare> m_kindartenEinePerson;
    QMap<QString, CountShare> m_kindartenZweiPersonen;
    // QMap creates a missing int as 0, so ++map[key] counts the first hit as 1.
    QMap<int, int> m_bundeslandZvStpfl;
    QMap<int, int> m_bundeslandZvPartner;
    QMap<int, int> m_bundeslandEvStpfl;
    QMap<int, int> m_bundeslandEvPartner;
    QMap<int, int> m_bundeslandGv;
};
