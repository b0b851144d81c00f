#pragma once

#include <QString>
#include <QStringList>

namespace webstat {

// A data path split at its backslashes; the name of a part is its text before any
// marker, index or count ("Losst_[M]" -> "Losst_", "Kind0001_{1@1}" -> "Kind0001_").
class NaviPath
{
public:
    explicit NaviPath(const QString &path);

    int count() const { return m_parts.size(); }
    QString partName(int i) const;
    // The parts joined again: two paths are equal when their forms are.
    QString canonical() const { return m_parts.join(QLatin1Char('\\')); }
    bool operator==(const NaviPath &o) const { return m_parts == o.m_parts; }

private:
    QStringList m_parts;
};

} // namespace webstat
