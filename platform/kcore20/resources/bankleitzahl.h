#pragma once
#include <QString>

namespace QOR {
namespace global {
// The bank of a German bank code (8 digits) from the program's bank-code list
// (":/rsc/bankleitzahlen.txt"): its name and its place. False, both left alone, for a code the
// list does not know.
bool GetBankFromBlz(const QString& blz, QString& name, QString& ort);
} // namespace global
} // namespace QOR
