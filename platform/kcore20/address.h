#pragma once
#include <QString>

namespace QOR {

// Federal states; 17 stands for no state.
enum BundeslandType {
    SCHLESWIGHOLSTEIN = 1, HAMBURG, NIEDERSACHSEN, BREMEN, NORDRHEINWESTFALEN, HESSEN, RHEINLANDPFALZ,
    BADENWUERTTEMBERG, BAYERN, SAARLAND, BERLIN, BRANDENBURG, MECKLENBURGVORPOMMERN, SACHSEN, SACHSENANHALT,
    THUERINGEN, KEINBUNDESLAND = 17
};

class Address
{
public:
    // The state of a German postcode (five digits). The place is kept for the caller's form and
    // left as given; bl stays as it was for a postcode that is no German one.
    static void getOrtUndLandFromPlz(const QString& plz, QString& ort, BundeslandType& bl);
};

namespace global {
// The state's name ("Baden-Württemberg"), or with longName false its short code ("BW");
// empty for no state.
QString MapBundeslandTypeToBundeslandName(BundeslandType type, bool longName);
// The state of a name (with longName the full name, else the short code; case ignored);
// KEINBUNDESLAND for a name it does not know.
BundeslandType MapBundeslandNameToBundeslandType(const QString& name, bool longName);
} // namespace global

} // namespace QOR
