#pragma once
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

class QSqlDatabase;

// Columns of the current row, by name.
class rsFields
{
public:
    explicit rsFields(const QSqlQuery* q = nullptr) : m_q(q) {}
    bool contains(const QString& name) const;
    QVariant value(const QString& name) const;
    QString getString(const QString& name) const { return value(name).toString(); }
    int getInt(const QString& name) const { return value(name).toInt(); }
    double getDouble(const QString& name) const { return value(name).toDouble(); }

private:
    const QSqlQuery* m_q;
};

// Runs one SQL text on a database connection and steps through its rows. Values always go in
// as bound parameters ("?" or ":name"), never into the SQL text.
// A table dialog's source (no database) only counts its requeries and keeps the edit status.
class rsDataSource
{
public:
    explicit rsDataSource(QSqlDatabase* db = nullptr);

    // Prepares and runs; positional parameters in order.
    bool exec(const QString& sql, const QVariantList& params = QVariantList());
    // Named parameters (":name" -> value).
    bool execNamed(const QString& sql, const QVariantMap& params);
    bool next();
    rsFields fields() const { return rsFields(&m_query); }
    int numRowsAffected() const { return m_query.numRowsAffected(); }
    QVariant lastInsertId() const { return m_query.lastInsertId(); }
    QString lastError() const { return m_error; }
    bool isValid() const { return m_valid; }

    // Runs the last positional query again (a table dialog refreshes its rows).
    void Requery();
    int requeries() const { return m_requeries; }
    // 1: a row is being edited.
    int GetStatus() const { return m_status; }
    void setStatus(int status) { m_status = status; }

private:
    QString m_lastSql;
    QVariantList m_lastParams;
    int m_requeries = 0;
    int m_status = 0;
    QSqlQuery m_query;
    QString m_error;
    bool m_valid = false;
};
