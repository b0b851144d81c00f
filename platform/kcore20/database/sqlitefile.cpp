#include "kcore20/database/sqlitefile.h"
#include <QAtomicInt>
#include <QSqlError>
#include <QSqlQuery>

namespace {
QAtomicInt counter;
}

SqliteFile::SqliteFile() : m_connection(QStringLiteral("sqlitefile_%1").arg(counter.fetchAndAddRelaxed(1))) {}

SqliteFile::~SqliteFile() { close(); }

bool SqliteFile::open(const QString& path, const QStringList& schema, QString* error)
{
    close();
    m_path = path;
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_db.setDatabaseName(path);
    if (!m_db.open()) {
        if (error)
            *error = m_db.lastError().text();
        close();
        return false;
    }
    // One transaction for the whole schema: a new file is created in one write.
    m_db.transaction();
    QSqlQuery q(m_db);
    for (const QString& stmt : schema) {
        if (!q.exec(stmt)) {
            if (error)
                *error = q.lastError().text();
            m_db.rollback();
            close();
            return false;
        }
    }
    if (!m_db.commit()) {
        if (error)
            *error = m_db.lastError().text();
        close();
        return false;
    }
    return true;
}

void SqliteFile::close()
{
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

bool SqliteFile::isOpen() const { return m_db.isValid() && m_db.isOpen(); }
