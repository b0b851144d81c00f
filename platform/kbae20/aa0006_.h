#pragma once
#include "kcore20/data/datenbase.h"

// General data of the spouse ("Aa_[M]\Aa0006_"); the taxpayer's is "Aa_[M]\Aa0001_".
class Aa0006_ : public DatenBase
{
public:
    void initVars() override;
    int postEditDB(const QString& name, int index) override;
    void UpdateAll() override;
    // Takes over the taxpayer's address (street, house number, postcode, town).
    void adressOfStpfl();
    int getBundesland() const { return getValue(QStringLiteral("aa6_Bundesland")).toInt(); }
};

// Field names of the general-data elements.
namespace Aa {
QStringList addressFields();   // without the "aa1_"/"aa6_" prefix
}
