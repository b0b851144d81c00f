#pragma once
#include <QString>
#include <QList>
#include <QStringList>

class GDPDUExportInfo;
struct GdpduQueryTable;
class QProgressBar;
class rsDomDocumentExportTree;

// Writes the selected tables of the EÜR books and describes them in the index; answers the
// number of files written.
int exportGdpduEur(GDPDUExportInfo* job, int yearSlot, QProgressBar* progress, rsDomDocumentExportTree* tree);

// The tables read by a query: 1 Kontenplan, 2 Buchungsliste, 4 Sachkonten (else no query);
// fills header and types.
GdpduQueryTable eurQueryTable(int position, QString& header, QString& types);

int buildEurKontenplanTable(QString& header, QString& types, QString& body, int yearSlot, QString* error = nullptr);
int buildEurBuchungslisteTable(QString& header, QString& types, QString& body, int yearSlot, QString* error = nullptr);
int buildEurSachkontenTable(QString& header, QString& types, QString& body, int yearSlot, QString* error = nullptr);
// Answers the balance list's row count, -1 when it could not be computed.
int buildEurSuSalisteTable(QString& header, QString& types, QString& body);
// The one Firmenstammblatt row.
void buildEurFirmenstammblatt(QString& header, QString& types, QString& body);
// The VAT statement; false when the books hold none (error stays empty) or when its turnovers
// cannot be read (error says why).
bool buildEurUmsatzvezaveTable(QString& header, QString& types, QString& body, int yearSlot, QString* error = nullptr);

// The rows each EÜR table holds, in table order (the first step of the wizard shows them); -1 for
// a table whose rows cannot be counted.
QList<int> eurTableRowCounts();

// The accounts year of the active case as the only year; answers 1.
int listGdpduEurYears(QStringList& years);
