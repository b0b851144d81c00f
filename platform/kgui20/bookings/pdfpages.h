#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>

namespace QOR {

// The pages of a receipt's PDF drawn as one image, the pages below each other. Draws in any thread
// (no widgets), within bounds: a file over MaxBytes is not read, at most maxPages pages are drawn,
// and past the time budget the drawing stops. A file Poppler cannot read (damaged, cut off, locked,
// no pages) gives a German reason and no image.
struct PdfPagesResult
{
    QImage image;
    int pages = 0;       // the pages of the document
    int drawn = 0;       // the pages in the image
    QString error;       // why nothing is shown; empty when the image holds the pages
    bool ok() const { return error.isEmpty() && !image.isNull(); }
};

class PdfPages
{
public:
    static constexpr qint64 MaxBytes = 20 * 1024 * 1024;
    static constexpr int MaxPages = 10;
    static constexpr int MaxMilliseconds = 8000;
    static constexpr int MaxImageHeight = 20000;   // pixels of all pages together

    static PdfPagesResult render(const QByteArray& bytes, double dpi = 96.0, int maxPages = MaxPages,
                                 int maxMilliseconds = MaxMilliseconds);
    // render of a file: refused unread when it is larger than MaxBytes.
    static PdfPagesResult renderFile(const QString& path, double dpi = 96.0, int maxPages = MaxPages,
                                     int maxMilliseconds = MaxMilliseconds);
    static bool isPdf(const QString& path);

    // Counts Poppler's syntax errors of this thread from its construction on: a file that needed
    // repairs counts as damaged.
    class FaultCounter
    {
    public:
        FaultCounter();
        int faults() const;
    };
};

} // namespace QOR
