#pragma once
#include <QString>

class QSqlDatabase;

// The client context of the client-management program: the client the case belongs to, its
// case number and year, the program's folders and its client database (SQLite, tables
// "Mandanten" and "PersData"). Number, password and end mark are run-only options "MandantNr",
// "MandantPasswort", "MandatBeendet" of section "Mandant".
class MandantGlobal
{
public:
    unsigned long GetMandantNr() const;
    bool hasPasswort() const;
    bool isMandatBeendet() const;
    // The client's own folder name and the folder of all clients (run-only options "MandantDir"
    // and "MandantenDir" of section "Mandant"; the latter defaults to "Mandanten" in the data
    // folder).
    QString GetMandantDir() const;
    QString GetMandantenDir() const;
    static void setMandantDirs(const QString& mandantDir, const QString& mandantenDir);
    // Records the client (client-management start, tests).
    static void setMandant(unsigned long nr, bool passwort, bool beendet);

    // The context the client-management program handed over.
    void setContext(unsigned long mandantNr, unsigned long fallNr, int fallJahr, const QString& dataFolder);
    unsigned long GetFallNr() const { return m_fallNr; }
    int GetFallJahr() const { return m_fallJahr; }
    // The client-management program's data folder and the clients' case folder below it.
    QString dataFolder() const { return m_dataFolder; }
    QString mandantFolder() const;
    // Path of the client database (its file name, by default "Mandanten.sqlite", in the data
    // folder; "" without a folder).
    QString databasePath() const;
    // The file name the client-management program gave its database ("" the default).
    void setDatabaseFileName(const QString& name);
    // The client database, opened read-only on first use; null when there is none.
    QSqlDatabase* GetDBConnectMandant_Ptr();
    bool hasDataSource() const { return m_db != nullptr; }
    // Drops the context and closes the client database.
    void clear();

private:
    void closeDatabase();
    unsigned long m_fallNr = 0;
    int m_fallJahr = 0;
    QString m_dataFolder;
    QString m_dbFileName;
    QSqlDatabase* m_db = nullptr;
};

// The client context (context 1); -1 drops the context first.
MandantGlobal* GetMandantGlobal(int context);
