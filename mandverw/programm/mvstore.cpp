/*
 * Keeps the clients, their cases and the field map for the tax program in one SQLite file inside a
 * folder opened to its owner only. open has to succeed first: it creates or checks the file and
 * leaves no connection behind when it fails. The column lists are the common base: they build the
 * tables, decide whether an existing database is accepted, select what is read, and limit which
 * names may enter an UPDATE. Values are checked before a transaction starts, and a save either
 * goes through completely or is rolled back. Failed saves return 0 or false, with the reason in
 * m_error for saveClient, addCase and saveCaseValues.
 */
#include "mvstore.h"
#include "QorSdkCore/wholefilewriter.h"
#include "qorplatformapi512/folders.h"
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <sys/stat.h>

namespace {
const QString FileName = QStringLiteral("Mandanten.sqlite");

// The map rows the tax program reads: which case field takes which client column.
struct MapRow
{
    const char* dlgname;
    const char* variante;
    const char* dlgfeldname;
    // Has to be a column of PersData, that is, a name from clientColumns.
    const char* dbfeldname;
    const char* bezeichnung;
    // "DATE_TYPE" marks a date; for the other rows it is empty.
    const char* typ;
};
// These rows are written once, by createSchema. A change here reaches new databases only; existing
// ones keep the rows they have.
const MapRow DefaultMap[] = {
    {"Aa0001_", "0", "aa1_Mandantennummer", "Nummer", "Mandantennummer", ""},
    {"Aa0001_", "0", "aa1_Anrede", "Anrede", "Anrede", ""},
    {"Aa0001_", "0", "aa1_Titel", "Titel", "Titel", ""},
    {"Aa0001_", "0", "aa1_Vorname", "Vorname", "Vorname", ""},
    {"Aa0001_", "0", "aa1_Name", "Nachname", "Name", ""},
    {"Aa0001_", "0", "aa1_Geburtsdatum", "Geburtsdatum", "Geburtsdatum", "DATE_TYPE"},
    {"Aa0001_", "0", "aa1_Strasse_Zusammengesetzt", "Strasse", "Straße und Hausnummer", ""},
    {"Aa0001_", "0", "aa1_Postleitzahl", "Postleitzahl", "Postleitzahl", ""},
    {"Aa0001_", "0", "aa1_Wohnort", "Wohnort", "Wohnort", ""},
    {"Aa0001_", "0", "aa1_Telefon", "Telefon", "Telefon", ""},
    {"Aa0001_", "0", "aa1_eMail", "eMail", "E-Mail", ""},
    {"Aa0001_", "0", "aa1_IdentifikationsnummerString", "IdNr", "Steuer-Identifikationsnummer", ""},
    {"Aa0020_", "4176", "ad20_IBAN_Eingabe", "IBAN", "IBAN", ""},
    {"Aa0020_", "4176", "ad20_BIC", "BIC", "BIC", ""},
    {"Aa0020_", "4176", "ad20_KreditInstitut", "Kreditinstitut", "Geldinstitut", ""},
    {"Aa0020_", "4176", "ad20_anderePerson", "Kontoinhaber", "Kontoinhaber", ""},
    {"Aa0030_", "4121", "ad31_StNr", "VezavenummerMG", "Steuernummer", ""},
};

// The names are plain ASCII and go into SQL as they are; the labels hold umlauts and have to be
// read as UTF-8 instead.
QStringList names(const QList<MvStore::Column>& columns)
{
    QStringList n;
    for (const MvStore::Column& c : columns)
        n << QLatin1String(c.name);
    return n;
}

const QStringList& mandantenColumns()
{
    static const QStringList c{QStringLiteral("MandantNr"), QStringLiteral("Nummer"), QStringLiteral("Angelegt")};
    return c;
}
// The columns PersData has besides those of clientColumns.
const QStringList& persExtraColumns()
{
    static const QStringList c{QStringLiteral("MandantNr"), QStringLiteral("Dir")};
    return c;
}
// The fixed columns of FallAngaben; dates and texts come from dateColumns and caseTextColumns.
const QStringList& caseKeyColumns()
{
    static const QStringList c{QStringLiteral("MandantNr"), QStringLiteral("FallNr"), QStringLiteral("Bezeichnung"),
                               QStringLiteral("Jahr"), QStringLiteral("Datei"), QStringLiteral("Gespeichert")};
    return c;
}
const QStringList& mapColumns()
{
    static const QStringList c{QStringLiteral("PRODUKTJAHR_AB"), QStringLiteral("PRODUKTJAHR_BIS"), QStringLiteral("dlgname"),
                               QStringLiteral("variante"), QStringLiteral("dlgfeldname"), QStringLiteral("dbfeldname"),
                               QStringLiteral("bezeichnung"), QStringLiteral("typ")};
    return c;
}

// Builds the column part of a CREATE TABLE: "Nummer" and "Anrede" become "Nummer TEXT, Anrede
// TEXT".
QString textColumns(const QStringList& columns)
{
    QStringList parts;
    for (const QString& c : columns)
        parts << c + QStringLiteral(" TEXT");
    return parts.join(QStringLiteral(", "));
}
} // namespace

