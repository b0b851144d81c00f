#pragma once

#include "webstatistic/eurotype.h"
#include "webstatistic/webstatistictool.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

// The older analysis "Analyse Steuererklärungen" over flat per-case files, with dialog and
// data-path statistics drawn from the navigation of the active case.

// One flat case file. An empty dateipfad marks a file that could not be read.
struct WebStatisticFlatCase
{
    using EuroType = webstat::EuroType;

    QString dateipfad;
    bool AusDatenuebernahme = false;
    int AnzahlFallGeoeffnet = 0;
    bool Passwortschutz = false;
    QString Veranlagung;
    int BundeslandVezavepflichtiger = 17;
    int BundeslandEhepartner = 17;
    bool Abgegeben = false;
    bool AbgegebenKXABeide = false;
    bool AbgegebenKXAEhepartner = false;
    bool AbgegebenKXAVezavepflichtiger = false;
    bool AbgegebenElsterBeide = false;
    bool AbgegebenElsterEhepartner = false;
    bool AbgegebenElsterVezavepflichtiger = false;
    bool AbgegebenFormularBeide = false;
    bool AbgegebenFormularEhepartner = false;
    bool AbgegebenFormularVezavepflichtiger = false;
    int AnzahlAStEhepartner = 0;
    int AnzahlAStKind = 0;
    int AnzahlAStVezavepflichtiger = 0;
    int AnzahlVaStEhepartner = 0;
    int AnzahlVaStKind = 0;
    int AnzahlVaStVezavepflichtiger = 0;
    int AnzahlBuchungen = 0;
    int AnzahlBuchungenVerwendet = 0;
    int AnzahlDokumente = 0;
    int AnzahlDokumenteVerwendet = 0;
    bool BescheidAbgerufen = false;
    int AnzahlBescheideEhepartner = 0;
    int AnzahlBescheideVezavepflichtiger = 0;
    QString BescheidWert0680000853Vezavepflichtiger;
    QString BescheidWert0680000853Ehepartner;
    QString BescheidWert0680000854Vezavepflichtiger;
    QString BescheidWert0680000854Ehepartner;
    EuroType BescheidWertVezavepflichtiger = EuroType::null;
    EuroType BescheidWertEhepartner = EuroType::null;
    EuroType bescheidSaldo = EuroType::null;  // positive: refund
    EuroType NachzahlungErstattung = EuroType::null;
    EuroType NachzahlungErstattungVezavepflichtiger = EuroType::null;
    EuroType NachzahlungErstattungEhepartner = EuroType::null;
    bool KirchenvezavepflichtVezavepflichtiger = false;
    bool KirchenvezavepflichtEhepartner = false;
    EuroType KirchenvezaveVezavepflichtiger = EuroType::null;
    EuroType KirchenvezaveEhepartner = EuroType::null;

    bool hatNichtselbstaendig = false;
    bool hatSelbstaendig = false;
    bool hatGewerbe = false;
    bool hatLandForst = false;
    bool hatKapital = false;
    bool hatRenten = false;
    bool hatImmobilien = false;
    bool hatSonstige = false;

    QStringList normiertePfade;         // without duplicates, in order of first occurrence
    QHash<QString, int> elementAnzahl;  // element name -> entries ending in it, duplicates counted
};

WebStatisticFlatCase readCaseStatisticJson(const QString &path);

// Refunds (amount >= 0) and back payments (held positive) of one subset of cases.
struct WebStatisticAmountBlock
{
    using EuroType = webstat::EuroType;

