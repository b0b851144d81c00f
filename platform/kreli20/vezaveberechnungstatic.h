#pragma once
#include <QtGlobal>

namespace QOR {

// The income-tax tariff of 2020 (§ 32a EStG) and the solidarity surcharge of 2020.
class VezaveberechnungStatic
{
public:
    // Income tax in full euro for a taxable income in euro (cents are dropped first);
    // with splitting twice the tax of half the income.
    static qint64 einkommensteuer2020(qint64 zvE, bool splitting);
    // Surcharge in cents for an income tax in full euro: 5.5 %, nothing up to the exemption
    // limit (972 / 1,944 euro with splitting), at most 20 % of the amount above it.
    static qint64 solidaritaetszuschlag2020Cent(qint64 einkommensteuer, bool splitting);

private:
    static qint64 grundtarif2020(qint64 x);
};

} // namespace QOR
