#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// One SQLite database file on its own connection, its tables created on first open.
class SqliteFile
{
public:
    SqliteFile();
    ~SqliteFile();
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    // Opens (creating when missing) and runs the schema statements; false with a reason.
    bool open(const QString& path, const QStringList& schema, QString* error = nullptr);
    void close();
    bool isOpen() const;
    QSqlDatabase* db() { return &m_db; }
    QString path() const { return m_path; }
    // The whole database as the bytes of one file (a consistent copy, made by SQLite itself);
    // false with a reason.
    bool snapshot(QByteArray* out, QString* error = nullptr);
    // Rows changed through this connection since it was opened.
    qint64 changeCount();

private:
    QString m_connection;
    QString m_path;
    QSqlDatabase m_db;
};
