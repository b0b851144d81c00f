#pragma once
#include "kcore20/data/datenbase.h"
#include "kcore20/data/tabliste.h"
#include <memory>

// The ELSTER batch: returns placed for a later joint transmission, kept as "stapel.json" in
// the ELSTER outbox. A damaged batch file is refused whole (no table) and never overwritten.
class qorElsterStapelData
{
public:
    qorElsterStapelData();
    // The batch's rows (fields "stp_Datei", "stp_Besitzer", "stp_Zeitpunkt"); null without a
    // batch file or for a damaged one.
    TabListe* getTableDataPtr() { return m_table.get(); }
    // A batch file exists but cannot be read as a batch.
    bool isDamaged() const { return m_damaged; }
    // Adds a row and writes the file whole; false when it could not be written. A damaged batch
    // file is first kept aside under a name of its own (the user is told which), and the batch
    // begins anew; when it cannot be kept aside nothing is written.
    bool addEntry(const QString& caseFile, int owner);
    // The name a damaged batch file was kept aside under; empty before.
    QString keptAside() const { return m_keptAside; }
    // Program modes whose returns the backstage puts on the batch.
    static bool isBackstageBatchingSupported(unsigned long modi);
    static QString fileName();

private:
    DatenBase m_root;
    std::unique_ptr<TabListe> m_table;
    bool m_damaged = false;
    QString m_keptAside;
};
