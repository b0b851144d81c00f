#pragma once
#include "estfall.h"
#include <vector>

namespace est {

// One line of the computation sheet.
struct Schritt
{
    const char* schluessel;   // stable name of the line (tests, printed sheet)
    const char* text;         // German label
    const char* norm;         // legal reference
    qint64 cent;
    int person;               // 0 or 1; -1 for the assessment as a whole
    int ebene;                // 0 a main line, 1 a detail under it
};

enum Einkunftsart { LandForst, Gewerbe, Selbstaendig, Nichtselbstaendig, Kapital, Vermietung, Sonstige, ArtenAnzahl };

struct PersonErgebnis
{
    qint64 einkuenfte[ArtenAnzahl] = {};
    qint64 summeEinkuenfte = 0;
    qint64 arbeitslohnOhneVersorgung = 0, versorgungsbezuege = 0, versorgungsfreibetrag = 0;
    qint64 entfernungspauschale = 0, werbungskostenTatsaechlich = 0;   // itemised expenses of the wage
    qint64 werbungskostenLohn = 0, werbungskostenVersorgung = 0;       // deducted (at least the lump sums)
    qint64 rentenSteuerpflichtig = 0, werbungskostenSonstige = 0;
    qint64 leistungenSteuerpflichtig = 0, veraeusserungSteuerpflichtig = 0;
    qint64 altersentlastung = 0;
    qint64 kapitalertraege = 0;          // after the saver's allowance
    qint64 kapitalGesondert = 0;         // taxed under § 32d (1)
    qint64 steuerGesondert = 0;          // the § 32d tax in cents
    qint64 kirchensteuer = 0;
    qint64 progression = 0;              // § 32b income of the person
};

// The result of one assessment (one person, or spouses jointly). For spouses assessed each on
// their own the two assessments are in einzel and the figures here are their sums.
struct Ergebnis
{
    int jahr = 0;
    bool gueltig = false;   // false: no figures for the year
    Veranlagung veranlagung = Veranlagung::Einzel;
    bool splitting = false;
    int personen = 1;
    PersonErgebnis person[2];

    qint64 summeEinkuenfte = 0, altersentlastung = 0, entlastungAlleinerziehende = 0, lufFreibetrag = 0;
    qint64 hinzurechnungKirchensteuer = 0, gesamtbetrag = 0;
    qint64 altersvorsorge = 0, uebrigeVorsorge = 0, vorsorge = 0;
    bool vorsorgeNachAltemRecht = false;
    qint64 vorwegabzug = 0, vorwegabzugKuerzung = 0, vorwegabzugGenutzt = 0;   // § 10 (4a)
    qint64 kirchensteuerAbzug = 0, kinderbetreuung = 0, ausbildung = 0, schulgeld = 0, realsplitting = 0;
    qint64 spendenAbzug = 0, parteispendenAbzug = 0, sonderausgabenPauschal = 0, riesterAbzug = 0;
    qint64 sonderausgaben = 0;
    qint64 krankheitskosten = 0, zumutbareBelastung = 0, agb33 = 0, agb33a = 0, agb33b = 0, agb = 0;
    qint64 einkommen = 0;
    qint64 kinderfreibetraege = 0, kinderfreibetraegeAlle = 0, kindergeld = 0, kindergeldHinzu = 0;
    qint64 zvE = 0, zvE51a = 0;   // cents, full euro
    qint64 progression = 0, steuersatz = 0;   // § 32b: income in cents, rate in millionths
    qint64 tarif = 0;   // cents, full euro
    qint64 ermaessigung35 = 0, ermaessigung34g = 0, ermaessigung35a = 0, ermaessigung35c = 0;
    qint64 steuerGesondert = 0, riesterZulage = 0;
    qint64 festzusetzendeESt = 0;
    qint64 bemessungSolz = 0, solz = 0, bemessungKiSt = 0, kist = 0;
    qint64 einbehaltenESt = 0, einbehaltenSolz = 0, einbehaltenKiSt = 0;      // withheld (§ 36 (2) Nr. 2)
    qint64 vorausgezahltESt = 0, vorausgezahltSolz = 0, vorausgezahltKiSt = 0;
    qint64 gezahltESt = 0, gezahltSolz = 0, gezahltKiSt = 0;
    qint64 ergebnisESt = 0, ergebnisSolz = 0, ergebnisKiSt = 0, ergebnis = 0;   // refund above 0
    bool kapitalImTarif = false, kapitalVeranlagt = false, riesterGewaehlt = false;

    std::vector<Schritt> blatt;
    std::vector<Ergebnis> einzel;
};

// The assessment of the return by the law of f.jahr. Spouses assessed each on their own get both
// assessments (§ 26a); the case-wide amounts are shared half and half (§ 26a (2) S. 2).
Ergebnis berechne(const Fall& f);
// The return of one spouse under § 26a: that person alone, the case-wide amounts halved.
Fall einzelveranlagungsfall(const Fall& f, int person);

// § 37 (3), (5): prepayments for the following year from an assessment: the year's amounts after
// the withheld taxes, a quarter each (full euro); nothing below 400 € a year or 100 € a quarter.
struct Vorauszahlungen
{
    qint64 est = 0, solz = 0, kist = 0;            // a year
    qint64 quartalEst = 0, quartalSolz = 0, quartalKist = 0;
};
Vorauszahlungen vorauszahlungen(const Ergebnis& e);

} // namespace est
