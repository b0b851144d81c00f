#pragma once
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The client database of the client-management program ("Mandanten.sqlite" in its data
// folder): tables Mandanten, PersData, FallAngaben and the field map MandantenFelder, in the
// layout the tax program reads. The folder is the user's alone (700), the file too (600).
// Every value travels as a bound parameter; column names come only from the lists below.
class MvStore
{
public:
    struct Column
    {
        const char* name;
        const char* label;
    };
    // The client's master data (table PersData), in the order the form shows them.
    static const QList<Column>& clientColumns();
    // The processing dates (FallAngaben, stored as yyyy-MM-dd) and the text columns of a case.
    static const QList<Column>& dateColumns();
    static const QList<Column>& caseTextColumns();

    struct Case
    {
        int mandantNr = 0;
        int fallNr = 0;
        QString bezeichnung;
        int jahr = 2019;
        QString datei;
        QString gespeichert;
        QMap<QString, QString> values; // date and text columns
    };

    MvStore();
    ~MvStore();
    MvStore(const MvStore&) = delete;
    MvStore& operator=(const MvStore&) = delete;

    // The folder of the program's data (below the user's data folder; made 700).
    static QString defaultFolder();
    // Opens the database in folder, made on first use; a database that is damaged or not of
    // this layout is refused whole: false with the German reason in error(), nothing changed.
    bool open(const QString& folder);
    bool isOpen() const { return m_db.isOpen(); }
    QString error() const { return m_error; }
    QString databasePath() const { return m_path; }
    QString folder() const { return m_folder; }

    // Client number and display name of every client, by number.
    QList<QPair<int, QString>> clients();
    QMap<QString, QString> client(int mandantNr);
    // Stores the client (a new one when mandantNr is 0); the client's number, 0 on failure. With
    // loaded (the values as they were read for the form) only the fields changed since are
    // written, and a field another program changed meanwhile refuses the save (error() names it).
    int saveClient(int mandantNr, const QMap<QString, QString>& values, const QMap<QString, QString>* loaded = nullptr);

    QList<Case> cases(int mandantNr);
    bool caseOf(int mandantNr, int fallNr, Case* out);
    // A new case of the client; its number (0 on failure). Its file lies in the client's folder.
    int addCase(int mandantNr, const QString& bezeichnung, int jahr);
    bool saveCaseValues(int mandantNr, int fallNr, const QMap<QString, QString>& values);
    // The tax program saved the case: the moment is recorded.
    bool markSaved(int mandantNr, int fallNr, const QString& when);

    // Checks a text against a column's kind: "" when it fits, else the German reason.
    static QString checkValue(const QString& column, const QString& value);

private:
    bool fail(const QString& why);
    bool createSchema();
    bool checkSchema();
    QString caseFilePath(int mandantNr, int fallNr) const;
    QSqlDatabase m_db;
    QString m_connection;
    QString m_folder;
    QString m_path;
    QString m_error;
};
