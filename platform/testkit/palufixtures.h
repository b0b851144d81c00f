#pragma once
#include "kcore20/elster/erklaerungsdatensatz.h"
#include "kimp20/palu.h"
#include <QByteArray>
#include <QList>
#include <QString>

// Fixture builders of the partner-import tests: the source document the read service reads and
// the decrypted content of an ElsterFormular export file.
namespace testkit {

// A one-page PDF with a text form field per field (key, stored value, type) and the header in
// the fields "Kopf.VZ", "Kopf.StNr", "Kopf.Typ"; texts beyond ASCII as UTF-16 with byte-order mark.
QByteArray paluFormPdf(const QorImport::PaluImportHeader& header, const QList<QorImport::ElsterFeld>& fields);

// The decrypted content of an ElsterFormular export: the markers, the creation time and the data
// set inside an "Elster" root.
QByteArray elfoExportXml(const ElsterAPI::Erklaerungsdatensatz& data, const QString& erstellzeit);

} // namespace testkit
