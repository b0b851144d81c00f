#pragma once
#include "kcore20/data/datenbase.h"
#include "kcore20/data/tabliste.h"
#include <memory>

// The ELSTER batch: returns placed for a later joint transmission, kept as "stapel.json" in
// the ELSTER outbox. A damaged batch file is refused whole (no table).
class qorElsterStapelData
{
public:
    qorElsterStapelData();
    // The batch's rows (fields "stp_Datei", "stp_Besitzer", "stp_Zeitpunkt"); null without a
    // batch file or for a damaged one.
    TabListe* getTableDataPtr() { return m_table.get(); }
    // Adds a row and writes the file whole; false when it could not be written.
    bool addEntry(const QString& caseFile, int owner);
    // Program modes whose returns the backstage puts on the batch.
    static bool isBackstageBatchingSupported(unsigned long modi);
    static QString fileName();

private:
    DatenBase m_root;
    std::unique_ptr<TabListe> m_table;
};
