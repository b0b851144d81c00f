#pragma once
#include "kcore20/data/varlist.h"
#include "kreli20/est/estberechnung.h"
#include <QFileInfo>
#include <QSet>

class DatenBase;
#include <QString>
#include <memory>

// Basic data of a computation: the facts about the persons that select the variants.
class TGrunddaten
{
public:
    // The assessment type code the computation is made for (TVezave::GRV ...; 0 none) is code.
    bool IstVeranlagungsartAbgabe(int code) const { return code != 0 && m_veranlagungsart == code; }
    int getVeranlagungsart() const { return m_veranlagungsart; }
    void setVeranlagungsart(int code) { m_veranlagungsart = code; }
    // Married couple with both persons in the case.
    bool IstVerheiratet() const { return m_verheiratet; }
    void setVerheiratet(bool on) { m_verheiratet = on; }
    // Number of children counted for the child-care costs and the reasonable burden.
    int getKinder() const { return m_kinder; }
    void setKinder(int n) { m_kinder = n; }
    // Church tax is due from person 0 or 1.
    bool IstKirchensteuerpflichtig(int person) const { return person >= 0 && person < 2 && m_kirche[person]; }
    void setKirchensteuerpflichtig(int person, bool on)
    {
        if (person >= 0 && person < 2)
            m_kirche[person] = on;
    }
    // No case data were read into the computation.
    bool IstLeer() const { return !m_falldaten; }
    void setFalldaten(bool on) { m_falldaten = on; }
    // Delta mode: the change variables ("delta_...") enter the computation only while it is on.
    // Test mode of the regression references (the computation itself does not change).
    void SetTestmodus(bool on) { m_testmodus = on; }
    bool getTestmodus() const { return m_testmodus; }
    bool getDeltamodus() const { return m_deltamodus; }
    void setDeltamodus(bool on) { m_deltamodus = on; }

    bool getBesondereVeranlagungMoeglich() const { return m_besondereMoeglich; }
    void setBesondereVeranlagungMoeglich(bool on) { m_besondereMoeglich = on; }
    // Both persons file a return.
    bool GetBeideErklaerungen() const { return m_beideErklaerungen; }
    void SetBeideErklaerungen(bool on) { m_beideErklaerungen = on; }

private:
    bool m_besondereMoeglich = false;
    bool m_beideErklaerungen = false;
    int m_veranlagungsart = 0;
    bool m_verheiratet = false;
    int m_kinder = 0;
    bool m_kirche[2] = {false, false};
    bool m_falldaten = false;
    bool m_deltamodus = false;
    bool m_testmodus = false;
};

// One income-tax computation: a variable list with the basic data, five variant computations
// (0 joint, 1 and 2 separate, 3 and 4 each spouse on their own) and the computation of the
// following year. The law is the core of kreli20/est for the computation's year: the case is read
// into its inputs (LeseFalldaten), the core computes the sheet, and the sheet's figures become the
// variables the displays, macros and parser functions read.
class TVezave : public Varlist
{
public:
    // Assessment types.
    enum { GRV = 1, ZV = 2, BV = 4, GV = 8 };
    static const int VariantCount = 5;

    // Year 0: the program's tax year when computed.
    explicit TVezave(int year = 0);
    ~TVezave();
    TVezave(const TVezave&) = delete;
    // Copies variables, basic data and results; the variants only while SetCopyMitMannFrauPtr
    // is on (the computation of the following year is never copied).
    TVezave& operator=(const TVezave& other);
    void SetCopyMitMannFrauPtr(bool on) { m_copyMitMannFrau = on; }

    // Variable lookup by name; the two further arguments are kept for the framework's form.
    Variable* getVar(const QString& name, const QString& unused = QString(), bool create = false);

    int getJahr() const { return m_year; }
    // The year whose law the computation applies.
    int rechenjahr() const;
    TGrunddaten& grunddaten() { return m_grunddaten; }
    const TGrunddaten& grunddaten() const { return m_grunddaten; }

    // The assessment type the computation is made for (0: none).
    int getVeranlagungsart() const { return m_veranlagungsart; }
    void setVeranlagungsart(int art) { m_veranlagungsart = art; }
    // The assessment type the persons chose in their return (read for the previous year).
    int getGewaehlteVeranlagungsart() const { return m_gewaehlteVeranlagungsart; }
    void setGewaehlteVeranlagungsart(int art) { m_gewaehlteVeranlagungsart = art; }

    // Variants 0..4, null when absent; owned.
    TVezave* MultiVezavePtr[VariantCount] = {};
    void setVariante(int index, TVezave* variant);
    // Computation of the following year, null when absent; owned.
    TVezave* getNeujahr() const { return m_neujahr.get(); }
    void setNeujahr(TVezave* next) { m_neujahr.reset(next); }

    // The advance deduction of provident expenses: its maximum ("Vorwegabzug"), the reduction
    // ("VorwegabzugKuerzung"), the part used ("VorwegabzugGenutzt") and what remains of it.
    // Non-zero while some of it remains.
    int SonderausgabenVerbleibenderVorwegabzug(double& hoechstbetrag, double& kuerzung, double& genutzt,
                                               double& verbleibend) const;

