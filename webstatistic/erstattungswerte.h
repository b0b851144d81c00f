#pragma once

#include "webstatistic/webstatisticutil.h"

#include <vector>

// Refund statistics of a set of cases; the basis is a monthly gross wage or a yearly income.
class ErstattungsWerte
{
public:
    using EuroType = webstat::EuroType;

    void add(const EuroType &basis, const EuroType &wert);
    void finish(int anzahlBasis);
    // Appends the label cell and the fifteen value cells of one table row.
    void appendHtmlCells(QString &out, const QString &label, int anzahlBasis);
    // One row of the average-refund table; empty for categories other than 1 and 2.
    QString toInlineRow(int kategorie, bool mitKindern, const EuroType &grenze, int anzahlBasis);

    bool leer = true;
    CountShare anzahl;
    EuroType basisMin, basisMax, basisSumme, basisDurchschnitt;
    bool erstattungLeer = true;
    CountShare erstattungen, erstattungenUeber50;
    EuroType erstattungMin, erstattungMax, erstattungSumme, erstattungDurchschnitt;
    bool nachzahlungLeer = true;
    CountShare nachzahlungen, nachzahlungenUeber50;
    EuroType nachzahlungMin, nachzahlungMax, nachzahlungSumme, nachzahlungDurchschnitt;
    EuroType wertSumme, wertDurchschnitt;
};

// One group of cases with its records by children and by basis band.
class ErstattungsGruppe
{
public:
    using EuroType = webstat::EuroType;
    enum class Basis { Monatsbrutto, Einkuenfte };

    explicit ErstattungsGruppe(Basis basis = Basis::Monatsbrutto);

    void add(bool mitKindern, const EuroType &basis, const EuroType &wert, bool keineBaender = false);
    QString toHtml(const QString &label, int anzahlBasis);
    QString toInlineText(int kategorie, int anzahlBasis);

    Basis basisArt;
    bool keineBaender = false;
    ErstattungsWerte alle;
    ErstattungsWerte ohneKinder;
    ErstattungsWerte mitKindern;
    WebStatisticUtil::EuroBandList baender;
    std::vector<ErstattungsWerte> alleNachBand;
    std::vector<ErstattungsWerte> ohneKinderNachBand;
    std::vector<ErstattungsWerte> mitKindernNachBand;
};

// One column of the table over all cases of a subset.
class ErstattungsUebersicht
{
public:
    using EuroType = webstat::EuroType;

    void add(const EuroType &wert);
    void finish(int anzahlAlle);

    bool erstattungLeer = true;
    bool nachzahlungLeer = true;
    EuroType erstattungSumme, erstattungDurchschnitt, erstattungMax, erstattungMin;
    CountShare erstattungen, erstattungenUeber50;
    EuroType nachzahlungSumme, nachzahlungDurchschnitt, nachzahlungMax, nachzahlungMin;
    CountShare nachzahlungen, nachzahlungenUeber50;
    EuroType summe;
};

namespace webstat {
// "<table>" with the two header cells of a table of group rows.
QString gruppenTabellenKopf(const QString &ersteSpalte);
extern const QString kBescheidHinweis;
// The table "Erstattung / Nachzahlung alle Fälle", shared by the refund and the income section.
QString uebersichtHtml(const ErstattungsUebersicht &programm, const ErstattungsUebersicht &bescheid, bool mitBescheid);
} // namespace webstat
