#pragma once
#include "kcore20/varlist.h"

class DatenBase;
#include <QString>
#include <memory>

// Basic data of a computation: the facts about the persons that select the variants.
class TGrunddaten
{
public:
    bool getBesondereVeranlagungMoeglich() const { return m_besondereMoeglich; }
    void setBesondereVeranlagungMoeglich(bool on) { m_besondereMoeglich = on; }
    // Both persons file a return.
    bool GetBeideErklaerungen() const { return m_beideErklaerungen; }
    void SetBeideErklaerungen(bool on) { m_beideErklaerungen = on; }

private:
    bool m_besondereMoeglich = false;
    bool m_beideErklaerungen = false;
};

// One income-tax computation: a variable list with the basic data, five variant computations
// (0 joint, 1 and 2 separate, 3 and 4 special assessment of taxpayer and spouse) and the
// computation of the following year. The only tax law computed here is the 2020 tariff:
// from "zvE" (taxable income) it derives "ESt" (income tax) and "SolZ" (solidarity surcharge).
class TVezave : public Varlist
{
public:
    // Assessment types.
    enum { GRV = 1, ZV = 2, BV = 4, GV = 8 };
    static const int VariantCount = 5;

    explicit TVezave(int year = 0);
    ~TVezave();
    TVezave(const TVezave&) = delete;
    TVezave& operator=(const TVezave&) = delete;

    // Variable lookup by name; the two further arguments are kept for the framework's form.
    Variable* getVar(const QString& name, const QString& unused = QString(), bool create = false);

    int getJahr() const { return m_year; }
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

    // Derives "ESt" and "SolZ" from "zvE" (splitting for the joint assessment), in this
    // computation and its variants.
    void Vezaveberechnung();

    // Takes the inputs from a case: wage income ("Ea_[M]\Ea0001_") less the employee
    // allowance or higher expenses, less the special expenses ("So_[M]\So0001_", at least the
    // flat amount) gives "zvE". Reading never changes the case.
    void LeseFalldaten(DatenBase* fall);

private:
    int m_year;
    int m_veranlagungsart = 0;
    int m_gewaehlteVeranlagungsart = 0;
    TGrunddaten m_grunddaten;
    std::unique_ptr<TVezave> m_neujahr;
};
