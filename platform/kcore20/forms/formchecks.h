#pragma once
#include "kcore20/text/zdate.h"
#include <QString>

// The checks of entered values the forms name in their "format" attribute. Each answers an
// empty text when the value is right and the German reason otherwise.
namespace Forms {
namespace Checks {

// Tax identification number: 11 digits (blanks allowed), no leading 0; of the first ten digits
// exactly one appears twice or three times (three times not in a row), the others once at most;
// the eleventh is the check digit of ISO 7064 MOD 11,10.
QString steuerId(const QString& value);
int steuerIdPruefziffer(const QString& firstTenDigits);
// Tax number: the 13-digit ELSTER form (office number of a state, then "0"), or the form of the
// federal state (1-16, alphabetical as "ad31_Bundesland"; 0: any state's form is taken).
QString steuernummer(const QString& value, int bundesland);
// The 13-digit ELSTER form of a tax number in the form of its state; empty when it is none.
QString steuernummerElster(const QString& value, int bundesland);
// The name of a federal state (1-16, alphabetical as "ad31_Bundesland"), empty for any other
// number; and the number of a name (0 when it names none).
QString bundeslandName(int bundesland);
int bundeslandNummer(const QString& name);
// The state of a German postcode in that numbering, 0 when it is none.
int bundeslandAusPlz(const QString& plz);
QString postleitzahl(const QString& value);
// IBAN by ISO 13616 (mod 97); a German one has 22 characters.
QString iban(const QString& value);
QString bic(const QString& value);
// A birth date lies neither in the future nor before 1900.
QString geburtsdatum(const zDate& value, const zDate& today);
// A date of the tax year.
QString imJahr(const zDate& value, int year);

} // namespace Checks
} // namespace Forms
