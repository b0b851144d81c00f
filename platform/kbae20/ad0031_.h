#pragma once
#include "kcore20/datenbase.h"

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
};
