#pragma once
#include <QChar>
#include <QString>

// One text cell of a CSV file a spreadsheet will open: quoted when it holds the separator, a quote
// or a line break (quotes doubled), and a text a spreadsheet would run as a formula (beginning
// with "=", "+", "-", "@", a tab or a carriage return) gets a leading apostrophe, so it stays text.
// For text fields only: numbers the program writes itself ("-12,50") go out as they are.
QString csvTextCell(const QString& text, QChar separator = QLatin1Char(';'));
