#pragma once
#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

// The profit of an income-surplus account (§ 4 Abs. 3 EStG) by the law of its year: plain inputs
// in, a computation sheet out. No case model and no database here; EurBuecher reads the books
// into these inputs. Amounts are integer cents throughout.
namespace EurGewinn {

// The figures of one year, each with the day it applies from and its legal reference.
enum class Wert {
    GwgGrenze,              // § 6 Abs. 2 Satz 1 EStG
    SammelpostenUntergrenze,// § 6 Abs. 2a Satz 1 EStG (more than)
    SammelpostenObergrenze, // § 6 Abs. 2a Satz 1 EStG (up to)
    SammelpostenJahre,      // § 6 Abs. 2a Satz 2 EStG
    GeschenkGrenze,         // § 4 Abs. 5 Satz 1 Nr. 1 EStG
    BewirtungAbziehbarProzent, // § 4 Abs. 5 Satz 1 Nr. 2 EStG
    KleinunternehmerVorjahr,   // § 19 Abs. 1 Satz 1 UStG, turnover of the previous year
    KleinunternehmerLaufend,   // § 19 Abs. 1 Satz 1 UStG, turnover of the current year
    DegressivFaktorZehntel,    // § 7 Abs. 2 Satz 2 EStG: at most this many tenths of the linear rate
    DegressivHoechstProzent,   // § 7 Abs. 2 Satz 2 EStG: and at most this percentage
    DegressivAnschaffungAb,    // § 7 Abs. 2 Satz 1 EStG: acquired from this day (yyyymmdd)
    DegressivAnschaffungBis,   // ... up to this day (yyyymmdd)
};

struct Jahreswert
{
    Wert wert;
    qint64 betrag;          // cents, or a count or percentage as the figure says
    const char* giltAb;     // ISO date
    const char* fundstelle;
};

// The years the law core knows.
QVector<int> jahre();
// The figure of a year; false (value untouched) for a year without a table.
bool wert(int jahr, Wert w, qint64* betrag, QString* fundstelle = nullptr);

// What an account is to the profit.
enum class Kontoart {
    Unbekannt = 0,
    Bank = 1,
    Kasse = 2,
    Einnahme = 3,
    Ausgabe = 4,
    Anlage = 5,          // fixed asset: capitalised, written off through the asset list
    Privatentnahme = 6,
    Privateinlage = 7,
    UStZahlung = 8,      // VAT paid to or refunded by the tax office
    Neutral = 9,         // loans, money in transit: no profit
    Vorsteuer = 10,      // input tax booked on its own
    Umsatzsteuer = 11,   // output tax booked on its own
    Geschenk = 12,       // gifts to business friends, § 4 Abs. 5 Satz 1 Nr. 1 EStG
    Bewirtung = 13,      // business meals, § 4 Abs. 5 Satz 1 Nr. 2 EStG
    Gewerbesteuer = 14,  // § 4 Abs. 5b EStG
};
bool istGeldkonto(Kontoart art);
bool istPrivatkonto(Kontoart art);
// An account whose bookings enter the profit (income, expense, asset, tax accounts).
bool istErfolgswirksam(Kontoart art);
// Kinds on the income side (a credit raises the profit).
bool istEinnahmeseite(Kontoart art);

// One movement of a profit account: the part of a booking line on its account that is not money.
struct Posten
{
    qint64 buchung = 0;      // booking number, for messages
    qint64 zeile = 0;        // booking line id
    QDate datum;
    int konto = 0;
    Kontoart art = Kontoart::Unbekannt;
    int kennzahl = 0;        // the account's Kennzahl of the Anlage EÜR (0: by its kind)
    qint64 betrag = 0;       // cents, gross; positive: the income or the expense, negative: its reduction
    int satz = 0;            // VAT rate in hundredths of a percent (1900 = 19 %), 0 without
    int schluessel = 0;      // the VAT key of the line
    bool vorsteuerSchluessel = false;   // the key is an input-tax key
    QString empfaenger;      // gifts: the recipient
    int anlage = 0;          // asset account: the asset list entry the booking belongs to (0: none)
};

// Degressiv: declining balance on the book value (§ 7 Abs. 2 EStG), changing to linear over the
// rest of the useful life once that is more (§ 7 Abs. 3 EStG).
enum class Abschreibung { Linear = 0, Gwg = 1, Sammelposten = 2, Degressiv = 3 };

// One entry of the asset list.
struct Anlage
{
    int id = 0;
    QString bezeichnung;
    int konto = 0;
    QDate anschaffung;
    qint64 kosten = 0;           // acquisition cost, cents (net where input tax is deductible)
    int nutzungsdauer = 0;       // years (linear only)
    Abschreibung art = Abschreibung::Linear;
    int kennzahl = 130;          // AfA line: 130 movable, 131 intangible, 136 buildings
    QDate abgang;                // disposal (invalid: still held)
};

struct Eingaben
{
    int jahr = 0;
    bool kleinunternehmer = false;   // § 19 UStG
    QVector<Posten> posten;
    QVector<Anlage> anlagen;
    qint64 entnahmen = 0;            // money and goods taken out, cents (Kz 122)
    qint64 einlagen = 0;             // money put in (Kz 123)
};

// One step of the sheet: an amount on a Kennzahl, from an account, with the legal section.
struct Schritt
{
    int kennzahl = 0;
    int konto = 0;
    qint64 buchung = 0;      // the booking it comes from (0: the asset list)
    int satz = 0;            // VAT steps: the rate, hundredths of a percent
    qint64 betrag = 0;
    QString text;            // steps of the asset list: the asset (a booking's steps name none)
    QString fundstelle;
};

// One asset in the year: acquisition cost, book value at the start, write-off, disposal, end.
struct AnlagenZeile
{
    Anlage anlage;
    qint64 buchwertBeginn = 0;
    qint64 zugang = 0;
    qint64 abschreibung = 0;
    qint64 restbuchwertAbgang = 0;
    qint64 buchwertEnde = 0;
};

struct Blatt
{
    int jahr = 0;
    bool ok = false;
    QStringList fehler;               // why there is no result (German, each naming its booking)
    QStringList hinweise;             // what the user should know (German)
    QVector<Schritt> schritte;
    QMap<int, qint64> kennzahlen;     // per Kennzahl the sum (non-deductible columns included)
    QVector<AnlagenZeile> anlagen;
    qint64 einnahmen = 0;             // Kz 159
    qint64 ausgaben = 0;              // Kz 199
    qint64 gewinn = 0;                // Kz 219
    qint64 betrag(int kennzahl) const { return kennzahlen.value(kennzahl, 0); }
};

// The sheet of the year. A year without a table, an asset that breaks the law's limits, or sums
// beyond the range of the amounts give no result (ok false, fehler says why).
Blatt berechne(const Eingaben& e);

// The Kennzahlen of the Anlage EÜR the sheet fills, in the form's order, with their German labels.
struct Zeile
{
    int kennzahl;
    const char* text;
    enum Art { Einnahme, Ausgabe, NichtAbziehbar, Ergebnis, Nachrichtlich } art;
};
const QVector<Zeile>& zeilen();
QString zeilenText(int kennzahl);

// The VAT part of a gross amount at a rate in hundredths of a percent, to the cent (halves up).
qint64 steuerAusBrutto(qint64 brutto, int satz);
// Checked sum: false (a untouched) when a + b leaves the range of the amounts.
bool addiere(qint64& a, qint64 b);
// The largest amount one booking line may carry (999.999.999.999,99 €).
constexpr qint64 MaxBetrag = 99999999999999LL;

} // namespace EurGewinn

// Plain values that QVector may move as bytes when it grows.
Q_DECLARE_TYPEINFO(EurGewinn::Posten, Q_MOVABLE_TYPE);
Q_DECLARE_TYPEINFO(EurGewinn::Schritt, Q_MOVABLE_TYPE);
