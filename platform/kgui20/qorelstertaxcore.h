#pragma once
#include <QStringList>

class qorElsterEinspruchData;

// The ELSTER core of the objection: checks the record as the transmission would.
class qorElsterTaxCore
{
public:
    // True when the record would be accepted; otherwise errors holds one line per fault.
    static bool preview(const qorElsterEinspruchData& data, QStringList& errors);
    // Failure switch: while not empty, every preview fails with these lines.
    static void setPreviewFailure(const QStringList& lines);
};
