#pragma once
#include <QtGlobal>

namespace est {

// The figures of one tax year. Money in cents, shares in hundredths of a percent (8800 = 88 %),
// the tariff's coefficients as the law writes them times 100. Filled from the one table in
// estparameter.cpp, where every value stands with its year and its legal reference.
struct Parameter
{
    int jahr = 0;

    // § 32a (1) EStG: zone borders in euro, coefficients times 100.
    qint64 grundfreibetrag = 0, zone2Ende = 0, zone3Ende = 0, zone4Ende = 0;
    qint64 zone2Faktor = 0, zone3Faktor = 0, zone3Konstante = 0, zone4Abzug = 0, zone5Abzug = 0;

    // § 9a, § 9 (1) Nr. 4, § 4 (5) Nr. 6b.
    qint64 arbeitnehmerPauschbetrag = 0, versorgungPauschbetrag = 0, sonstigePauschbetrag = 0;
    qint64 entfernungCentProKm = 0, entfernungCentAb21Km = 0, entfernungHoechstbetrag = 0;
    qint64 homeofficeProTag = 0, homeofficeHoechstbetrag = 0;

    // § 10, § 10a, § 10b, § 10c.
    qint64 sonderausgabenPauschbetrag = 0;
    qint64 altersvorsorgeHoechstbetrag = 0, altersvorsorgeAnteil = 0;
    qint64 rvBeitragssatz = 0, rvBeitragsbemessungsgrenze = 0;
    qint64 vorsorgeHoechstbetragSelbst = 0, vorsorgeHoechstbetragZuschuss = 0;
    qint64 vorwegabzug = 0, grundhoechstbetrag = 0, haelftigerHoechstbetrag = 0;   // § 10 (4a), 0: no comparison
    qint64 kinderbetreuungHoechstbetrag = 0, kinderbetreuungAnteil = 0;   // the share in thirds
    qint64 ausbildungHoechstbetrag = 0, schulgeldHoechstbetrag = 0, schulgeldAnteil = 0;
    qint64 realsplittingHoechstbetrag = 0;
    qint64 riesterHoechstbetrag = 0, riesterGrundzulage = 0, riesterKinderzulageAlt = 0, riesterKinderzulageNeu = 0;
    qint64 riesterSockelbetrag = 0, riesterMindestAnteil = 0;
    qint64 spendenAnteil = 0, parteispendenHoechstbetrag = 0;

    // §§ 13, 20, 22, 23, 24b, 31, 32, 33, 33a, 33b.
    qint64 lufFreibetrag = 0, lufEinkunftsgrenze = 0;
    qint64 sparerPauschbetrag = 0, abgeltungsteuersatz = 0;
    qint64 freigrenzeLeistungen = 0, freigrenzeVeraeusserung = 0;
    qint64 entlastungAlleinerziehende = 0, entlastungWeiteresKind = 0;
    qint64 kinderfreibetrag = 0, betreuungsfreibetrag = 0;
    qint64 kindergeld[2][4] = {};   // per month: first and second half of the year, 1st..4th child
    qint64 kinderbonus = 0;
    qint64 unterhaltHoechstbetrag = 0, unterhaltAnrechnungsfrei = 0, ausbildungsfreibetrag = 0;
    qint64 behindertenTabelle = 0;   // 0 the amounts until 2020, 1 those from 2021 (§ 33b (3))
    qint64 pflegePauschbetrag = 0;   // Merkzeichen H or care grades 4/5
    qint64 pflegePauschbetragGrad2 = 0, pflegePauschbetragGrad3 = 0;
    qint64 hinterbliebenenPauschbetrag = 0;

    // §§ 34g, 35, 35a, 35c.
    qint64 parteispendenErmaessigung = 0;
    qint64 gewerbesteuerFaktor = 0;   // times 100 of the base amount
    qint64 minijobHoechstbetrag = 0, dienstleistungHoechstbetrag = 0, handwerkerHoechstbetrag = 0;
    qint64 energetischeSanierung = 0;   // 1 from 2020

    // SolZG 1995, § 37 (5) EStG.
    qint64 solzSatz = 0, solzFreigrenze = 0, solzMilderung = 0;
    qint64 solzFlatSeparat = 0;   // 1 from 2021: the § 32d tax outside the exemption limit and zone
    qint64 vorauszahlungMindestJahr = 0, vorauszahlungMindestQuartal = 0;
};

// The figures of a year from 2017 to 2021; null for another year.
const Parameter* parameter(int jahr);
int ersterJahrgang();
int letzterJahrgang();

// One row of the table, for the printed overview and the tests of the table itself.
struct ParameterZeile
{
    const char* name;
    const char* norm;
    qint64& (*feld)(Parameter&);
    qint64 werte[5];   // 2017 .. 2021
};
const ParameterZeile* parameterTabelle(int* anzahl);

// Tables by the year a pension or the relief began (the law's tables, the same for every tax year).
struct Versorgungsfreibetrag
{
    qint64 anteil, hoechstbetrag, zuschlag;
};
// § 19 (2) S. 3 EStG by the year the civil-servant pension began (2005 and earlier: the 2005 row).
Versorgungsfreibetrag versorgungsfreibetrag(int beginnJahr);
// § 22 Nr. 1 S. 3 a aa EStG: the taxable share of a pension by the year it began.
qint64 besteuerungsanteil(int beginnJahr);
// § 24a S. 5 EStG by the year after the 64th birthday: share and cap.
struct Altersentlastung
{
    qint64 anteil, hoechstbetrag;
};
Altersentlastung altersentlastung(int jahrNachVollendung64);
// § 33b (3) EStG: the lump sum for a degree of disability (blind or helpless: the higher amount).
qint64 behindertenPauschbetrag(const Parameter& p, int gradDerBehinderung, bool blindOderHilflos);

} // namespace est
