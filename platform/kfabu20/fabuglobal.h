#pragma once
#include "kcore20/database/sqlitefile.h"
#include "kfabu20/fabuformmirror.h"
#include <QByteArray>
#include <QString>

// The logbook part of a case: its own database of trips, drivers, vehicles and costs.
class FabuGlobal
{
public:
    FabuGlobal();
    ~FabuGlobal();

    // Opens the logbook database file, creating its tables when missing.
    bool open(const QString& path, QString* error = nullptr);
    // Opens the logbook of the case of slot in its working file: from the copy its case file
    // carried (stored), else an empty logbook. The case file takes it back when it is saved.
    bool openForCase(int slot, const QByteArray* stored, QString* error = nullptr);
    bool isOpen() const { return m_file.isOpen(); }
    // Closes the logbook; the working file of a case's logbook goes with it.
    void close();
    // The logbook as the case file keeps it: the open database, else the copy kept while it was
    // not opened; empty when there is none.
    bool content(QByteArray* out, QString* error);
    void keepStored(const QByteArray& stored) { m_stored = stored; }
    bool isModified() { return isOpen() && m_file.changeCount() != m_baseline; }
    void setUnmodified() { m_baseline = m_file.changeCount(); }
    // The database, with the case's entries on the logbook's form pages written to it first.
    QSqlDatabase* GetDBConnectFabu_Ptr();
    // Brings the form pages' instances of the case and the logbook's rows together (see
    // FabuFormMirror); false with a reason when the logbook refused an entry.
    bool syncForms(QString* error = nullptr);
    // Empties the open logbook: every trip, driver, vehicle and cost goes.
    void Clear();
    // Recurring costs (table fabuRegelmaessigeKosten) due by the program clock: kind 1 counts the
    // due ones that ask for a reminder; any other kind books every due period into fabuKosten and
    // moves the due date on; answers the number counted or booked.
    int regelmaessigBuchen(int kind, int flag);
    // The form of the logbook the next printout shows (-1: the one the print dialog chooses).
    void SetFormular(int formular) { m_formular = formular; }
    int getFormular() const { return m_formular; }

    // Parser values of the logbook: "ANZAHL" vehicles, "FAHRER" drivers not deleted, "FAHRTEN"
    // trips (kind 1). Another name, or a logbook that is not open, gives "" with kind 0 and false.
    bool fabuParser(const QString& name, bool fromMacro, QString& result, int* kind) const;

    // The logbook of the active case (not owned), null when none is open; one set from outside
    // comes first.
    static FabuGlobal* active();
    static void setActive(FabuGlobal* fabu);
    // The logbook object of a case slot (null when it has none) and its release.
    static FabuGlobal* forCase(int slot);
    static void releaseForCase(int slot);

private:
    int m_formular = 0;
    SqliteFile m_file;
    QString m_working;
    QByteArray m_stored;
    qint64 m_baseline = 0;
    int m_slot = -1;
    FabuFormMirror m_mirror;
    quint64 m_caseStamp = 0;    // the case's change stamp at the last sync (0: not yet synced)
    qint64 m_storeCount = -1;   // the logbook's change count then
    bool m_syncing = false;
};
