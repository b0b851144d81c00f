#pragma once
#include "kcore20/data/datenbase.h"

// Tax number and tax office of one person ("Ad_[M]\Ad0031_[n]", also below the EÜR element).
class Ad0031_ : public DatenBase
{
public:
    static constexpr const char* StNr = "ad31_StNr";           // 13-digit ELSTER form
    static constexpr const char* FaNr = "ad31_FaNr";           // 4-digit tax-office number
    static constexpr const char* Bundesland = "ad31_Bundesland";

    void initVars() override;
    QString getStNr() const { return getValue(QLatin1String(StNr)).getText(); }
    // Completes tax-office number and federal state from the tax number (and the federal
    // state from the tax-office number).
    void updateFromStNrFaNr();
    int getBundesland() const { return getValue(QLatin1String(Bundesland)).toInt(); }
    // Federal state (1-16) of a tax-office number, 0 when unknown.
    static int bundeslandOfFaNr(const QString& faNr);
    // The office of the program's office list by its 4-digit number: name ("Finanzamt ..."),
    // street, postcode, town; false when the list does not hold it.
    static bool finanzamtAusListe(const QString& faNr, QString* name, QString* strasse, QString* plz, QString* ort);
    // The tax office's data (name, street, postcode, town) from the program's list
    // (":/rsc/finanzaemter.txt") for owner 1 (the taxpayer or both: "ad31_FaName" ...) or owner 2
    // (the spouse: "ad31_FaName.Frau" ...); false, nothing changed, for an office it does not know.
    bool getFADaten(const QString& faNr, int bundesland, int owner);
};

namespace QOR {
namespace global {
// The 4-digit tax-office number of a tax number: the first four digits of the 13-digit form, or
// the state's prefix with the office digits of the state's own form (10 or 11 digits) for the
// federal state (1-16 as "ad31_Bundesland"). False when it cannot be told.
bool GetFinanzamtBezirkUnterscheidungAusStNr(const QString& stnr, int bundesland, QString& faNr);
} // namespace global
} // namespace QOR
