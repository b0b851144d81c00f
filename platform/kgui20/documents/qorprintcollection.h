#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

class PdfDokument;

// One page of a PDF document: the document's bytes and the page's index (from 0).
struct qorPrintPage
{
    QByteArray pdf;
    int index = 0;
};
using qorPrintPageList = QList<qorPrintPage>;

// Collections of printed pages.
class qorPrintCollection
{
public:
    // The pages of a PDF document in order; empty when it cannot be read.
    static qorPrintPageList pagesOf(const PdfDokument& document);
    // Draws the pages, compressed as JPEG images, into one new PDF in the temporary folder;
    // path receives its name. False (and no file) when a page cannot be drawn or the PDF cannot
    // be written. The caller deletes the file.
    static bool createTemporaryPdf(const qorPrintPageList& pages, const QString& title, QString& path, bool);
    // Whether pages of PDF documents can be drawn in this build.
    static bool canRenderPdf();
};
