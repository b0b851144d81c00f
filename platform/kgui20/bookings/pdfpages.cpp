#include "kgui20/bookings/pdfpages.h"
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QVariant>
#include <memory>
#ifdef TELLUMAR_HAVE_POPPLER
#include <poppler-qt5.h>
#endif

namespace QOR {

namespace {
PdfPagesResult refused(const QString& why)
{
    PdfPagesResult r;
    r.error = why;
    return r;
}

const QString kDamaged = QStringLiteral("Die PDF-Datei ist beschädigt oder unvollständig und kann nicht angezeigt werden.");

#ifdef TELLUMAR_HAVE_POPPLER
// Poppler asks this between drawing steps; the payload is the deadline in ms since the epoch.
bool pastDeadline(const QVariant& deadline) { return QDateTime::currentMSecsSinceEpoch() >= deadline.toLongLong(); }
#endif
} // namespace

#ifdef TELLUMAR_HAVE_POPPLER
// Poppler repairs much of a damaged file silently and draws what is left; its syntax errors
// (a broken cross-reference table, objects that are not there) are counted per thread instead.
namespace {
thread_local int t_popplerFaults = 0;
void countFault(const QString& message, const QVariant&)
{
    if (message.startsWith(QLatin1String("Syntax Error")) || message.startsWith(QLatin1String("Internal Error"))
        || message.contains(QLatin1String("xref"), Qt::CaseInsensitive))
        ++t_popplerFaults;
}
} // namespace

PdfPages::FaultCounter::FaultCounter()
{
    static const bool installed = [] {
        Poppler::setDebugErrorFunction(countFault, QVariant());
        return true;
    }();
    Q_UNUSED(installed)
    t_popplerFaults = 0;
}

int PdfPages::FaultCounter::faults() const { return t_popplerFaults; }
#else
PdfPages::FaultCounter::FaultCounter() {}
int PdfPages::FaultCounter::faults() const { return 0; }
#endif


bool PdfPages::isPdf(const QString& path) { return QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0; }

PdfPagesResult PdfPages::renderFile(const QString& path, double dpi, int maxPages, int maxMilliseconds)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return refused(QStringLiteral("Die Datei des Belegs kann nicht gelesen werden."));
    if (f.size() > MaxBytes)
        return refused(QStringLiteral("Die PDF-Datei ist größer als 20 MB; die Vorschau zeigt sie nicht."));
    return render(f.readAll(), dpi, maxPages, maxMilliseconds);
}

PdfPagesResult PdfPages::render(const QByteArray& bytes, double dpi, int maxPages, int maxMilliseconds)
{
    if (bytes.size() > MaxBytes)
        return refused(QStringLiteral("Die PDF-Datei ist größer als 20 MB; die Vorschau zeigt sie nicht."));
    if (!bytes.startsWith("%PDF-"))
        return refused(QStringLiteral("Die Datei ist keine PDF-Datei."));
#ifdef TELLUMAR_HAVE_POPPLER
    const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + maxMilliseconds;
    // A cut-off file has no end marker; Poppler would repair some of it silently.
    if (bytes.lastIndexOf("%%EOF") < qMax(0, bytes.size() - 1024))
        return refused(kDamaged);
    FaultCounter faults;
    std::unique_ptr<Poppler::Document> doc(Poppler::Document::loadFromData(bytes));
    if (!doc || faults.faults() > 0)
        return refused(kDamaged);
    if (doc->isLocked())
        return refused(QStringLiteral("Die PDF-Datei ist mit einem Kennwort geschützt und kann nicht angezeigt werden."));
    PdfPagesResult r;
    r.pages = doc->numPages();
    if (r.pages <= 0)
        return refused(kDamaged);
    doc->setRenderHint(Poppler::Document::Antialiasing, true);
    doc->setRenderHint(Poppler::Document::TextAntialiasing, true);
    QList<QImage> images;
    int height = 0, width = 0;
    const int gap = 12;
    for (int i = 0; i < r.pages && i < maxPages; ++i) {
        if (QDateTime::currentMSecsSinceEpoch() >= deadline)
            break;
        std::unique_ptr<Poppler::Page> page(doc->page(i));
        if (!page)
            return refused(kDamaged);
        // A page far larger than paper (a hostile size) would take the memory of the program.
        const QSizeF points = page->pageSizeF();
        if (points.width() <= 0 || points.height() <= 0 || points.width() > 5000 || points.height() > 5000)
            return refused(QStringLiteral("Seite %1 der PDF-Datei hat keine zulässige Größe.").arg(i + 1));
        const QImage img = page->renderToImage(dpi, dpi, -1, -1, -1, -1, Poppler::Page::Rotate0, nullptr, nullptr, pastDeadline,
                                               QVariant(deadline));
        if (QDateTime::currentMSecsSinceEpoch() >= deadline)
            break;
        if (img.isNull() || faults.faults() > 0)
            return refused(kDamaged);
        if (height + img.height() > MaxImageHeight && !images.isEmpty())
            break;
        images << img;
        height += img.height() + (images.size() > 1 ? gap : 0);
        width = qMax(width, img.width());
    }
    if (images.isEmpty())
        return refused(QStringLiteral("Die PDF-Datei konnte nicht in der vorgesehenen Zeit gezeichnet werden."));
    QImage all(width, height, QImage::Format_RGB32);
    all.fill(QColor(0xd8, 0xd8, 0xd8));
    QPainter p(&all);
    int y = 0;
    for (const QImage& img : images) {
        p.drawImage((width - img.width()) / 2, y, img);
        y += img.height() + gap;
    }
    p.end();
    r.image = all;
    r.drawn = images.size();
    return r;
#else
    Q_UNUSED(dpi)
    Q_UNUSED(maxPages)
    Q_UNUSED(maxMilliseconds)
    return refused(QStringLiteral("Dieses Programm wurde ohne PDF-Anzeige gebaut."));
#endif
}

} // namespace QOR
