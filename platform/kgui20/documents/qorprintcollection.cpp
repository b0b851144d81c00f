#include "kgui20/documents/qorprintcollection.h"
#include "kgui20/dataview/formviewer.h"
#include "qorplatformapi512/rslog.h"
#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryFile>
#ifdef TELLUMAR_HAVE_POPPLER
#include <poppler-qt5.h>
#endif
#include <memory>

namespace {
const double printPageDpi = 100.0;

#ifdef TELLUMAR_HAVE_POPPLER
std::unique_ptr<Poppler::Document> openPdfBytes(const QByteArray& pdf)
{
    std::unique_ptr<Poppler::Document> doc(pdf.isEmpty() ? nullptr : Poppler::Document::loadFromData(pdf));
    if (doc && doc->isLocked())
        doc.reset();
    return doc;
}
#endif
} // namespace

bool qorPrintCollection::canRenderPdf()
{
#ifdef TELLUMAR_HAVE_POPPLER
    return true;
#else
    return false;
#endif
}

qorPrintPageList qorPrintCollection::pagesOf(const PdfDokument& document)
{
    qorPrintPageList out;
#ifdef TELLUMAR_HAVE_POPPLER
    if (auto doc = openPdfBytes(document.data()))
        for (int i = 0; i < doc->numPages(); ++i)
            out << qorPrintPage{document.data(), i};
#else
    Q_UNUSED(document)
#endif
    return out;
}

bool qorPrintCollection::createTemporaryPdf(const qorPrintPageList& pages, const QString& title, QString& path, bool)
{
    path.clear();
    if (pages.isEmpty())
        return false;
#ifdef TELLUMAR_HAVE_POPPLER
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/druck-XXXXXX.pdf"));
    file.setAutoRemove(true);
    if (!file.open())
        return false;
    bool ok = true;
    {
        QPdfWriter writer(&file);
        writer.setTitle(title);
        writer.setResolution(int(printPageDpi));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        QByteArray lastBytes;
        std::unique_ptr<Poppler::Document> doc;
        for (int n = 0; n < pages.size() && ok; ++n) {
            const qorPrintPage& page = pages.at(n);
            if (!doc || page.pdf.constData() != lastBytes.constData()) {
                doc = openPdfBytes(page.pdf);
                lastBytes = page.pdf;
            }
            std::unique_ptr<Poppler::Page> p(doc ? doc->page(page.index) : nullptr);
            if (!p) {
                ok = false;
                break;
            }
            QImage image = p->renderToImage(printPageDpi, printPageDpi);
            if (image.isNull()) {
                ok = false;
                break;
            }
            // JPEG keeps the file small; the page size follows the rendered page.
            QByteArray jpeg;
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPG", 70);
            image.loadFromData(jpeg, "JPG");
            writer.setPageSize(QPageSize(p->pageSizeF(), QPageSize::Point));
            if (n == 0)
                ok = painter.begin(&writer);
            else
                ok = writer.newPage();
            if (ok)
                painter.drawImage(QRect(0, 0, writer.width(), writer.height()), image);
        }
        if (painter.isActive())
            painter.end();
    }
    ok = ok && file.flush() && file.size() > 0;
    if (!ok) {
        rs_logWarning(QStringLiteral("Komprimiertes PDF konnte nicht erstellt werden: %1").arg(title));
        return false;
    }
    file.setAutoRemove(false);
    path = file.fileName();
    return true;
#else
    Q_UNUSED(title)
    rs_logWarning(QStringLiteral("Komprimiertes PDF: PDF-Seiten können in dieser Ausgabe nicht gezeichnet werden."));
    return false;
#endif
}
