#include "kgui20/bookings/receiptreader.h"
#include "kgui20/bookings/pdfpages.h"
#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QRegularExpression>
#include <QRunnable>
#include <QThreadPool>
#include <QTimer>
#include <QStringList>
#include <memory>
#ifdef TELLUMAR_HAVE_POPPLER
#include <poppler-qt5.h>
#endif

namespace QOR {

namespace {
const QRegularExpression& dateRx()
{
    static const QRegularExpression rx(QStringLiteral("(?<!\\d)(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4}|\\d{2})(?!\\d)"));
    return rx;
}

// German amounts: 1.234,56 or 1234,56, with an optional minus.
const QRegularExpression& amountRx()
{
    static const QRegularExpression rx(QStringLiteral("(?<![\\d.,])(-?)(\\d{1,3}(?:\\.\\d{3})+|\\d+),(\\d{2})(?![\\d,])"));
    return rx;
}

QDate firstDate(const QString& line)
{
    QRegularExpressionMatchIterator it = dateRx().globalMatch(line);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        int year = m.captured(3).toInt();
        if (m.captured(3).size() == 2)
            year += 2000;
        const QDate d(year, m.captured(2).toInt(), m.captured(1).toInt());
        if (d.isValid())
            return d;
    }
    return QDate();
}

// The last amount of the line (a total line reads "Gesamtbetrag ... 119,00 €").
bool lastAmount(const QString& line, qint64& cents)
{
    QRegularExpressionMatchIterator it = amountRx().globalMatch(line);
    bool found = false;
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        QString whole = m.captured(2);
        whole.remove(QLatin1Char('.'));
        bool ok = false;
        const qint64 euros = whole.toLongLong(&ok);
        if (!ok || euros > 999999999LL)
            continue;
        cents = euros * 100 + m.captured(3).toInt();
        if (!m.captured(1).isEmpty())
            cents = -cents;
        found = true;
    }
    return found;
}

bool containsAny(const QString& folded, std::initializer_list<const char*> words)
{
    for (const char* w : words)
        if (folded.contains(QLatin1String(w)))
            return true;
    return false;
}
} // namespace

ReceiptReading ReceiptReader::readText(const QString& text)
{
    ReceiptReading r;
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("[\\r\\n]+")), Qt::SkipEmptyParts);
    // The invoice date: on the line that names it (or the one below, in tables), else the first date.
    for (int i = 0; i < lines.size() && !r.date.isValid(); ++i) {
        const QString folded = lines.at(i).toCaseFolded();
        if (containsAny(folded, {"rechnungsdatum", "belegdatum", "quittungsdatum", "datum der rechnung"})) {
            r.date = firstDate(lines.at(i));
            if (!r.date.isValid() && i + 1 < lines.size())
                r.date = firstDate(lines.at(i + 1));
        }
    }
    for (int i = 0; i < lines.size() && !r.date.isValid(); ++i)
        r.date = firstDate(lines.at(i));

    // The total: the last line that names the gross total; a plain "Summe" or "Gesamt" only
    // when none does. Net sums, subtotals and tax lines are no totals.
    int strongLine = -1, weakLine = -1;
    qint64 strong = 0, weak = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QString folded = lines.at(i).toCaseFolded();
        if (containsAny(folded, {"netto", "zwischensumme", "zwischen-summe", "subtotal"}))
            continue;
        const bool isStrong = containsAny(folded, {"gesamtbetrag", "rechnungsbetrag", "endbetrag", "zahlbetrag", "zu zahlen",
                                                   "bruttobetrag", "gesamtsumme", "summe brutto", "gesamt brutto", "total"});
        const bool isWeak = !isStrong && containsAny(folded, {"summe", "gesamt", "betrag"})
                            && !containsAny(folded, {"mwst", "ust", "umsatzsteuer", "mehrwertsteuer"});
        if (!isStrong && !isWeak)
            continue;
        qint64 cents = 0;
        if (!lastAmount(lines.at(i), cents) && !(i + 1 < lines.size() && lastAmount(lines.at(i + 1), cents)))
            continue;
        if (isStrong) {
            strongLine = i;
            strong = cents;
        } else {
            weakLine = i;
            weak = cents;
        }
    }
    if (strongLine >= 0 || weakLine >= 0) {
        r.hasAmount = true;
        r.cents = strongLine >= 0 ? strong : weak;
    }
    return r;
}

ReceiptReading ReceiptReader::readPdf(const QByteArray& bytes)
{
#ifdef TELLUMAR_HAVE_POPPLER
    if (!bytes.startsWith("%PDF") || bytes.size() > PdfPages::MaxBytes)
        return ReceiptReading();
    std::unique_ptr<Poppler::Document> doc(Poppler::Document::loadFromData(bytes));
    if (!doc || doc->isLocked())
        return ReceiptReading();
    QString text;
    // The first pages hold date and total; a long document is not read to its end.
    for (int i = 0; i < doc->numPages() && i < 10; ++i) {
        std::unique_ptr<Poppler::Page> page(doc->page(i));
        if (page)
            text += page->text(QRectF()) + QLatin1Char('\n');
    }
    return readText(text);
#else
    Q_UNUSED(bytes)
    return ReceiptReading();
#endif
}

QString ReceiptReader::pdfFault(const QByteArray& bytes)
{
    if (bytes.size() > PdfPages::MaxBytes)
        return QStringLiteral("Die PDF-Datei ist größer als 20 MB.");
    const QString damaged = QStringLiteral("Die PDF-Datei ist beschädigt oder unvollständig.");
    if (!bytes.startsWith("%PDF-") || bytes.lastIndexOf("%%EOF") < qMax(0, bytes.size() - 1024))
        return damaged;
#ifdef TELLUMAR_HAVE_POPPLER
    PdfPages::FaultCounter faults;
    std::unique_ptr<Poppler::Document> doc(Poppler::Document::loadFromData(bytes));
    if (!doc || faults.faults() > 0)
        return damaged;
    if (doc->isLocked())
        return QStringLiteral("Die PDF-Datei ist mit einem Kennwort geschützt.");
    if (doc->numPages() <= 0)
        return damaged;
    for (int i = 0; i < doc->numPages() && i < PdfPages::MaxPages; ++i)
        if (!std::unique_ptr<Poppler::Page>(doc->page(i)) || faults.faults() > 0)
            return damaged;
#endif
    return QString();
}

ReceiptReader::Checked ReceiptReader::checkAndReadPdf(const QByteArray& bytes, int maxMilliseconds)
{
    struct Shared
    {
        Checked result;
        QAtomicInt done;
    };
    auto shared = std::make_shared<Shared>();
    QEventLoop loop;
    QPointer<QEventLoop> waiting(&loop);
    QThreadPool::globalInstance()->start(QRunnable::create([shared, bytes, waiting] {
        Checked c;
        c.error = pdfFault(bytes);
        if (c.error.isEmpty())
            c.reading = readPdf(bytes);
        shared->result = c;
        shared->done.storeRelease(1);
        QMetaObject::invokeMethod(qApp, [waiting] {
            if (waiting)
                waiting->quit();
        }, Qt::QueuedConnection);
    }));
    QTimer::singleShot(maxMilliseconds, &loop, &QEventLoop::quit);
    if (!shared->done.loadAcquire())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!shared->done.loadAcquire()) {
        // The worker keeps its own copy and ends on its own; its result is no longer wanted.
        Checked late;
        late.timedOut = true;
        return late;
    }
    return shared->result;
}

bool ReceiptReader::canReadPdf()
{
#ifdef TELLUMAR_HAVE_POPPLER
    return true;
#else
    return false;
#endif
}

} // namespace QOR
