#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

// Shared pieces of the booking-file readers (docs/booking-import-formats.md).
namespace ImportReader {

// The refusal text of a reader, naming the line when there is one (line > 0).
QString refusal(int line, const QString& why);

// The file's lines without line ends (trailing empty lines dropped). UTF-8 (a byte-order mark is
// allowed); with latin1Fallback a text that is no UTF-8 is read as Windows-1252. False with a
// refusal text when the file cannot be read, is empty or no UTF-8 where that is required.
bool readLines(const QString& path, bool latin1Fallback, QStringList& lines, QString& error);

// One ";"-separated record; quotes may enclose a field (a quote inside is doubled). False for
// an unclosed quote.
bool splitRecord(const QString& line, QStringList& fields, QChar separator = QLatin1Char(';'));

// "-1.234,56" (thousands dots optional, two decimals after a comma).
bool parseGermanAmount(const QString& text, qint64& cents);
// QIF amounts: "-1.234,56", "-1234,56", "-1,234.56", "-1234.56", "12" (0-2 decimals; the
// grouping mark, when used, groups by three and differs from the decimal mark).
bool parseQifAmount(const QString& text, qint64& cents);
// A short stable id from the parts of a record, so importing the same file again updates.
QString recordId(const QStringList& parts);

} // namespace ImportReader
