#pragma once
#include "kcore20/casefile/projektindex.h"
#include "kcore20/elster/abgabecontainer.h"
#include <QImage>
#include <QList>

class rsFviewTreeNode;
class PdfDokument;

// One page of a PDF document: the document's bytes and the page's index (from 0).
struct qorPrintPage
{
    QByteArray pdf;
    int index = 0;
};
using qorPrintPageList = QList<qorPrintPage>;

// Collections of printed pages. The print packages of a filing, added to its record and kept in the case's document store:
// the own-documents file (the selected forms, with the tax computation when "AusdruckEigeneUnterlagen"
// of "Printer" is set, type 7; the computation alone, type 8) and the tax office's file (the
// selected forms, type 3; the cover letter, type 1). A part without pages is left out; each
// document replaces one of its type in the record. False when a document could not be stored.
class qorPrintCollection
{
public:
    static bool addAkteEigeneUnterlagen(qorAbgabeDaten& record, rsFviewTreeNode* tree, ProjektIndex::DocumentContainerOpenRAII* store);
    static bool addAkteFinanzamt(qorAbgabeDaten& record, rsFviewTreeNode* tree, ProjektIndex::DocumentContainerOpenRAII* store);

    // The pages of a PDF document in order; empty when it cannot be read.
    static qorPrintPageList pagesOf(const PdfDokument& document);
    // Draws the pages, compressed as JPEG images, into one new PDF in the temporary folder;
    // path receives its name. False (and no file) when a page cannot be drawn or the PDF cannot
    // be written. The caller deletes the file.
    static bool createTemporaryPdf(const qorPrintPageList& pages, const QString& title, QString& path, bool);
    // Whether pages of PDF documents can be drawn in this build.
    static bool canRenderPdf();
    // The pages of a PDF drawn at the resolution, in order; empty when it cannot be read or drawn.
    static QList<QImage> pageImages(const QByteArray& pdf, double dpi);
};
