#pragma once
#include <QString>

// Case information in the storage form of the program versions: texts kept inside the filing
// list of a case carry their separators ("," as "&comma;", "#" as "&num;") and markup
// characters as named references; numeric character references are read as well.
class RSFallInfoXml
{
public:
    // The plain text of a stored text of the previous year's program: character references
    // (decimal and hexadecimal) and the named ones above are turned back; anything else, an
    // unknown or broken reference included, stays as it is.
    static QString fromEncodedVorjahr(const QString& stored);
    // The storage form of a text (the reverse of fromEncodedVorjahr).
    static QString toEncoded(const QString& text);
};
