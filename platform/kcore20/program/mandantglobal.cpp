/*
 * Keeps the current client context in two places. Client number, password flag, end mark and the
 * two directories are options in the shared rsOptionsGlobal, while case number, case year, data
 * folder, database file name and connection are members of the one object GetMandantGlobal
 * returns. Data folder and file name together give the database path, so changing either first
 * closes an open connection. The next GetDBConnectMandant_Ptr call then opens the new path.
 */
#include "kcore20/program/mandantglobal.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "qorplatformapi512/folders.h"
#include "qorplatformapi512/rslog.h"
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QDir>

namespace {
const QString section = QStringLiteral("Mandant");
// Name under which Qt registers the connection. Opening and closing must use the same name, or the
// registration would outlive its handle.
const QString connection = QStringLiteral("tellumar_mandanten");
} // namespace

unsigned long MandantGlobal::GetMandantNr() const
{
    return rsOptionsGlobal::getInstance()->getOptionData(QStringLiteral("MandantNr"), section).toULongLong();
}

bool MandantGlobal::hasPasswort() const
{
    return rsOptionsGlobal::getInstance()->getBoolOption(QStringLiteral("MandantPasswort"), section);
}

bool MandantGlobal::isMandatBeendet() const
{
    return rsOptionsGlobal::getInstance()->getBoolOption(QStringLiteral("MandatBeendet"), section);
}

// Writes the same option "MandantNr" as setContext, so the later of the two calls decides the
// client number.
void MandantGlobal::setMandant(unsigned long nr, bool passwort, bool beendet)
{
    rsOptionsGlobal* o = rsOptionsGlobal::getInstance();
    o->updateOptionDataNotPersistent(QStringLiteral("MandantNr"), section, qulonglong(nr));
    o->updateOptionDataNotPersistent(QStringLiteral("MandantPasswort"), section, passwort);
    o->updateOptionDataNotPersistent(QStringLiteral("MandatBeendet"), section, beendet);
}

void MandantGlobal::setContext(unsigned long mandantNr, unsigned long fallNr, int fallJahr, const QString& dataFolder)
{
    // Must compare before m_dataFolder is overwritten. The same folder keeps the connection open;
    // a different one deletes the QSqlDatabase object, so callers must not hold its pointer across
    // this call.
    if (dataFolder != m_dataFolder)
        closeDatabase();
    rsOptionsGlobal::getInstance()->updateOptionDataNotPersistent(QStringLiteral("MandantNr"), section, qulonglong(mandantNr));
    m_fallNr = fallNr;
    m_fallJahr = fallJahr;
    m_dataFolder = dataFolder;
}

QString MandantGlobal::mandantFolder() const
{
    // Client number 0 counts as no client and gives an empty folder; client 17 leads to
    // "Mandanten/17" below the data folder.
    if (m_dataFolder.isEmpty() || GetMandantNr() == 0)
        return QString();
    return QorPlatformApi::Folders::confined(m_dataFolder, QStringLiteral("Mandanten/%1").arg(GetMandantNr()));
}

QString MandantGlobal::databasePath() const
{
    if (m_dataFolder.isEmpty())
        return QString();
    return QorPlatformApi::Folders::confined(m_dataFolder, m_dbFileName.isEmpty() ? QStringLiteral("Mandanten.sqlite") : m_dbFileName);
}

void MandantGlobal::setDatabaseFileName(const QString& name)
{
    if (name != m_dbFileName)
        closeDatabase();
    m_dbFileName = name;
}

QSqlDatabase* MandantGlobal::GetDBConnectMandant_Ptr()
{
    // The cached handle needs no path check, because the setters and clear() close it before the
    // path changes.
    if (m_db)
        return m_db;
    const QString path = databasePath();
    // The database belongs to the client-management program: a missing one is not created.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return nullptr;
    auto* db = new QSqlDatabase(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection));
    db->setDatabaseName(path);
    // Connect options take effect when the connection is opened, so they must be set before
    // open().
    db->setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db->open()) {
        rs_logError(QStringLiteral("Mandantendatenbank nicht geöffnet: %1").arg(db->lastError().text()));
        // The handle must go before removeDatabase, since Qt warns about a connection still in use
        // while a QSqlDatabase refers to it. The error text is read before that, as it comes from
        // the handle.
        delete db;
        QSqlDatabase::removeDatabase(connection);
        return nullptr;
    }
    // Set only after a successful open, so hasDataSource() stays false after a failure and the
    // next call tries again.
    m_db = db;
    return m_db;
}

void MandantGlobal::closeDatabase()
{
    if (!m_db)
        return;
    m_db->close();
    delete m_db;
    m_db = nullptr;
    QSqlDatabase::removeDatabase(connection);
}

void MandantGlobal::clear()
{
    closeDatabase();
    m_fallNr = 0;
    m_fallJahr = 0;
    m_dataFolder.clear();
    m_dbFileName.clear();
    setMandant(0, false, false);
}

MandantGlobal* GetMandantGlobal(int context)
{
    // One object serves the whole process: -1 clears it first, and other context values return it
    // unchanged.
    static MandantGlobal m;
    if (context == -1)
        m.clear();
    return &m;
}

QString MandantGlobal::GetMandantDir() const
{
    return rsOptionsGlobal::getInstance()->getOptionData(QStringLiteral("MandantDir"), section).toString();
}

QString MandantGlobal::GetMandantenDir() const
{
    const QString dir = rsOptionsGlobal::getInstance()->getOptionData(QStringLiteral("MandantenDir"), section).toString();
    return dir.isEmpty() ? QDir(QorPlatformApi::Folders::dataFolder()).filePath(QStringLiteral("Mandanten")) : dir;
}

void MandantGlobal::setMandantDirs(const QString& mandantDir, const QString& mandantenDir)
{
    rsOptionsGlobal* o = rsOptionsGlobal::getInstance();
    o->updateOptionDataNotPersistent(QStringLiteral("MandantDir"), section, mandantDir);
    o->updateOptionDataNotPersistent(QStringLiteral("MandantenDir"), section, mandantenDir);
}
