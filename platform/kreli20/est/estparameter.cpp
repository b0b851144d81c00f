#include "estparameter.h"
#include <array>

namespace est {

namespace {
constexpr int kErstes = 2017;
constexpr int kLetztes = 2021;

#define EST_FELD(member) [](Parameter& p) -> qint64& { return p.member; }

// One row per figure, one column per year (2017, 2018, 2019, 2020, 2021). Money in cents.
// A new year is a new column.
const ParameterZeile kTabelle[] = {
    // § 32a (1) EStG in the version of each year: the tariff.
    {"Grundfreibetrag (Euro)", "§ 32a Abs. 1 S. 2 Nr. 1 EStG", EST_FELD(grundfreibetrag), {8820, 9000, 9168, 9408, 9744}},
    {"Ende der ersten Progressionszone (Euro)", "§ 32a Abs. 1 S. 2 Nr. 2 EStG", EST_FELD(zone2Ende), {13769, 13996, 14254, 14532, 14753}},
    {"Ende der zweiten Progressionszone (Euro)", "§ 32a Abs. 1 S. 2 Nr. 3 EStG", EST_FELD(zone3Ende), {54057, 54949, 55960, 57051, 57918}},
    {"Ende der ersten Proportionalzone (Euro)", "§ 32a Abs. 1 S. 2 Nr. 4 EStG", EST_FELD(zone4Ende), {256303, 260532, 265326, 270500, 274612}},
    {"Faktor y der ersten Progressionszone (x 100)", "§ 32a Abs. 1 S. 2 Nr. 2 EStG", EST_FELD(zone2Faktor), {100727, 99780, 98014, 97287, 99521}},
    {"Faktor z der zweiten Progressionszone (x 100)", "§ 32a Abs. 1 S. 2 Nr. 3 EStG", EST_FELD(zone3Faktor), {22376, 22013, 21616, 21202, 20885}},
    {"Konstante der zweiten Progressionszone (Cent)", "§ 32a Abs. 1 S. 2 Nr. 3 EStG", EST_FELD(zone3Konstante), {93957, 94849, 96558, 97279, 95096}},
    {"Abzug bei 42 % (Cent)", "§ 32a Abs. 1 S. 2 Nr. 4 EStG", EST_FELD(zone4Abzug), {847544, 862175, 878090, 896374, 913663}},
    {"Abzug bei 45 % (Cent)", "§ 32a Abs. 1 S. 2 Nr. 5 EStG", EST_FELD(zone5Abzug), {1616453, 1643770, 1674068, 1707874, 1737499}},

    // Income-related expenses.
    {"Arbeitnehmer-Pauschbetrag", "§ 9a S. 1 Nr. 1 Buchst. a EStG", EST_FELD(arbeitnehmerPauschbetrag), {100000, 100000, 100000, 100000, 100000}},
    {"Pauschbetrag für Versorgungsbezüge", "§ 9a S. 1 Nr. 1 Buchst. b EStG", EST_FELD(versorgungPauschbetrag), {10200, 10200, 10200, 10200, 10200}},
    {"Pauschbetrag für Renten und Unterhalt", "§ 9a S. 1 Nr. 3 EStG", EST_FELD(sonstigePauschbetrag), {10200, 10200, 10200, 10200, 10200}},
    {"Entfernungspauschale je km (Cent)", "§ 9 Abs. 1 S. 3 Nr. 4 S. 2 EStG", EST_FELD(entfernungCentProKm), {30, 30, 30, 30, 30}},
    {"Entfernungspauschale ab dem 21. km (Cent)", "§ 9 Abs. 1 S. 3 Nr. 4 S. 8 EStG 2021", EST_FELD(entfernungCentAb21Km), {30, 30, 30, 30, 35}},
    {"Höchstbetrag der Entfernungspauschale ohne eigenen Pkw", "§ 9 Abs. 1 S. 3 Nr. 4 S. 2 EStG", EST_FELD(entfernungHoechstbetrag), {450000, 450000, 450000, 450000, 450000}},
    {"Homeoffice-Pauschale je Tag", "§ 4 Abs. 5 S. 1 Nr. 6b S. 4 EStG 2020", EST_FELD(homeofficeProTag), {0, 0, 0, 500, 500}},
    {"Homeoffice-Pauschale höchstens", "§ 4 Abs. 5 S. 1 Nr. 6b S. 4 EStG 2020", EST_FELD(homeofficeHoechstbetrag), {0, 0, 0, 60000, 60000}},

    // Special expenses.
    {"Sonderausgaben-Pauschbetrag", "§ 10c S. 1 EStG", EST_FELD(sonderausgabenPauschbetrag), {3600, 3600, 3600, 3600, 3600}},
    {"Höchstbetrag Altersvorsorgeaufwendungen", "§ 10 Abs. 3 S. 1 EStG", EST_FELD(altersvorsorgeHoechstbetrag), {2336200, 2371200, 2430500, 2504600, 2578700}},
    {"Anteil der Altersvorsorgeaufwendungen (1/100 %)", "§ 10 Abs. 3 S. 4 und 6 EStG", EST_FELD(altersvorsorgeAnteil), {8400, 8600, 8800, 9000, 9200}},
    {"Beitragssatz der Rentenversicherung (1/100 %)", "§ 10 Abs. 3 S. 3 EStG, § 158 SGB VI", EST_FELD(rvBeitragssatz), {1870, 1860, 1860, 1860, 1860}},
    {"Beitragsbemessungsgrenze der Rentenversicherung (West)", "§ 10 Abs. 3 S. 3 EStG, § 159 SGB VI", EST_FELD(rvBeitragsbemessungsgrenze), {7620000, 7800000, 8040000, 8280000, 8520000}},
    {"Höchstbetrag übrige Vorsorge ohne Zuschuss", "§ 10 Abs. 4 S. 1 EStG", EST_FELD(vorsorgeHoechstbetragSelbst), {280000, 280000, 280000, 280000, 280000}},
    {"Höchstbetrag übrige Vorsorge mit Zuschuss oder Beihilfe", "§ 10 Abs. 4 S. 2 EStG", EST_FELD(vorsorgeHoechstbetragZuschuss), {190000, 190000, 190000, 190000, 190000}},
    {"Vorwegabzug der Günstigerprüfung (je Person)", "§ 10 Abs. 4a S. 1 EStG", EST_FELD(vorwegabzug), {90000, 60000, 30000, 0, 0}},
    {"Grundhöchstbetrag der Günstigerprüfung (je Person)", "§ 10 Abs. 3 Nr. 1 EStG 2004, § 10 Abs. 4a EStG", EST_FELD(grundhoechstbetrag), {133400, 133400, 133400, 0, 0}},
    {"Hälftiger Höchstbetrag der Günstigerprüfung (je Person)", "§ 10 Abs. 3 Nr. 4 EStG 2004, § 10 Abs. 4a EStG", EST_FELD(haelftigerHoechstbetrag), {66700, 66700, 66700, 0, 0}},
    {"Kinderbetreuungskosten je Kind höchstens", "§ 10 Abs. 1 Nr. 5 S. 1 EStG", EST_FELD(kinderbetreuungHoechstbetrag), {400000, 400000, 400000, 400000, 400000}},
    {"Kinderbetreuungskosten abziehbarer Anteil (Drittel)", "§ 10 Abs. 1 Nr. 5 S. 1 EStG", EST_FELD(kinderbetreuungAnteil), {2, 2, 2, 2, 2}},
    {"Berufsausbildung höchstens", "§ 10 Abs. 1 Nr. 7 EStG", EST_FELD(ausbildungHoechstbetrag), {600000, 600000, 600000, 600000, 600000}},
    {"Schulgeld je Kind höchstens", "§ 10 Abs. 1 Nr. 9 S. 1 EStG", EST_FELD(schulgeldHoechstbetrag), {500000, 500000, 500000, 500000, 500000}},
    {"Schulgeld abziehbarer Anteil (1/100 %)", "§ 10 Abs. 1 Nr. 9 S. 1 EStG", EST_FELD(schulgeldAnteil), {3000, 3000, 3000, 3000, 3000}},
    {"Unterhalt an den geschiedenen Ehegatten höchstens", "§ 10 Abs. 1a Nr. 1 EStG", EST_FELD(realsplittingHoechstbetrag), {1380500, 1380500, 1380500, 1380500, 1380500}},
    {"Altersvorsorgebeiträge (Riester) höchstens", "§ 10a Abs. 1 S. 1 EStG", EST_FELD(riesterHoechstbetrag), {210000, 210000, 210000, 210000, 210000}},
    {"Grundzulage", "§ 84 S. 1 EStG", EST_FELD(riesterGrundzulage), {15400, 17500, 17500, 17500, 17500}},
    {"Kinderzulage (Kind vor 2008 geboren)", "§ 85 Abs. 1 S. 1 EStG", EST_FELD(riesterKinderzulageAlt), {18500, 18500, 18500, 18500, 18500}},
    {"Kinderzulage (Kind ab 2008 geboren)", "§ 85 Abs. 1 S. 2 EStG", EST_FELD(riesterKinderzulageNeu), {30000, 30000, 30000, 30000, 30000}},
    {"Sockelbetrag", "§ 86 Abs. 1 S. 4 EStG", EST_FELD(riesterSockelbetrag), {6000, 6000, 6000, 6000, 6000}},
    {"Mindesteigenbeitrag (1/100 % der Vorjahreseinnahmen)", "§ 86 Abs. 1 S. 2 EStG", EST_FELD(riesterMindestAnteil), {400, 400, 400, 400, 400}},
    {"Spenden höchstens (1/100 % des Gesamtbetrags der Einkünfte)", "§ 10b Abs. 1 S. 1 Nr. 1 EStG", EST_FELD(spendenAnteil), {2000, 2000, 2000, 2000, 2000}},
    {"Parteispenden als Sonderausgabe höchstens (je Person)", "§ 10b Abs. 2 S. 1 EStG", EST_FELD(parteispendenHoechstbetrag), {165000, 165000, 165000, 165000, 165000}},

    // Income and its allowances.
    {"Freibetrag für Land- und Forstwirte (je Person)", "§ 13 Abs. 3 S. 1 EStG", EST_FELD(lufFreibetrag), {90000, 90000, 90000, 90000, 90000}},
    {"Einkunftsgrenze des Freibetrags für Land- und Forstwirte (je Person)", "§ 13 Abs. 3 S. 2 EStG", EST_FELD(lufEinkunftsgrenze), {3070000, 3070000, 3070000, 3070000, 3070000}},
    {"Sparer-Pauschbetrag (je Person)", "§ 20 Abs. 9 S. 1 EStG", EST_FELD(sparerPauschbetrag), {80100, 80100, 80100, 80100, 80100}},
    {"Gesonderter Steuertarif für Kapitalerträge (1/100 %)", "§ 32d Abs. 1 S. 1 EStG", EST_FELD(abgeltungsteuersatz), {2500, 2500, 2500, 2500, 2500}},
    {"Freigrenze sonstige Leistungen", "§ 22 Nr. 3 S. 2 EStG", EST_FELD(freigrenzeLeistungen), {25600, 25600, 25600, 25600, 25600}},
    {"Freigrenze private Veräußerungsgeschäfte", "§ 23 Abs. 3 S. 5 EStG", EST_FELD(freigrenzeVeraeusserung), {60000, 60000, 60000, 60000, 60000}},
    {"Entlastungsbetrag für Alleinerziehende", "§ 24b Abs. 2 S. 1 EStG", EST_FELD(entlastungAlleinerziehende), {190800, 190800, 190800, 400800, 400800}},
    {"Entlastungsbetrag je weiteres Kind", "§ 24b Abs. 2 S. 2 EStG", EST_FELD(entlastungWeiteresKind), {24000, 24000, 24000, 24000, 24000}},
    {"Kinderfreibetrag (je Elternteil)", "§ 32 Abs. 6 S. 1 EStG", EST_FELD(kinderfreibetrag), {235800, 239400, 249000, 258600, 273000}},
    {"Freibetrag für Betreuung, Erziehung, Ausbildung (je Elternteil)", "§ 32 Abs. 6 S. 1 EStG", EST_FELD(betreuungsfreibetrag), {132000, 132000, 132000, 132000, 146400}},
    {"Kindergeld 1. Kind je Monat (Januar bis Juni)", "§ 66 Abs. 1 EStG", EST_FELD(kindergeld[0][0]), {19200, 19400, 19400, 20400, 21900}},
    {"Kindergeld 2. Kind je Monat (Januar bis Juni)", "§ 66 Abs. 1 EStG", EST_FELD(kindergeld[0][1]), {19200, 19400, 19400, 20400, 21900}},
    {"Kindergeld 3. Kind je Monat (Januar bis Juni)", "§ 66 Abs. 1 EStG", EST_FELD(kindergeld[0][2]), {19800, 20000, 20000, 21000, 22500}},
    {"Kindergeld ab 4. Kind je Monat (Januar bis Juni)", "§ 66 Abs. 1 EStG", EST_FELD(kindergeld[0][3]), {22300, 22500, 22500, 23500, 25000}},
    {"Kindergeld 1. Kind je Monat (Juli bis Dezember)", "§ 66 Abs. 1 EStG", EST_FELD(kindergeld[1][0]), {19200, 19400, 20400, 20400, 21900}},
    {"Kindergeld 2. Kind je Monat (Juli bis Dezember)", "§ 66 Abs. 1 EStG", EST_FELD(kindergeld[1][1]), {19200, 19400, 20400, 20400, 21900}},
    {"Kindergeld 3. Kind je Monat (Juli bis Dezember)", "§ 66 Abs. 1 EStG", EST_FELD(kindergeld[1][2]), {19800, 20000, 21000, 21000, 22500}},
    {"Kindergeld ab 4. Kind je Monat (Juli bis Dezember)", "§ 66 Abs. 1 EStG", EST_FELD(kindergeld[1][3]), {22300, 22500, 23500, 23500, 25000}},
    {"Kinderbonus je Kind", "§ 66 Abs. 1 S. 2 EStG 2020/2021", EST_FELD(kinderbonus), {0, 0, 0, 30000, 15000}},
    {"Unterhaltshöchstbetrag", "§ 33a Abs. 1 S. 1 EStG", EST_FELD(unterhaltHoechstbetrag), {882000, 900000, 916800, 940800, 974400}},
    {"Anrechnungsfreie eigene Einkünfte und Bezüge", "§ 33a Abs. 1 S. 5 EStG", EST_FELD(unterhaltAnrechnungsfrei), {62400, 62400, 62400, 62400, 62400}},
    {"Ausbildungsfreibetrag", "§ 33a Abs. 2 S. 1 EStG", EST_FELD(ausbildungsfreibetrag), {92400, 92400, 92400, 92400, 92400}},
    {"Tabelle der Behinderten-Pauschbeträge (0 bis 2020, 1 ab 2021)", "§ 33b Abs. 3 EStG", EST_FELD(behindertenTabelle), {0, 0, 0, 0, 1}},
    {"Pflege-Pauschbetrag (Merkzeichen H, Pflegegrad 4 und 5)", "§ 33b Abs. 6 S. 1 EStG", EST_FELD(pflegePauschbetrag), {92400, 92400, 92400, 92400, 180000}},
    {"Pflege-Pauschbetrag Pflegegrad 2", "§ 33b Abs. 6 S. 2 EStG 2021", EST_FELD(pflegePauschbetragGrad2), {0, 0, 0, 0, 60000}},
    {"Pflege-Pauschbetrag Pflegegrad 3", "§ 33b Abs. 6 S. 2 EStG 2021", EST_FELD(pflegePauschbetragGrad3), {0, 0, 0, 0, 110000}},
    {"Hinterbliebenen-Pauschbetrag", "§ 33b Abs. 4 EStG", EST_FELD(hinterbliebenenPauschbetrag), {37000, 37000, 37000, 37000, 37000}},

    // Tax credits.
    {"Ermäßigung für Parteispenden höchstens (je Person)", "§ 34g S. 2 EStG", EST_FELD(parteispendenErmaessigung), {82500, 82500, 82500, 82500, 82500}},
    {"Gewerbesteuer-Anrechnungsfaktor (x 100 des Messbetrags)", "§ 35 Abs. 1 S. 1 EStG", EST_FELD(gewerbesteuerFaktor), {380, 380, 380, 400, 400}},
    {"Haushaltsnahe Minijobs höchstens", "§ 35a Abs. 1 EStG", EST_FELD(minijobHoechstbetrag), {51000, 51000, 51000, 51000, 51000}},
    {"Haushaltsnahe Dienstleistungen höchstens", "§ 35a Abs. 2 EStG", EST_FELD(dienstleistungHoechstbetrag), {400000, 400000, 400000, 400000, 400000}},
    {"Handwerkerleistungen höchstens", "§ 35a Abs. 3 EStG", EST_FELD(handwerkerHoechstbetrag), {120000, 120000, 120000, 120000, 120000}},
    {"Energetische Sanierung (1: anzuwenden)", "§ 35c, § 52 Abs. 35a EStG", EST_FELD(energetischeSanierung), {0, 0, 0, 1, 1}},

    // Solidarity surcharge and prepayments.
    {"Solidaritätszuschlag (1/100 %)", "§ 4 S. 1 SolzG 1995", EST_FELD(solzSatz), {550, 550, 550, 550, 550}},
    {"Freigrenze des Solidaritätszuschlags (Grundtarif)", "§ 3 Abs. 3 S. 1 Nr. 2 SolzG 1995", EST_FELD(solzFreigrenze), {97200, 97200, 97200, 97200, 1695600}},
    {"Milderungszone des Solidaritätszuschlags (1/100 %)", "§ 4 S. 2 SolzG 1995", EST_FELD(solzMilderung), {2000, 2000, 2000, 2000, 1190}},
    {"Einkommensteuer nach § 32d gesondert (1: ab 2021)", "§ 3 Abs. 3, § 4 S. 2 und 4 SolzG 1995", EST_FELD(solzFlatSeparat), {0, 0, 0, 0, 1}},
    {"Vorauszahlungen mindestens im Jahr", "§ 37 Abs. 5 S. 1 EStG", EST_FELD(vorauszahlungMindestJahr), {40000, 40000, 40000, 40000, 40000}},
    {"Vorauszahlungen mindestens im Quartal", "§ 37 Abs. 5 S. 1 EStG", EST_FELD(vorauszahlungMindestQuartal), {10000, 10000, 10000, 10000, 10000}},
};
#undef EST_FELD

std::array<Parameter, kLetztes - kErstes + 1> aufbauen()
{
    std::array<Parameter, kLetztes - kErstes + 1> jahre;
    for (int j = 0; j < int(jahre.size()); ++j) {
        jahre[j].jahr = kErstes + j;
        for (const ParameterZeile& z : kTabelle)
            z.feld(jahre[j]) = z.werte[j];
    }
    return jahre;
}
} // namespace

const Parameter* parameter(int jahr)
{
    static const std::array<Parameter, kLetztes - kErstes + 1> jahre = aufbauen();
    return jahr >= kErstes && jahr <= kLetztes ? &jahre[jahr - kErstes] : nullptr;
}

int ersterJahrgang() { return kErstes; }
int letzterJahrgang() { return kLetztes; }

const ParameterZeile* parameterTabelle(int* anzahl)
{
    if (anzahl)
        *anzahl = int(sizeof(kTabelle) / sizeof(kTabelle[0]));
    return kTabelle;
}

Versorgungsfreibetrag versorgungsfreibetrag(int beginnJahr)
{
    // § 19 (2) S. 3: 40 % / 3,000 € / 900 € for 2005, each later year 1.6 points, 120 € and 36 € less
    // up to 2020, then 0.8 points, 60 € and 18 € less a year.
    const int j = qMax(2005, beginnJahr);
    if (j <= 2020) {
        const int n = j - 2005;
        return {4000 - 160 * n, 300000 - 12000 * n, 90000 - 3600 * n};
    }
    const int n = qMin(j, 2040) - 2020;
    return {1600 - 80 * n, 120000 - 6000 * n, 36000 - 1800 * n};
}

qint64 besteuerungsanteil(int beginnJahr)
{
    // § 22 Nr. 1 S. 3 a aa: 50 % up to 2005, 2 points more a year up to 2020, then 1 point.
    const int j = qMax(2005, beginnJahr);
    if (j <= 2020)
        return 5000 + 200 * (j - 2005);
    return qMin<qint64>(10000, 8000 + 100 * (j - 2020));
}

Altersentlastung altersentlastung(int jahrNachVollendung64)
{
    // § 24a S. 5: 40 % / 1,900 € for 2005, 1.6 points and 76 € less a year up to 2020, then 0.8 and 38 €.
    const int j = qMax(2005, jahrNachVollendung64);
    if (j <= 2020) {
        const int n = j - 2005;
        return {4000 - 160 * n, 190000 - 7600 * n};
    }
    const int n = qMin(j, 2040) - 2020;
    return {1600 - 80 * n, 76000 - 3800 * n};
}

qint64 behindertenPauschbetrag(const Parameter& p, int gdb, bool blindOderHilflos)
{
    if (p.behindertenTabelle == 0) {
        // § 33b (3) S. 2 in the version until 2020; S. 3 blind and helpless persons.
        if (blindOderHilflos)
            return 370000;
        static const struct { int ab; qint64 betrag; } stufen[] = {
            {95, 142000}, {85, 123000}, {75, 106000}, {65, 89000}, {55, 72000}, {45, 57000}, {35, 43000}, {25, 31000}};
        for (const auto& s : stufen)
            if (gdb >= s.ab)
                return s.betrag;
        return 0;
    }
    // § 33b (3) S. 2 and 3 in the version from 2021.
    if (blindOderHilflos)
        return 740000;
    static const struct { int ab; qint64 betrag; } stufen[] = {
        {100, 284000}, {90, 246000}, {80, 212000}, {70, 178000}, {60, 144000}, {50, 114000}, {40, 86000}, {30, 62000}, {20, 38400}};
    for (const auto& s : stufen)
        if (gdb >= s.ab)
            return s.betrag;
    return 0;
}

} // namespace est
