#pragma once
#include "kgui20/dataview/identifikator.h"
#include <QList>
#include <QMarginsF>
#include <QString>

class QPagedPaintDevice;
class QTextDocument;
class QWidget;

// The framework's printout of form pages, laid out from the active case: the cover letter
// (page id 2000), the main form of each person (100), the tax computation (2553) and any other
// page by its form name or id with the data of the element of that name. The printer options
// of section "Printer" shape it: one set per copy asked for ("AusdruckFinanzamt",
// "AusdruckEigeneUnterlagen", "AusdruckMandant"; none: one set), each "AusdruckAnzahl" times;
// "AuswahlStpfl"/"AuswahlGatte" keep only that person's pages when exactly one is set.
class rsFormPrint
{
public:
    // The printout as one document, every page on a page of its own; the caller owns it.
    static QTextDocument* document(const QList<Identifikator>& pages);
    // The page margins in millimetres that move the printout by the form adjustment
    // (FormularTypeBase::openFormularjustierung).
    static QMarginsF adjustment();
    // Lays the printout out on device (a printer or a PDF writer) and prints it; false when the
    // printer failed.
    static bool render(QPagedPaintDevice* device, const QList<Identifikator>& pages);
    // Prints on the program's current printer. The PDF printer (and a missing system printer)
    // asks for the file through the interaction seam and writes it whole or not at all
    // (readable by the user alone).
    // Answers false when cancelled or when it failed (the user was told).
    static bool printOnCurrentPrinter(QWidget* parent, const QList<Identifikator>& pages);
    // Qt's print preview of the printout in a dialog with "Drucken" and "Schließen"; printing
    // from it prints on the current printer. Answers whether it printed.
    static bool preview(QWidget* parent, const QList<Identifikator>& pages);
    // Qt's printer dialog for the current printer; accepted, the printer (the PDF printer for a
    // file output) and the number of copies become the options "Drucker" and "AusdruckAnzahl".
    static bool printerDialog(QWidget* parent);
    // One page as plain text (what the page prints), and whether it holds anything to print.
    static QString pageText(const Identifikator& page);
    static bool pageHasContent(const Identifikator& page);
    // The page belongs to the active case (the spouse's main form only with a spouse).
    static bool pageExists(const Identifikator& page);
    // The file a print on the PDF printer proposes.
    static QString proposedPdfPath();
};