    // With case data read: the whole computation from its inputs (and, in delta mode, the
    // change variables), in this computation and its variants; the variables are listed in
    // docs/ARCHITECTURE.md. Without case data: "ESt" and "SolZ" from a "zvE" set by hand
    // (splitting for the joint assessment), by the tariff of the computation's year.
    void Vezaveberechnung();
    // The inputs of the law core and the sheet of the last computation (every step with its
    // amount and section). A variant of one spouse computes that spouse alone (§ 26a).
    const est::Fall& eingaben() const { return m_eingaben; }
    void setEingaben(const est::Fall& f, int nurPerson = -1);
    int nurPerson() const { return m_nurPerson; }
    const est::Ergebnis& ergebnis() const { return m_ergebnis; }
    // Computes the assessment types of the case (the variants are computed with the main one).
    void VezaveberechnungAlleVeranlagungsarten(bool) { Vezaveberechnung(); }
    // The calculation reference of a case file: "<case file>.testref" beside it, an XML list of
    // every value of the computation (name and text, sorted by name), written whole. The flags
    // are the framework's and not used here.
    bool writeDOMTree(const QFileInfo& caseFile, bool, bool, bool, bool, bool) const;
    // 0 when the reference has exactly the bytes the computation gives now, 1 when they differ,
    // -1 when there is no reference to compare with.
    int compareDOMTree(const QFileInfo& caseFile, bool, bool, bool, bool, bool) const;
    static QString referenceFile(const QFileInfo& caseFile);

    // XML exchange of a computation. Own form (0): <Vezave Jahr Veranlagungsart> with
    // <Wert Name Typ>stored value</Wert> and one <Variante Index> per variant holding the same.
    // Estimator form (1): <VezaveSchaetzer> with <Eingabe Name>text</Eingabe>.
    enum VezaveDataXMLType { VezaveXML = 0, SchaetzerXML = 1 };
    // Reads the text into this (empty) computation; a damaged text is refused whole and nothing
    // is kept. messages receives the error, or for the own form the variables found.
    bool importXMLData(VezaveDataXMLType type, const QString& xml, QString& messages);
    // The own form of the computation into xml; 0 when there is nothing to write.
    int writeDOMTree(QString& xml, bool, bool) const;

    // Takes the inputs from a case (the data paths are listed in docs/ARCHITECTURE.md), builds the
    // variants of a married couple. Reading never changes the case.
    void LeseFalldaten(DatenBase* fall);
    // The names of the case's variables LeseFalldaten reads from this case for the year: what
    // the computation uses, for the check that every form field either counts or says why not.
    static QSet<QString> gelesen(DatenBase* fall, int jahr);

    // Threshold query of the tax slider: for a change kind (delta kind) and a person (0, 1;
    // 2 none) the flag word (bits 1: a limit to pass first, 2: a cap, 4: reduction/fixed
    // scale, 16: no effect) and the two limits it names.
    unsigned long get_delta_Schwellwert(int kind, int person, double& schwelle1, double& schwelle2);

    // Partial computations read by the tax slider: the joint one (code 2) and those of the two
    // persons (code 4, special assessment); null when absent.
    TVezave* getZusammenveranlagung() const { return MultiVezavePtr[0]; }
    TVezave* getEinzelveranlagung(int person) const { return MultiVezavePtr[person == 1 ? 4 : 3]; }
    // Result figures: the refund (positive) or additional payment (negative) church tax
    // included, and its two parts without church tax (0 income tax, 1 solidarity surcharge).
    double getErgebnis() const { return get(QStringLiteral("ZahlungErstattungAbschlusszahlung")).toDouble(); }
    double getErgebnisTeil(int part) const
    {
        return get(part == 0 ? QStringLiteral("Ergebnis.ESt") : QStringLiteral("Ergebnis.SolZ")).toDouble();
    }
    // 1 when church tax is part of the result, else 0.
    int getKirchensteuerFlag() const
    {
        for (int p = 0; p < 2; ++p)
            if ((m_personen & (1 << p)) && m_grunddaten.IstKirchensteuerpflichtig(p))
                return 1;
        return 0;
    }
    // Numeric value of a variable; 0 when it does not exist.
    double getWert(const QString& name) { return getVar(name, QString(), false) ? getVar(name, QString(), false)->toDouble() : 0.0; }
    // Persons the computation counts: bit 0 person 0, bit 1 person 1.
    int getPersonenMaske() const { return m_personen; }
    void setPersonenMaske(int mask) { m_personen = mask; }

private:
    int m_year;
    int m_veranlagungsart = 0;
    int m_gewaehlteVeranlagungsart = 0;
    TGrunddaten m_grunddaten;
    std::unique_ptr<TVezave> m_neujahr;
    bool m_copyMitMannFrau = false;
    int m_personen = 1;

    est::Fall m_eingaben;
    int m_nurPerson = -1;
    est::Ergebnis m_ergebnis;

    est::Fall mitAenderungen() const;
    void schreibeErgebnis(const est::Fall& f);
    void schreibePerson(int index, const est::PersonErgebnis& r, const est::Person& in);
    void schreibeVorauszahlungen();
    // Per-person amounts the computation only carries (foreign income, parliament pay, the
    // rental properties one by one): read from the person's income area, null for none.
    void leseNebenwerte(DatenBase* ea, int person);
    double delta(const QString& name) const;
    void setzeEuro(const QString& name, double euro);
    void setzeCent(const QString& name, qint64 cent);
    // The sheet writes the same names in the same order on every computation: where each one
    // was found the last time (its index), checked by name before it is taken (schreibe).
    void schreibe(const QString& name, const DatenTyp& value);
    Variable* naechsterPlatz(const QString& name);
    // Starts writing the sheet in place: from its first line, or going on after the lines
    // written last (the other spouse's lines after a one-spouse variant's own). m_erste = nullptr ends it.
    void beginneBlatt(bool vonVorn);
    std::vector<int> m_platz;
    size_t m_naechster = 0;
    Variable* m_erste = nullptr;   // the first variable while the sheet is written, else null
};

