#pragma once
#include "estparameter.h"

namespace est {

// § 32a (1) EStG: the tax in full euro (rounded down, S. 6) for a taxable income in full euro.
qint64 grundtarif(const Parameter& p, qint64 zvEEuro);
// § 32a (5) and (6): twice the tax of half the income (the half rounded down to full euro).
qint64 tarif(const Parameter& p, qint64 zvEEuro, bool splitting);
// § 32b (2): the special rate for zvE plus the income under the progression clause, in millionths
// (percent with four decimals, cut off); 0 when the sum is not positive.
qint64 besondererSteuersatz(const Parameter& p, qint64 zvEEuro, qint64 progressionEuro, bool splitting);
// § 32b (1): the tariff tax of zvE at the special rate, full euro down.
qint64 tarifMitProgression(const Parameter& p, qint64 zvEEuro, qint64 progressionEuro, bool splitting);

// §§ 3, 4 SolzG 1995: the surcharge in cents (fractions of a cent dropped) on a basis in cents, of
// which flatCent is income tax under § 32d (3), (4) EStG (apart from 2021 on).
qint64 solidaritaetszuschlag(const Parameter& p, qint64 bemessungCent, qint64 flatCent, bool splitting);

// Church tax in cents: the rate (8 or 9 percent) of the basis, fractions of a cent dropped.
qint64 kirchensteuer(qint64 bemessungCent, int satzProzent);
// The church-tax rate of a federal state (QOR::BundeslandType numbering): 8 in Bavaria and
// Baden-Württemberg, 9 elsewhere.
int kirchensteuersatz(int bundesland);

// Shares of amounts, cut off or rounded up to the cent.
inline qint64 anteilAb(qint64 cent, qint64 basispunkte) { return cent * basispunkte / 10000; }
inline qint64 anteilAuf(qint64 cent, qint64 basispunkte) { return (cent * basispunkte + 9999) / 10000; }
inline qint64 euroAb(qint64 cent) { return cent >= 0 ? cent / 100 : -((-cent + 99) / 100); }

} // namespace est
