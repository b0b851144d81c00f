#pragma once
#include <QString>

namespace QOR {

// Field texts of the tax authority's data-access export files (";"-separated, '"' encloses
// texts, decimal comma, no digit grouping).
class GdpduText
{
public:
    // The text between two '"', embedded quotes doubled, line breaks turned into a blank,
    // other control characters than the tab left out.
    static QString quoted(const QString& text);
    static void appendQuoted(QString& out, const QString& text);
    // Cents as "1234,56".
    static QString cents(qint64 cents);
    static void appendCents(QString& out, qint64 cents);
    // A number with a decimal comma; decimals < 0 gives as many as needed.
    static QString decimal(double value, int decimals = -1);
};

} // namespace QOR
