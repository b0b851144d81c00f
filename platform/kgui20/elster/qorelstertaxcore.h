#pragma once
#include <QDateTime>
#include <QStringList>

class qorElsterEinspruchData;

// The ELSTER core of the objection: checks the record as the transmission would and writes the
// objection as a PDF.
class qorElsterTaxCore
{
public:
    // True when the record would be accepted; otherwise errors holds one line per fault.
    static bool check(const qorElsterEinspruchData& data, QStringList& errors);
    // check, then writes the preview PDF ("ELSTER-Vorschau" in the writable home) and sets it as
    // the record's preview list; a record that fails the check still gets its preview.
    static bool preview(qorElsterEinspruchData& data, QStringList& errors);
    // Failure switch: while not empty, every preview fails with these lines.
    static void setPreviewFailure(const QStringList& lines);

    // The objection as a PDF: its data, its reasons and, for a transmission, the receipt (ticket,
    // time, test flag). Written whole or not at all.
    struct Receipt
    {
        QString ticket;
        QDateTime time;
        bool test = false;
        bool isEmpty() const { return ticket.isEmpty(); }
    };
    static bool writePDF(const qorElsterEinspruchData& data, const QString& path, const QString& title, const Receipt& receipt);
    // The objection data set as ELSTER XML.
    static QByteArray toXml(const qorElsterEinspruchData& data, const Receipt& receipt);
};
