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

private:
    QStringList m_parts;
};

} // namespace webstat
