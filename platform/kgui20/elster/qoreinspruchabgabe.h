#pragma once
#include "kgui20/elster/qorelstereinspruchdata.h"
#include "qorservices512/besitzer.h"
#include "kcore20/text/zdate.h"
#include <QList>
#include <QString>

// The filing record of a sent objection in the active case: its PDFs go into the case's
// document store (document type 9) and, when at least one was stored, the record (process 7,
// status 2) into the case's filings. The ELSTER and dispatch front ends write it for their
// transmission; the objection step for print and e-mail.
namespace qorEinspruchAbgabe {
struct Angaben
{
    QString description;
    QorServices::BesitzerType owner = QorServices::BesitzerStpfl;
    QString vezavenummer;
    QString personName;
    zDate bescheiddatum;
};
// Answers the number of PDFs stored (0: no record was written).
int speichern(const Angaben& angaben, const QList<qorElsterPDFPrintItem>& pdfs);
// What a transmission of the objection record stores under the description.
int speichern(const qorElsterEinspruchData& data, const QString& description);
} // namespace qorEinspruchAbgabe
