#pragma once
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

namespace QorPlatformApi {

// Times a scope in named snapshots; the figures go to the program log when the global test
// flags are set (developer diagnostics) and are always readable by the caller.
class ScopePerformanceChecker
{
public:
    explicit ScopePerformanceChecker(const QString& name, int flags = 0);
    ~ScopePerformanceChecker();
    void snapshot(const QString& name);
    QStringList snapshotNames() const { return m_names; }

    // Snapshot names of the last scope that ended with this name (tests).
    static QStringList lastSnapshots(const QString& scopeName);

private:
    QString m_name;
    int m_flags;
    QElapsedTimer m_timer;
    QStringList m_names;
    QList<qint64> m_times;
};

} // namespace QorPlatformApi