// The fields of a client with their German labels. A name added here is created in new databases
// only, and checkSchema then refuses a database made without it, so an addition also needs a step
// that extends existing tables. The names are put into SQL unquoted and have to stay plain
// identifiers.
const QList<MvStore::Column>& MvStore::clientColumns()
{
    static const QList<Column> c{{"Nummer", "Mandantennummer"},
                                 {"Anrede", "Anrede"},
                                 {"Titel", "Titel"},
                                 {"Vorname", "Vorname"},
                                 {"Nachname", "Nachname"},
                                 {"Geburtsdatum", "Geburtsdatum"},
                                 {"Strasse", "Straße und Hausnummer"},
                                 {"Postleitzahl", "Postleitzahl"},
                                 {"Wohnort", "Wohnort"},
                                 {"Telefon", "Telefon"},
                                 {"eMail", "E-Mail"},
                                 {"mv1_kontaktuebernahme", "Telefon und E-Mail in den Fall übernehmen"},
                                 {"IdNr", "Steuer-Identifikationsnummer"},
                                 {"VezavenummerMG", "Steuernummer"},
                                 {"IBAN", "IBAN"},
                                 {"BIC", "BIC"},
                                 {"Kreditinstitut", "Geldinstitut"},
                                 {"Kontoinhaber", "Kontoinhaber (falls nicht der Mandant)"}};
    return c;
}

// Each name has to begin with "Datum": checkValue and saveCaseValues recognise a date by that
// prefix, and a field named otherwise would be stored as unchecked text.
const QList<MvStore::Column>& MvStore::dateColumns()
{
    static const QList<Column> c{{"DatumUnterlagen", "Unterlagen erhalten"},
                                 {"DatumFrist", "Abgabefrist"},
                                 {"DatumErstellt", "Erklärung erstellt"},
                                 {"DatumErklaerungAnMandant", "Erklärung an Mandant"},
                                 {"DatumEingereicht", "Beim Finanzamt eingereicht"},
                                 {"DatumBescheidErhalten", "Bescheid erhalten"},
                                 {"DatumBescheid", "Datum des Bescheids"},
                                 {"DatumFristablauf", "Ablauf der Einspruchsfrist"},
                                 {"DatumBescheidGeprueft", "Bescheid geprüft"},
                                 {"DatumEinspruchEingelegt", "Einspruch eingelegt"},
                                 {"DatumFolgebescheid", "Folgebescheid erhalten"},
                                 {"DatumFolgeeinspruch", "Folgeeinspruch eingelegt"},
                                 {"DatumFallAbgeschlossen", "Fall abgeschlossen"}};
    return c;
}