    bool ersteErstattung = true;
    bool ersteNachzahlung = true;
    EuroType summeErstattung = EuroType::null;
    EuroType durchschnittErstattung = EuroType::null;
    EuroType hoechsteErstattung = EuroType::null;
    EuroType niedrigsteErstattung = EuroType::null;
    int anzahlErstattung = 0;
    double prozentErstattung = 0.0;
    int anzahlErstattungUeber50 = 0;
    double prozentErstattungUeber50 = 0.0;
    EuroType summeNachzahlung = EuroType::null;
    EuroType durchschnittNachzahlung = EuroType::null;
    EuroType hoechsteNachzahlung = EuroType::null;
    EuroType niedrigsteNachzahlung = EuroType::null;
    int anzahlNachzahlung = 0;
    double prozentNachzahlung = 0.0;
    int anzahlNachzahlungUeber50 = 0;
    double prozentNachzahlungUeber50 = 0.0;
    EuroType summeGesamt = EuroType::null;
    EuroType durchschnittGesamt = EuroType::null;

    void add(const EuroType &amount);
    void evaluate(int divisor);
};

// One line of the dialog and data-path lists.
struct WebStatisticEntry
{
    QString pfad;
    QString name;
    int anzahl = 0;
    QString titel;
    QString titelErsetzt;
    QString verlauf;
};

// What the dialog statistics take from the program: the navigation definition and the
// active case, in which titles with macros are expanded.
class WebStatisticNavigation
{
public:
    virtual ~WebStatisticNavigation() = default;
    // One JSON object text per navigation node (keys nodetype, moduscondition,
    // sectionModuscondition, dbname, dbpath, title).
    virtual QStringList getDBPathList(const QString &start, bool first, bool second) = 0;
    // Bracket the title walk over the active case.
    virtual void beginTitles() {}
    virtual void endTitles() {}
    // The title expanded for the element at the data path; the title itself when the path
    // leads to no element.
    virtual QString expandTitle(const QString &pfad, const QString &title) = 0;
};

class WebStatisticData
{
public:
    using EuroType = webstat::EuroType;

    WebStatisticData() = default;

    void setFortschritt(WebStatisticProgress *progress) { m_progress = progress; }
    void setNavigation(WebStatisticNavigation *navigation) { m_navigation = navigation; }

    // Reads and adds one flat case file; false, and nothing changed, when it cannot be read.
    bool addCase(const QString &path);
    void addCase(const WebStatisticFlatCase &c);
    // Once after the last case: shares, averages and the dialog and data-path lists.
    void evaluateDialogStatistics();
    // The whole page as one line of HTML.
    QString buildAnalysisReportHtml(int durationSeconds) const;

    int anzahlFaelle = 0;
    // Sums are 64-bit: a few large counts must not wrap into a negative average.
    qint64 summeFallGeoeffnet = 0;
    double durchschnittFallGeoeffnet = 0.0;
    int anzahlAusDatenuebernahme = 0;
    double prozentAusDatenuebernahme = 0.0;
    int anzahlPasswortschutz = 0;
    double prozentPasswortschutz = 0.0;
    int anzahlGrundveranlagung = 0;
    double prozentGrundveranlagung = 0.0;
    int anzahlZusammenveranlagung = 0;
    double prozentZusammenveranlagung = 0.0;
    int anzahlEinzelveranlagung = 0;
    double prozentEinzelveranlagung = 0.0;

    QMap<int, int> bundeslandZusammenVezavepflichtiger;
    QMap<int, int> bundeslandZusammenEhepartner;
    QMap<int, int> bundeslandEinzelVezavepflichtiger;
    QMap<int, int> bundeslandEinzelEhepartner;
    QMap<int, int> bundeslandGrundveranlagung;

    int anzahlNichtselbstaendig = 0;
    double prozentNichtselbstaendig = 0.0;
    int anzahlSelbstaendig = 0;
    double prozentSelbstaendig = 0.0;
    int anzahlGewerbe = 0;
    double prozentGewerbe = 0.0;
    int anzahlLandForst = 0;
    double prozentLandForst = 0.0;
    int anzahlKapital = 0;
    double prozentKapital = 0.0;
    int anzahlRenten = 0;
    double prozentRenten = 0.0;
    int anzahlImmobilien = 0;
    double prozentImmobilien = 0.0;
    int anzahlSonstige = 0;
    double prozentSonstige = 0.0;

