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
    // A street with house number as one text ("Hauptstr. 12a, Hinterhaus") in its parts: street,
    // house number, its letter and what follows a comma. A text without a house number at its end
    // is all street.
    static void splitFullStreet(const QString& full, QString& strasse, QString& hausnummer, QString& zusatz,
                                QString& rest);
    // The parts joined again: "Hauptstr. 12a, Hinterhaus".
    static QString mergeFullStreet(const QString& strasse, const QString& hausnummer, const QString& zusatz,
                                   const QString& rest);
    // House number with its letter: "12a".
    static QString mergeFullStreetNo(const QString& hausnummer, const QString& zusatz);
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
