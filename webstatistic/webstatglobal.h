#pragma once

#include <QString>

// Small services the report takes from the program's framework. The library stands on
// Qt Core alone, so it keeps its own forms of them in namespace webstat.
namespace webstat {

// The program is built for one tax year.
constexpr int kVezavejahr = 2020;

// The four-digit tax year shifted by offset years.
int vezavejahr(int offset = 0);

// German name of a federal-state code of the case files (0..15 the states in
// alphabetical order, 16 abroad, 17 none); unknown codes give an empty text.
QString bundeslandName(int code, bool langform);

// A plain decimal number: optional sign, digits, optional point and digits.
bool toDouble(const QString &text, double &value);

} // namespace webstat
