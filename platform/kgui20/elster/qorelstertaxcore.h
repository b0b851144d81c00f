#pragma once
#include <QDateTime>
#include <QStringList>

class qorElsterEinspruchData;
class qorElsterJahresvezaveData;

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
    // The annual return's preview: the owner's data set as a PDF in the writable home
    // ("ELSTER-Vorschau"), set as the data's preview list and handed to its handler, which removes
    // it when it finishes. False (errors filled) when the return holds no input or the PDF could
    // not be written.
    static bool preview(qorElsterJahresvezaveData& data, QStringList& errors);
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
