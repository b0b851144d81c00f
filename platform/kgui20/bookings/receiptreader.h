#pragma once
#include <QByteArray>
#include <QDate>
#include <QString>

namespace QOR {

// What the program reads from a receipt's document: the invoice date and the total. Only PDF
// files with a text layer are read; images and scanned PDFs give nothing.
struct ReceiptReading
{
    QDate date;
    bool hasAmount = false;
    qint64 cents = 0;
    bool isEmpty() const { return !date.isValid() && !hasAmount; }
};

class ReceiptReader
{
public:
    // The reading of a PDF's bytes; empty for anything else or when nothing is found.
    static ReceiptReading readPdf(const QByteArray& bytes);
    // The reading of a receipt's plain text (one line per text line).
    static ReceiptReading readText(const QString& text);
    static bool canReadPdf();

    // The check and the reading of a PDF receipt, done in a worker thread while the window goes on;
    // error (German) when Poppler cannot read the file (damaged, cut off, locked, no pages) or it
    // is too large. Past maxMilliseconds the reading is given up (error empty, nothing read).
    struct Checked
    {
        QString error;
        ReceiptReading reading;
        bool timedOut = false;
    };
    static Checked checkAndReadPdf(const QByteArray& bytes, int maxMilliseconds = 10000);
    // Only the check, in the calling thread (no reading of text).
    static QString pdfFault(const QByteArray& bytes);
};

} // namespace QOR
