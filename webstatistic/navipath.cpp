/*
 * Splits data paths at backslashes and returns part names without their index markers.
 */
#include "webstatistic/navipath.h"

namespace webstat {

// Empty parts are dropped, so a leading or doubled backslash does not shift the indices.
NaviPath::NaviPath(const QString &path)
    : m_parts(path.split(QLatin1Char('\\'), Qt::SkipEmptyParts))
{
}

QString NaviPath::partName(int i) const
{
    // An index outside the path gives a null string, so callers may probe for parts.
    if (i < 0 || i >= m_parts.size())
        return QString();
    const QString &part = m_parts.at(i);
    for (int k = 0; k < part.size(); ++k) {
        const QChar c = part.at(k);
        if (c == QLatin1Char('[') || c == QLatin1Char('(') || c == QLatin1Char('{'))
            return part.left(k);
    }
    return part;
}

} // namespace webstat
