#pragma once
#include <QString>

// Text helpers shared by the expression language and the program's functions.
class StringHelper
{
public:
    // "%d" of the singular (count 1) or the plural text filled with count; zeroText, when not
    // empty, stands for a count of 0.
    // Text shortened to at most length characters with "..." (direction 0 left, 1 right,
    // 2 middle, as Qt's elide modes).
    static QString elideText(const QString& text, int length, int direction);
    static QString singularPlural(int count, const QString& singular, const QString& plural, const QString& zeroText);
    // Number format flags of getNumWithFlags.
    enum NumFlags : unsigned int {
        NumGrouping = 0x1,       // thousands separator
        NumTwoDecimals = 0x2,    // round to two decimals
        NumStripZeros = 0x4,     // drop trailing zero decimals (and a bare decimal point)
        NumDecimalComma = 0x8,   // German decimal comma
        NumDisplay = 0x100,      // the German display form: thousands dots and decimal comma
        NumWhole = 0x200,        // rounded to a whole number (0x300: "12.345" as amounts are shown)
        NumParserForm = 0x2000,  // the expression language's form: decimal point, no grouping
    };

    // Splits text at the first (direction 0) or last (direction 1) separator. Without a
    // separator first is the whole text and rest is empty. With trim both parts are trimmed.
    static void separate(const QString& text, const QString& separator, QString& first, QString& rest,
                         bool trim = false, int direction = 0);
    // As separate, but a separator inside parentheses or quotes does not count.
    static void separateSave(const QString& text, const QString& separator, QString& first, QString& rest);

    // Formats a number. NumParserForm gives the form that readNumber reads back exactly.
    static QString getNumWithFlags(double value, unsigned int flags);
    // Reads the parser form ("-1234.5", "17"); ok is false for anything else.
    static double readNumber(const QString& text, bool* ok = nullptr);
    static bool isNumber(const QString& text);
    // A decimal number (point or comma, optional sign) / a whole number, surrounding blanks allowed.
    static bool isDouble(const QString& text);
    static bool isInt(const QString& text);
    // Property name of a getter name: "getStpflGeburtsdatum" -> "stpflGeburtsdatum",
    // "isVerheiratet" -> "verheiratet"; other names keep their form with a small first letter.
    static QString toQtMetaSystem(const QString& getterName);

    // Joins two texts with the separator; an empty part is left out (with its separator).
    static QString StringKommaString(const QString& a, const QString& b, const QString& separator);
    // a and b joined by the separator; an empty part is left out (and the separator with it).
    static QString appendWithSeperator(const QString& a, const QString& b, const QString& separator)
    {
        return a.isEmpty() ? b : b.isEmpty() ? a : a + separator + b;
    }
    // Escapes RTF control characters (backslash and braces).
    static QString escapeRtfCmds(const QString& text);
    // HTML-special characters as entities; flags are accepted for the framework's calls (every
    // value escapes &, <, > and both quotes).
    // Turns http(s) addresses of an HTML text into links (the address is the link's text);
    // no other scheme becomes a link. The text is expected to be escaped already.
    static QString replaceURLToHtml(const QString& html);
    static QString encodeHtmlEntities(const QString& text, int flags = 0);
    // A regular-expression pattern (unanchored) from a wildcard pattern: "*" matches any run of
    // characters, every other character stands for itself.
    static QString convertPatternFromWildcard(const QString& wildcard);
    // Rewrites "<ul><li>..</li></ul>" lists of a rich text in place as tables with a bullet
    // column, which every text widget lays out alike.
    static void replaceListToTable(QString& text);
};

namespace QOR {
namespace global {
// A byte count with its unit: "300 Bytes", "1,5 KB", "2,0 MB", "1,2 GB" (German decimal comma).
QString getByteUnitString(qint64 bytes);
} // namespace global
} // namespace QOR
