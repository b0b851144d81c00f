#pragma once
#include "kbae20/steuerrecht/rechenblatt.h"
#include <QDate>
#include <QList>

// The VAT of an advance-return period or of a calendar year by the UStG of the period's year:
// plain inputs in, the computation sheet out. No case data and no GUI in here.
namespace Steuerrecht {

enum class UstArt {
    Steuerpflichtig,       // supplies and other services (§ 1 Abs. 1 Nr. 1 UStG)
    WertabgabeLieferung,   // free supplies (§ 3 Abs. 1b UStG)
    WertabgabeLeistung,    // free other services (§ 3 Abs. 9a UStG)
    IgErwerb,              // intra-community acquisitions (§ 1a UStG)
    IgErwerbSteuerfrei,    // tax-free acquisitions (§ 4b UStG)
    Rc13b1,                // services of a business of another member state (§ 13b Abs. 1 UStG)
    Rc13bGrESt,            // turnovers under the real-estate transfer tax (§ 13b Abs. 2 Nr. 3 UStG)
    Rc13bAndere,           // other services (§ 13b Abs. 2 Nr. 1, 2, 4 bis 11 UStG)
    IgLieferung,           // intra-community supplies (§ 4 Nr. 1 Buchst. b, § 6a UStG)
    SteuerfreiMitVSt,      // further tax-free turnovers with input-tax deduction (exports, § 4 Nr. 1a, 2-7 UStG)
    SteuerfreiOhneVSt,     // tax-free turnovers without it (§ 4 Nr. 8 bis 28 UStG)
    NichtSteuerbar18b,     // other services taxable in another member state (§ 18b Satz 1 Nr. 2 UStG)
    NichtSteuerbar,        // other turnovers not taxable here (place of supply abroad)
    Leistungsempfaenger13b // own taxable turnovers whose recipient owes the tax (§ 13b Abs. 5 UStG)
};

// A sum of turnovers of one kind at one rate. satz in tenths of a percent (190 = 19 %); -1
// for another rate whose tax is given in steuer (in cent); 0 for the kinds without tax.
struct UstPosten
{
    UstArt art = UstArt::Steuerpflichtig;
    int satz = 0;
    qint64 netto = 0;   // cent
    qint64 steuer = 0;  // cent, only for satz -1
};

struct UstEingaben
{
    enum Form { Voranmeldung, Jahreserklaerung };
    Form form = Voranmeldung;
    int jahr = 2020;
    QDate von;   // the period (a month, a quarter or the year)
    QDate bis;
    QList<UstPosten> posten;

    // Input tax in cent (§ 15 UStG).
    qint64 vorsteuerRechnungen = 0;      // from invoices of other businesses (§ 15 Abs. 1 Satz 1 Nr. 1)
    qint64 vorsteuerIgErwerb = 0;        // from acquisitions (Nr. 3), used when not derived
    qint64 vorsteuerEinfuhr = 0;         // import VAT (Nr. 2)
    qint64 vorsteuer13b = 0;             // from § 13b services (Nr. 4), used when not derived
    qint64 vorsteuerBerichtigung15a = 0; // correction of the deduction (§ 15a; negative: to pay back)
    // The tax on acquisitions and § 13b services is deductible in full (no exempt use, § 15 Abs. 2):
    // then the input tax of both is the tax itself.
    bool erwerbsteuerAbziehbar = true;
    qint64 steuer14c = 0;                // tax shown wrongly on invoices (§ 14c UStG)

    // Small business (§ 19 UStG): claimed, with the turnovers (tax included, cent) of the
    // previous year and the expected one of the year; a waiver (§ 19 Abs. 2) ends it.
    bool kleinunternehmer = false;
    qint64 umsatzVorjahr = 0;
    qint64 umsatzLaufendesJahr = 0;
    bool verzicht19 = false;

    qint64 sondervorauszahlungAbzug = 0; // advance return: the special prepayment deducted (Kz 39)
    qint64 vorauszahlungssoll = 0;       // annual return: the advance payments of the year (Kz 816)
};

struct UstErgebnis
{
    bool kleinunternehmer = false;   // § 19 applies: no VAT on the turnovers, no input tax
    qint64 umsatzsteuer = 0;         // cent
    qint64 vorsteuer = 0;
    qint64 verbleibend = 0;          // VAT less input tax plus § 14c
    qint64 ergebnis = 0;             // to pay (> 0) or refund (< 0): Kz 83 / Kz 820
    Rechenblatt blatt;
};

// The period's VAT. Bases of the form are whole euros (the cents dropped), each rate's tax is
// the base times the rate to the cent; the sheet names each step's section and Kennzahl.
UstErgebnis berechneUst(const UstEingaben& e);

// The tax of one rate's sum: the base in whole euros (cents dropped) times the rate (tenths of a
// percent), to the cent.
qint64 ustSteuer(qint64 nettoCent, int satz);
qint64 ustBemessung(qint64 nettoCent);

// The special prepayment of the permanent extension for a year from the advance payments of
// the previous year (§ 47 Abs. 1 UStDV), to the cent; never below 0.
qint64 sondervorauszahlung(qint64 vorauszahlungenVorjahr);
Rechenblatt sondervorauszahlungBlatt(int jahr, qint64 vorauszahlungenVorjahr);

// The days of an advance-return period: 1-12 a month, 41-44 a quarter (the ELSTER codes); false
// for anything else.
bool ustZeitraum(int jahr, int zeitraum, QDate* von, QDate* bis);
QString ustZeitraumText(int zeitraum);

// The day an advance return of the period is due: the 10th day after the period's end (§ 18
// Abs. 1 Satz 1 UStG), one month later with the permanent extension (§ 46 Satz 1 UStDV); a due
// day on a Saturday, Sunday or nationwide public holiday moves to the next working day (§ 108
// Abs. 3 AO). An invalid date for an unknown period.
QDate ustVaFaelligAm(int jahr, int zeitraum, bool dauerfristverlaengerung);
// Whether a day is a Saturday, a Sunday or a public holiday of every state.
bool keinWerktag(const QDate& tag);

} // namespace Steuerrecht
