#pragma once
#include <QString>
#include <QStringList>

class GDPDUExportInfo;
class QProgressBar;
class rsDomDocumentExportTree;

// Writes the selected logbook tables of the slot's year and describes them in the index;
// answers the number of files written.
int exportGdpduFabu(GDPDUExportInfo* job, int yearSlot, QProgressBar* progress, rsDomDocumentExportTree* tree);

// The table builders; each answers 1 with rows, 0 without, -1 when the logbook could not be read.
int buildFabuFahrtenTable(QString& header, QString& types, QString& rows, int year, QString* error = nullptr);
int buildFabuFahrerTable(QString& header, QString& types, QString& rows, QString* error = nullptr);
int buildFabuFahrzeugeTable(QString& header, QString& types, QString& rows, QString* error = nullptr);
int buildFabuGeschaeftspartnerTable(QString& header, QString& types, QString& rows, QString* error = nullptr);
int buildFabuKostenartenTable(QString& header, QString& types, QString& rows, QString* error = nullptr);
int buildFabuKostenTable(QString& header, QString& types, QString& rows, int year, QString* error = nullptr);
int buildFabuOrteTable(QString& header, QString& types, QString& rows, QString* error = nullptr);
int buildFabuRoutenTable(QString& header, QString& types, QString& rows, QString* error = nullptr);
int buildFabuTankenTable(QString& header, QString& types, QString& rows, int year, QString* error = nullptr);
int buildFabuZweckeTable(QString& header, QString& types, QString& rows, QString* error = nullptr);

// Appends the years of the trips (newest first) that the list does not hold yet; answers how many.
int listGdpduFabuYears(QStringList& years);