// Free texts of a case, stored trimmed. None may begin with "Datum", or it would be checked and
// converted as a date.
const QList<MvStore::Column>& MvStore::caseTextColumns()
{
    static const QList<Column> c{{"BearbeiterkuerzelErstellt", "Kürzel: Erklärung erstellt"},
                                 {"BearbeiterkuerzelGeprueft", "Kürzel: Bescheid geprüft"},
                                 {"BearbeiterkuerzelEinspruchEingelegt", "Kürzel: Einspruch eingelegt"},
                                 {"Notizen", "Notizen"}};
    return c;
}

// Qt keeps connections by name for the whole process, so a random name keeps two stores from
// replacing each other's connection.
MvStore::MvStore() : m_connection(QStringLiteral("mvstore-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

MvStore::~MvStore()
{
    if (m_db.isValid()) {
        // The order is needed: Qt wants no QSqlDatabase object to refer to the connection when it
        // is removed, so the member is emptied first.
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

QString MvStore::defaultFolder() { return QDir(QorPlatformApi::Folders::dataFolder()).filePath(QStringLiteral("Mandanten")); }

// Records the reason and takes the connection down, so that a later open can register the same
// name again. Before addDatabase has run there is only the message to set. Callers that add the
// database's error text build it before the call, while the connection still exists.
bool MvStore::fail(const QString& why)
{
    m_error = why;
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
    }
    return false;
}

// Checks the folder, then the file, then the content, and changes nothing in an existing database
// that fails the checks. Only a database without any table gets the schema.
bool MvStore::open(const QString& folder)
{
    m_error.clear();
    m_folder = folder;
    const QFileInfo dir(folder);
    // A symbolic link is refused even if it leads to a folder, so the data lies where the path
    // says.
    if (dir.exists() && (!dir.isDir() || dir.isSymLink()))
        return fail(QStringLiteral("Der Ordner der Mandantenverwaltung „%1“ ist kein Ordner.").arg(folder));
    if (!dir.exists() && !QDir().mkpath(folder))
        return fail(QStringLiteral("Der Ordner der Mandantenverwaltung „%1“ kann nicht angelegt werden.").arg(folder));
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    m_path = QDir(folder).filePath(FileName);
    const QFileInfo file(m_path);
    if (file.exists() && (!file.isFile() || file.isSymLink()))
        return fail(QStringLiteral("Die Mandantendatenbank „%1“ ist keine Datei.").arg(m_path));
    const bool fresh = !file.exists();
    if (fresh) {
        // Made empty with mode 600 before SQLite writes the first byte of client data.
        QString why;
        if (!QOR::WholeFileWriter::writeAll(m_path, QByteArray(), &why, QOR::WholeFileWriter::Access::Private))
            return fail(QStringLiteral("Die Mandantendatenbank „%1“ kann nicht angelegt werden: %2").arg(m_path, why));
    }
    ::chmod(QFile::encodeName(m_path).constData(), 0600);
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_db.setDatabaseName(m_path);
    if (!m_db.open())
        return fail(QStringLiteral("Die Mandantendatenbank „%1“ kann nicht geöffnet werden: %2").arg(m_path, m_db.lastError().text()));
    // SQLite reads the file only when a statement needs it, so opening succeeds even for a file
    // that is no database; this check is the first to notice. A sound file gives the single row
    // "ok".
    QSqlQuery check(m_db);
    if (!check.exec(QStringLiteral("PRAGMA integrity_check")) || !check.next() || check.value(0).toString() != QLatin1String("ok"))
        return fail(QStringLiteral("Die Mandantendatenbank „%1“ ist beschädigt und wurde nicht geöffnet. Es wurde nichts "
                                   "verändert.")
                        .arg(m_path));
    // Ends the read, so that the statement holds no lock when the schema is written.
    check.finish();
    QSqlQuery tables(m_db);
    // An empty file counts as an empty database, so a first start that broke off before the schema
    // was committed is completed here. If the count itself fails, empty stays false and
    // checkSchema decides.
    const bool empty = tables.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")) && tables.next() && tables.value(0).toInt() == 0;
    tables.finish();
    if (empty) {
        if (!createSchema())
            return fail(QStringLiteral("Die Mandantendatenbank „%1“ kann nicht angelegt werden: %2").arg(m_path, m_db.lastError().text()));
    } else if (!checkSchema()) {
        return fail(QStringLiteral("Die Mandantendatenbank „%1“ ist beschädigt oder hat nicht den Aufbau der "
                                   "Mandantenverwaltung und wurde nicht geöffnet. Es wurde nichts verändert.")
                        .arg(m_path));
    }
    return true;
}

// Creates the tables and the map rows in one transaction. If a statement fails, the rollback
// leaves the file without tables, and the next open tries again.
bool MvStore::createSchema()
{
    QSqlQuery q(m_db);
    if (!m_db.transaction())
        return false;
    // The column order of MandantenFelder matters, since the INSERT below names no columns.
    const QStringList statements{
        QStringLiteral("CREATE TABLE Mandanten (MandantNr INTEGER PRIMARY KEY, Nummer TEXT, Angelegt TEXT)"),
        QStringLiteral("CREATE TABLE PersData (MandantNr INTEGER PRIMARY KEY, Dir TEXT, %1)").arg(textColumns(names(clientColumns()))),
        QStringLiteral("CREATE TABLE FallAngaben (MandantNr INTEGER NOT NULL, FallNr INTEGER NOT NULL, Bezeichnung TEXT, "
                       "Jahr INTEGER, Datei TEXT, Gespeichert TEXT, %1, %2, PRIMARY KEY (MandantNr, FallNr))")
            .arg(textColumns(names(dateColumns())), textColumns(names(caseTextColumns()))),
        QStringLiteral("CREATE TABLE MandantenFelder (PRODUKTJAHR_AB INTEGER, PRODUKTJAHR_BIS INTEGER, dlgname TEXT, "
                       "variante TEXT, dlgfeldname TEXT, dbfeldname TEXT, bezeichnung TEXT, typ TEXT)")};
    for (const QString& s : statements)
        if (!q.exec(s)) {
            m_db.rollback();
            return false;
        }
    // Both year columns get 0, and the six placeholders take the fields of a MapRow in their
    // order. The statement is prepared once; after each exec, binding starts again at the first
    // placeholder.
    q.prepare(QStringLiteral("INSERT INTO MandantenFelder VALUES (0, 0, ?, ?, ?, ?, ?, ?)"));
    for (const MapRow& r : DefaultMap) {
        for (const char* v : {r.dlgname, r.variante, r.dlgfeldname, r.dbfeldname, r.bezeichnung, r.typ})
            q.addBindValue(QString::fromUtf8(v));
        if (!q.exec()) {
            m_db.rollback();
            return false;
        }
    }
    return m_db.commit();
}

// Accepts a database that has at least the needed tables and columns. Additional columns do no
// harm, and types are not compared.
bool MvStore::checkSchema()
{
    auto has = [this](const QString& table, const QStringList& columns) {
        // A table that does not exist gives an empty record.
        const QSqlRecord r = m_db.record(table);
        if (r.isEmpty())
            return false;
        for (const QString& c : columns)
            if (r.indexOf(c) < 0)
                return false;
        return true;
    };
    return has(QStringLiteral("Mandanten"), mandantenColumns())
           && has(QStringLiteral("PersData"), persExtraColumns() + names(clientColumns()))
           && has(QStringLiteral("FallAngaben"), caseKeyColumns() + names(dateColumns()) + names(caseTextColumns()))
           && has(QStringLiteral("MandantenFelder"), mapColumns());
}

// Gives number and list label of each client. Nummer "1001" with Nachname "Muster" and Vorname
// "Eva" becomes "1001 – Muster, Eva"; without a Nummer the label is just the name. A failed query
// gives an empty list, like a store without clients.
QList<QPair<int, QString>> MvStore::clients()
{
    QList<QPair<int, QString>> list;
    if (!isOpen())
        return list;
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT MandantNr, Nummer, Nachname, Vorname FROM PersData ORDER BY MandantNr")))
        return list;
    while (q.next()) {
        QString name = q.value(2).toString();
        if (!q.value(3).toString().isEmpty())
            name += (name.isEmpty() ? QString() : QStringLiteral(", ")) + q.value(3).toString();
        if (name.isEmpty())
            name = QStringLiteral("(ohne Namen)");
        const QString nummer = q.value(1).toString();
        list << qMakePair(q.value(0).toInt(), nummer.isEmpty() ? name : nummer + QStringLiteral(" – ") + name);
    }
    return list;
}

// A client that exists gives an entry for each of the client columns, with an empty text for NULL.
// An empty map therefore means that there is no such client or it could not be read; saveClient
// and addCase use this as their test for existence.
QMap<QString, QString> MvStore::client(int mandantNr)
{
    QMap<QString, QString> values;
    if (!isOpen())
        return values;
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT * FROM PersData WHERE MandantNr = ?"));
    q.addBindValue(mandantNr);
    if (q.exec() && q.next())
        for (const QString& c : names(clientColumns()))
            values.insert(c, q.value(c).toString());
    return values;
}

// Returns the German reason, or an empty string if the value may be stored. Empty input passes for
// every column, which lets a user clear a field; columns without a branch here take any text.
QString MvStore::checkValue(const QString& column, const QString& value)
{
    const QString v = value.trimmed();
    if (v.isEmpty())
        return QString();
    if (column == QLatin1String("Geburtsdatum")) {
        // The calendar is checked as well as the form: "01.03.2020" passes, "31.02.2020" does not.
        if (!QDate::fromString(v, QStringLiteral("dd.MM.yyyy")).isValid())
            return QStringLiteral("Das Geburtsdatum „%1“ ist kein Datum der Form TT.MM.JJJJ.").arg(v);
    } else if (column == QLatin1String("IdNr")) {
        // Takes the digits together or in groups, "12345678901" as well as "12 345 678 901".
        static const QRegularExpression id(QStringLiteral("^\\d{2} ?\\d{3} ?\\d{3} ?\\d{3}$"));
        if (!id.match(v).hasMatch())
            return QStringLiteral("Die Steuer-Identifikationsnummer „%1“ hat nicht elf Ziffern.").arg(v);
    } else if (column == QLatin1String("Postleitzahl")) {
        static const QRegularExpression plz(QStringLiteral("^\\d{5}$"));
        if (!plz.match(v).hasMatch())
            return QStringLiteral("Die Postleitzahl „%1“ hat nicht fünf Ziffern.").arg(v);
    } else if (column == QLatin1String("IBAN")) {
        // Tests the shape alone: two letters, two digits, then 11 to 36 letters, digits or spaces.
        // Lower case passes because the match sees upper case, but the value is stored as typed.
        static const QRegularExpression iban(QStringLiteral("^[A-Z]{2}\\d{2}[A-Z0-9 ]{11,36}$"));
        if (!iban.match(v.toUpper()).hasMatch())
            return QStringLiteral("Die IBAN „%1“ ist keine IBAN.").arg(v);
    } else if (column.startsWith(QLatin1String("Datum"))) {
        if (!QDate::fromString(v, QStringLiteral("dd.MM.yyyy")).isValid())
            return QStringLiteral("„%1“ ist kein Datum der Form TT.MM.JJJJ.").arg(v);
    } else if (column == QLatin1String("mv1_kontaktuebernahme")) {
        if (v != QLatin1String("0") && v != QLatin1String("1"))
            return QStringLiteral("Die Kontaktübernahme ist 0 oder 1.");
    }
    return QString();
}

// With mandantNr 0 it creates a client, otherwise it changes an existing one; it returns the
// client's number, or 0 with m_error set. Given loaded, the values as first read, it writes only
// the differences and refuses to overwrite another copy's change. Without loaded, all given values
// are written.
int MvStore::saveClient(int mandantNr, const QMap<QString, QString>& values, const QMap<QString, QString>* loaded)
{
    m_error.clear();
    // All input is checked before the lock is taken, so these returns need no rollback. The name
    // check also carries the UPDATE below, which builds the column name into its text.
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (!names(clientColumns()).contains(it.key())) {
            m_error = QStringLiteral("Das Feld „%1“ gibt es nicht.").arg(it.key());
            return 0;
        }
        const QString why = checkValue(it.key(), it.value());
        if (!why.isEmpty()) {
            m_error = why;
            return 0;
        }
    }
    // Read, compare and write under the database's write lock: a second copy of the program
    // waits for it and then sees this change.
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        m_error = QStringLiteral("Die Mandantendatenbank ist gerade gesperrt.");
        return 0;
    }
    // Uses a query of its own, so the error text in q stays readable.
    const auto rollback = [this] { QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK")); };
    int nr = mandantNr;
    bool ok = true;
    QMap<QString, QString> write;
    for (auto it = values.begin(); it != values.end(); ++it)
        write.insert(it.key(), it.value().trimmed());
    if (nr != 0 && loaded) {
        // Only what the user changed is written; a field another copy changed since it was
        // loaded is not written over.
        const QMap<QString, QString> now = client(nr);
        // The client was removed since the form was loaded.
        if (now.isEmpty()) {
            rollback();
            m_error = QStringLiteral("Der Mandant %1 existiert nicht mehr.").arg(nr);
            return 0;
        }
        QStringList conflicts;
        for (auto it = values.begin(); it != values.end(); ++it) {
            const QString mine = it.value().trimmed();
            const QString before = loaded->value(it.key());
            // Fields the user left alone drop out here, so they neither overwrite a newer value
            // nor count as a conflict.
            if (mine == before) {
                write.remove(it.key());
                continue;
            }
            const QString theirs = now.value(it.key());
            // A conflict needs three different values: loaded "Bonn", now "Köln", mine "Berlin".
            // If the other copy already entered "Berlin" as well, both agree and there is none.
            if (theirs != before && theirs != mine)
                for (const Column& c : clientColumns())
                    if (it.key() == QLatin1String(c.name))
                        conflicts << QString::fromUtf8(c.label);
        }
        // One conflict stops the whole save, including the fields that had none, so the client is
        // not left half changed.
        if (!conflicts.isEmpty()) {
            rollback();
            m_error = QStringLiteral("Der Mandant wurde inzwischen in einer anderen Mandantenverwaltung geändert (%1). Ihre Änderung "
                                     "wurde nicht gespeichert; die Angaben werden neu geladen.")
                          .arg(conflicts.join(QStringLiteral(", ")));
            return 0;
        }
    }
    if (nr == 0) {
        // The first client gets 1; after 1, 2 and 5 comes 6. The write lock is already held, so
        // two copies cannot draw the same number.
        ok = q.exec(QStringLiteral("SELECT COALESCE(MAX(MandantNr), 0) + 1 FROM Mandanten")) && q.next();
        nr = ok ? q.value(0).toInt() : 0;
        q.finish();
        ok = ok && q.prepare(QStringLiteral("INSERT INTO Mandanten (MandantNr, Nummer, Angelegt) VALUES (?, ?, ?)"));
        // If an earlier step failed these binds have no effect, because each exec runs only while
        // ok holds.
        q.addBindValue(nr);
        q.addBindValue(write.value(QStringLiteral("Nummer")));
        q.addBindValue(QDate::currentDate().toString(Qt::ISODate));
        ok = ok && q.exec();
        // A client needs a row in both tables under the same number. The remaining columns are
        // filled by the UPDATE loop below, which expects this row.
        ok = ok && q.prepare(QStringLiteral("INSERT INTO PersData (MandantNr, Dir, mv1_kontaktuebernahme) VALUES (?, ?, '0')"));
        q.addBindValue(nr);
        q.addBindValue(QString::number(nr));
        ok = ok && q.exec();
    } else {
        // An UPDATE that finds no row is no error in SQL, so the client's existence is tested
        // first.
        ok = q.prepare(QStringLiteral("SELECT COUNT(*) FROM Mandanten WHERE MandantNr = ?"));
        q.addBindValue(nr);
        ok = ok && q.exec() && q.next() && q.value(0).toInt() == 1;
        q.finish();
        // Nummer is kept in Mandanten and in PersData; this updates the first, the loop below the
        // second.
        if (ok && write.contains(QStringLiteral("Nummer"))) {
            ok = q.prepare(QStringLiteral("UPDATE Mandanten SET Nummer = ? WHERE MandantNr = ?"));
            q.addBindValue(write.value(QStringLiteral("Nummer")));
            q.addBindValue(nr);
            ok = ok && q.exec() && q.numRowsAffected() == 1;
        }
    }
    for (auto it = write.begin(); ok && it != write.end(); ++it) {
        // The name is one of the fixed columns (checked above); the value is bound.
        ok = q.prepare(QStringLiteral("UPDATE PersData SET %1 = ? WHERE MandantNr = ?").arg(it.key()));
        q.addBindValue(it.value());
        q.addBindValue(nr);
        ok = ok && q.exec();
    }
    // A failed COMMIT can leave the transaction open, so it is rolled back like any other failure.
    // The message is built first, from the query that failed.
    if (!ok || !q.exec(QStringLiteral("COMMIT"))) {
        m_error = QStringLiteral("Der Mandant wurde nicht gespeichert: %1").arg(q.lastError().text());
        rollback();
        return 0;
    }
    return nr;
}

// Case 2 of client 3 lies in "Faelle/3/Fall2.tl20" below the store's folder. Only the path is
// built; no folder is created. addCase stores the result in Datei, so a change here affects new
// cases only.
QString MvStore::caseFilePath(int mandantNr, int fallNr) const
{
    return QDir(m_folder).filePath(QStringLiteral("Faelle/%1/Fall%2.tl20").arg(mandantNr).arg(fallNr));
}

// Reads the client's cases in the order of their numbers. Dates in values have the stored form,
// such as "2021-03-05", while saveCaseValues takes "05.03.2021"; a caller that edits them has to
// convert.
QList<MvStore::Case> MvStore::cases(int mandantNr)
{
    QList<Case> list;
    if (!isOpen())
        return list;
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT * FROM FallAngaben WHERE MandantNr = ? ORDER BY FallNr"));
    q.addBindValue(mandantNr);
    if (!q.exec())
        return list;
    while (q.next()) {
        Case c;
        c.mandantNr = mandantNr;
        c.fallNr = q.value(QStringLiteral("FallNr")).toInt();
        c.bezeichnung = q.value(QStringLiteral("Bezeichnung")).toString();
        c.jahr = q.value(QStringLiteral("Jahr")).toInt();
        c.datei = q.value(QStringLiteral("Datei")).toString();
        c.gespeichert = q.value(QStringLiteral("Gespeichert")).toString();
        for (const QString& col : names(dateColumns()) + names(caseTextColumns()))
            c.values.insert(col, q.value(col).toString());
        list << c;
    }
    return list;
}

// Searches the client's cases for one number. If it is not found, out stays as it was.
bool MvStore::caseOf(int mandantNr, int fallNr, Case* out)
{
    for (const Case& c : cases(mandantNr))
        if (c.fallNr == fallNr) {
            *out = c;
            return true;
        }
    return false;
}

// Creates the database entry of a case and returns its number, or 0 with m_error set. Only the
// key, the title, the year and the path are filled; dates, texts and Gespeichert stay NULL until
// they are saved.
int MvStore::addCase(int mandantNr, const QString& bezeichnung, int jahr)
{
    m_error.clear();
    if (client(mandantNr).isEmpty()) {
        m_error = QStringLiteral("Der Mandant %1 existiert nicht.").arg(mandantNr);
        return 0;
    }
    if (!m_db.transaction()) {
        m_error = QStringLiteral("Die Mandantendatenbank ist gerade gesperrt.");
        return 0;
    }
    QSqlQuery q(m_db);
    // Numbers count per client: after cases 1 and 2 client 3 gets 3, while a client without cases
    // starts at 1. The primary key over both numbers refuses a duplicate, which then ends in the
    // rollback.
    q.prepare(QStringLiteral("SELECT COALESCE(MAX(FallNr), 0) + 1 FROM FallAngaben WHERE MandantNr = ?"));
    q.addBindValue(mandantNr);
    bool ok = q.exec() && q.next();
    const int nr = ok ? q.value(0).toInt() : 0;
    q.finish();
    ok = ok && q.prepare(QStringLiteral("INSERT INTO FallAngaben (MandantNr, FallNr, Bezeichnung, Jahr, Datei) VALUES (?, ?, ?, ?, ?)"));
    q.addBindValue(mandantNr);
    q.addBindValue(nr);
    q.addBindValue(bezeichnung.trimmed());
    q.addBindValue(jahr);
    q.addBindValue(caseFilePath(mandantNr, nr));
    ok = ok && q.exec();
    if (!ok || !m_db.commit()) {
        m_error = QStringLiteral("Der Fall wurde nicht angelegt: %1").arg(q.lastError().text());
        m_db.rollback();
        return 0;
    }
    return nr;
}

// Writes the given dates and texts of one case, and leaves fields that are not in values alone. An
// empty value clears its field.
bool MvStore::saveCaseValues(int mandantNr, int fallNr, const QMap<QString, QString>& values)
{
    m_error.clear();
    const QStringList allowed = names(dateColumns()) + names(caseTextColumns());
    QMap<QString, QString> stored;
    // Everything is checked and converted before the transaction, so a bad value in the last field
    // leaves the first ones unwritten too. "05.03.2021" is stored as "2021-03-05".
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (!allowed.contains(it.key())) {
            m_error = QStringLiteral("Das Feld „%1“ gibt es nicht.").arg(it.key());
            return false;
        }
        const QString why = checkValue(it.key(), it.value());
        if (!why.isEmpty()) {
            m_error = why;
            return false;
        }
        QString v = it.value().trimmed();
        // Dates are kept as the tax program reads them.
        if (it.key().startsWith(QLatin1String("Datum")) && !v.isEmpty())
            v = QDate::fromString(v, QStringLiteral("dd.MM.yyyy")).toString(Qt::ISODate);
        stored.insert(it.key(), v);
    }
    if (!m_db.transaction()) {
        m_error = QStringLiteral("Die Mandantendatenbank ist gerade gesperrt.");
        return false;
    }
    QSqlQuery q(m_db);
    bool ok = true;
    for (auto it = stored.begin(); ok && it != stored.end(); ++it) {
        ok = q.prepare(QStringLiteral("UPDATE FallAngaben SET %1 = ? WHERE MandantNr = ? AND FallNr = ?").arg(it.key()));
        q.addBindValue(it.value());
        q.addBindValue(mandantNr);
        q.addBindValue(fallNr);
        // A case that does not exist changes no row; that counts as a failure and undoes the whole
        // save.
        ok = ok && q.exec() && q.numRowsAffected() == 1;
    }
    if (!ok || !m_db.commit()) {
        m_error = QStringLiteral("Die Bearbeitungsdaten wurden nicht gespeichert: %1").arg(q.lastError().text());
        m_db.rollback();
        return false;
    }
    return true;
}

// Records when the case was saved, as the text given. It runs as a single statement without a
// transaction, and gives false if there is no such case; m_error is not set.
bool MvStore::markSaved(int mandantNr, int fallNr, const QString& when)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("UPDATE FallAngaben SET Gespeichert = ? WHERE MandantNr = ? AND FallNr = ?"));
    q.addBindValue(when);
    q.addBindValue(mandantNr);
    q.addBindValue(fallNr);
    return q.exec() && q.numRowsAffected() == 1;
}
