#pragma once
#include <QString>

// Case information in the storage form of the program versions: texts kept inside the filing
// list of a case carry their separators ("," and "#"), markup characters and any other
// character as XML character references.
class RSFallInfoXml
{
public:
    // The plain text of a stored text of the previous year's program: character references
    // (decimal and hexadecimal) and the five XML entities are turned back; anything else, an
    // unknown or broken reference included, stays as it is.
    static QString fromEncodedVorjahr(const QString& stored);
    // The storage form of a text (the reverse of fromEncodedVorjahr).
    static QString toEncoded(const QString& text);
};