    WebStatisticAmountBlock alleFaelle;
    WebStatisticAmountBlock abgegebeneFaelle;
    WebStatisticAmountBlock bescheidFaelle;
    WebStatisticAmountBlock bescheidWerte;

    int anzahlMitBuchungen = 0;
    double prozentMitBuchungen = 0.0;
    int anzahlMitVerwendetenBuchungen = 0;
    double prozentMitVerwendetenBuchungen = 0.0;
    qint64 summeBuchungen = 0;
    qint64 summeBuchungenVerwendet = 0;
    double durchschnittBuchungen = 0.0;
    double durchschnittBuchungenVerwendet = 0.0;
    int anzahlMitDokumenten = 0;
    double prozentMitDokumenten = 0.0;
    int anzahlMitVerwendetenDokumenten = 0;
    double prozentMitVerwendetenDokumenten = 0.0;
    qint64 summeDokumente = 0;
    qint64 summeDokumenteVerwendet = 0;
    double durchschnittDokumente = 0.0;
    double durchschnittDokumenteVerwendet = 0.0;

    int anzahlAbgegeben = 0;
    double prozentAbgegeben = 0.0;
    int anzahlAbgabeKXA = 0;
    double prozentAbgabeKXA = 0.0;
    int anzahlAbgabeKXABeide = 0;
    int anzahlAbgabeKXAVezavepflichtiger = 0;
    int anzahlAbgabeKXAEhepartner = 0;
    int anzahlAbgabeElster = 0;
    double prozentAbgabeElster = 0.0;
    int anzahlAbgabeElsterBeide = 0;
    int anzahlAbgabeElsterVezavepflichtiger = 0;
    int anzahlAbgabeElsterEhepartner = 0;
    int anzahlAbgabeFormular = 0;
    double prozentAbgabeFormular = 0.0;
    int anzahlAbgabeFormularBeide = 0;
    int anzahlAbgabeFormularVezavepflichtiger = 0;
    int anzahlAbgabeFormularEhepartner = 0;

    int anzahlBescheidAbgerufen = 0;
    double prozentBescheidAbgerufen = 0.0;
    qint64 summeBescheideZusammen = 0;
    qint64 summeBescheideVezavepflichtiger = 0;
    qint64 summeBescheideEhepartner = 0;
    QMap<QString, int> werte0680000853Vezavepflichtiger;
    QMap<QString, int> werte0680000853Ehepartner;
    QMap<QString, int> werte0680000854Vezavepflichtiger;
    QMap<QString, int> werte0680000854Ehepartner;

    int anzahlVaSt = 0;
    double prozentVaSt = 0.0;
    int anzahlVaStVezavepflichtiger = 0;
    int anzahlVaStEhepartner = 0;
    int anzahlVaStKind = 0;
    int anzahlASt = 0;
    double prozentASt = 0.0;
    int anzahlAStVezavepflichtiger = 0;
    int anzahlAStEhepartner = 0;
    int anzahlAStKind = 0;

    qint64 summeDatenpfade = 0;
    QHash<QString, int> datenpfade;
    std::vector<WebStatisticEntry> datenpfadListe;
    QHash<QString, QString> dialogTitel;
    qint64 summeDialogvorkommen = 0;
    QHash<QString, int> dialogvorkommen;
    std::vector<WebStatisticEntry> dialogvorkommenListe;
    QHash<QString, int> dialogFaelle;
    std::vector<WebStatisticEntry> dialogFaelleListe;
    int anzahlMoeglicheDialoge = 0;
    std::vector<WebStatisticEntry> nichtGefuellteDialoge;

private:
    void evaluateCounts();
    void buildLists();
    void walkNavigation();
    void buildVerlauf();

    void progressStart(const QString &text, int steps);
    void progressStep();
    void progressClose();

    WebStatisticProgress *m_progress = nullptr;
    WebStatisticNavigation *m_navigation = nullptr;
};
