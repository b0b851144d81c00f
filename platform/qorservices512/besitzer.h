#pragma once
#include <QString>

class DatenBase;

namespace QorServices {

// Owner (person) of case data, filings, notices and queries.
enum BesitzerType { BesitzerKeiner = 0, BesitzerStpfl = 1, BesitzerEhegatte = 2, BesitzerBeide = 3 };

class Besitzer
{
public:
    // "Stpfl"/"M"/"1", "Ehegatte"/"F"/"2", "Beide"/"3" (case-insensitive, trimmed); the
    // default for any other text.
    static BesitzerType fromString(const QString& text, BesitzerType defaultOwner);
    static BesitzerType fromString(const QString& text, int defaultOwner)
    {
        return fromString(text, static_cast<BesitzerType>(defaultOwner));
    }
    static QString toString(BesitzerType owner);
    // Owner of a data element: the spouse's personal data and what lies below them belong to
    // the spouse; an element (or one above it) with a field "Besitzer" names its owner; else
    // the taxpayer.
    static BesitzerType getBesitzer(DatenBase* element);
    // Person index of a person letter: "M" 0, "F" 1 (-1 for anything else).
    static int toNumIndex(const QString& letter);
};

} // namespace QorServices
