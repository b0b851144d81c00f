#pragma once
#include <QString>

class GDPDUExportInfo;

// Runs the table writers of the job's kind for each selected year slot and writes "index.xml"
// with the DTD and the field documentation beside it; the index keeps the tables of an earlier
// index in the folder that this run does not describe and whose files are still there. Answers
// the number of table files written; -1 when anything failed (the reasons are in the job's
// m_Errors; an index then describes only files that are whole).
int writeGdpduIndexXml(GDPDUExportInfo* job);

// Writes one accompanying file into the export folder: 0 the DTD, 1 the logbook field
// documentation, 2 the EÜR field documentation. False with a reason when it failed.
bool copyGdpduDocument(const QString& exportFolder, int which, QString* error = nullptr);
