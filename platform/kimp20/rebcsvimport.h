#pragma once
#include <QString>

class QSqlDatabase;

// CSV import into the invoice book of the active case's accounts module: kind 0 the customers
// (rebKunden), kind 1 the articles (rebArtikel); formats in docs/booking-import-formats.md. The
// file is asked for through the interaction seam; a file with any unreadable record is refused
// whole with a German message and nothing is written. Records with a number already there
// replace it. Answers the records written, -1 when cancelled or refused.
int rs_RebCsvimport(int kind);
// The import of one file into db; -1 with error set when refused.
int rs_RebCsvimportFile(QSqlDatabase& db, int kind, const QString& path, QString& error);
