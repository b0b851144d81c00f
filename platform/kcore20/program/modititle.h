#pragma once
#include <QString>

namespace QOR {
namespace global {

// Short title of a program mode, as on the mode buttons ("Steuererklärung", "EÜR").
QString rs_modi2ModiTitle_pur(unsigned long mode);
// Name of what the mode produces, as in running text ("Einnahmen-Überschuss-Rechnung").
QString rs_modi2ModiDocumentTitle(unsigned long mode);
// Tax year the mode works on: the annual returns the year before the program's year.
int rs_modi2ModiJahr(unsigned long mode);
QString rs_modi2ModiTitle_Jahreszahl(unsigned long mode);
// Short title and tax year ("Steuererklärung 2019").
QString rs_modi2ModiTitle(unsigned long mode);
// Icon name of a program mode ("icon:VEZAVEN"); small asks for the navigation size ("_16").
// An unknown mode gives the income-tax icon.
QString rs_modi2ModiIcon(unsigned long mode, int small);

} // namespace global
} // namespace QOR
