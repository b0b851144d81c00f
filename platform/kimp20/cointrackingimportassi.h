#pragma once
#include <QString>

class QWidget;
class DatenBase;

// The import assistant for the gains report of the crypto portfolio service: the sales of the tax
// year that were held for one year or less become private sales ("Ea_[M]\Spe0001_[n]"), one per
// currency. The format is described in docs/booking-import-formats.md. A file with any unreadable
// record is refused whole; an import of the same service replaces the earlier one.
class CoinTrackingImportAssi
{
public:
    // Asks for the file (through the interaction seam), imports it into the active case and tells
    // the user the outcome; answers the number of private sales written (0: none, -1: refused or
    // cancelled).
    static int start(QWidget* parent = nullptr);
    // Imports the file into case; answers the private sales written, or -1 with error set.
    static int importFile(const QString& path, DatenBase* fall, int year, QString& error);
};
