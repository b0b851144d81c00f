#include "kcore20/database/rsdatasource.h"
#include "qorplatformapi512/rslog.h"
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>

bool rsFields::contains(const QString& name) const { return m_q && m_q->record().indexOf(name) >= 0; }

QVariant rsFields::value(const QString& name) const
{
    if (!m_q)
        return QVariant();
    const int i = m_q->record().indexOf(name);
    return i >= 0 ? m_q->value(i) : QVariant();
}

rsDataSource::rsDataSource(QSqlDatabase* db) : m_query(db ? QSqlQuery(*db) : QSqlQuery()), m_valid(db && db->isOpen()) {}

bool rsDataSource::exec(const QString& sql, const QVariantList& params)
{
    m_error.clear();
    m_lastSql = sql;
    m_lastParams = params;
    if (!m_valid) {
        m_error = QStringLiteral("Keine Datenbankverbindung");
        return false;
    }
    if (!m_query.prepare(sql)) {
        m_error = m_query.lastError().text();
        rs_logError(QStringLiteral("SQL: %1 (%2)").arg(m_error, sql));
        return false;
    }
    for (int i = 0; i < params.size(); ++i)
        m_query.bindValue(i, params[i]);
    if (!m_query.exec()) {
        m_error = m_query.lastError().text();
        rs_logError(QStringLiteral("SQL: %1 (%2)").arg(m_error, sql));
        return false;
    }
    return true;
}

bool rsDataSource::execNamed(const QString& sql, const QVariantMap& params)
{
    m_error.clear();
    if (!m_valid || !m_query.prepare(sql)) {
        m_error = m_valid ? m_query.lastError().text() : QStringLiteral("Keine Datenbankverbindung");
        return false;
    }
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        m_query.bindValue(it.key().startsWith(':') ? it.key() : ':' + it.key(), it.value());
    if (!m_query.exec()) {
        m_error = m_query.lastError().text();
        rs_logError(QStringLiteral("SQL: %1 (%2)").arg(m_error, sql));
        return false;
    }
    return true;
}

bool rsDataSource::next() { return m_valid && m_query.next(); }

void rsDataSource::Requery()
{
    ++m_requeries;
    if (m_valid && !m_lastSql.isEmpty())
        exec(QString(m_lastSql), QVariantList(m_lastParams));
}
