#pragma once
#include "kcore20/database/sqlitefile.h"
#include <QString>

// The logbook part of a case: its own database of trips, drivers, vehicles and costs.
class FabuGlobal
{
public:
    FabuGlobal();
    ~FabuGlobal();

    // Opens the logbook database file, creating its tables when missing.
    bool open(const QString& path, QString* error = nullptr);
    bool isOpen() const { return m_file.isOpen(); }
    QSqlDatabase* GetDBConnectFabu_Ptr() { return m_file.db(); }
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

    // The logbook of the active case (not owned), null when none is open.
    static FabuGlobal* active();
    static void setActive(FabuGlobal* fabu);

private:
    int m_formular = 0;
    SqliteFile m_file;
};
