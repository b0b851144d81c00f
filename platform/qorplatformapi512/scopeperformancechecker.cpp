/*
 * Measures a scope from construction to destruction; the destructor keeps the snapshot names for
 * lastSnapshots and logs the times when a test flag is set.
 */
#include "scopeperformancechecker.h"
#include "rslog.h"
#include "testflags.h"
#include <QHash>

namespace QorPlatformApi {

namespace {
QHash<QString, QStringList>& last()
{
    static QHash<QString, QStringList> h;
    return h;
}
} // namespace

ScopePerformanceChecker::ScopePerformanceChecker(const QString& name, int flags) : m_name(name), m_flags(flags)
{
    m_timer.start();
}

ScopePerformanceChecker::~ScopePerformanceChecker()
{
    // Stored before the flag check; a later scope of the same name replaces the entry.
    last().insert(m_name, m_names);
    if (QOR::global::rs_getTestFlags() == 0)
        return;
    QStringList parts;
    for (int i = 0; i < m_names.size(); ++i)
        parts << QStringLiteral("%1=%2ms").arg(m_names[i]).arg(m_times[i]);
    rs_logInfo(QStringLiteral("Performance %1 (%2): %3").arg(m_name).arg(m_flags).arg(parts.join(QStringLiteral(", "))));
}

void ScopePerformanceChecker::snapshot(const QString& name)
{
    m_names << name;
    // Time since construction, not since the previous snapshot: steps of 5 and 7 ms give 5 and 12.
    m_times << m_timer.elapsed();
}

QStringList ScopePerformanceChecker::lastSnapshots(const QString& scopeName) { return last().value(scopeName); }

} // namespace QorPlatformApi
