#pragma once
#include <QString>

namespace QorServices {

// A data path as the navigation looks it up (the path of an element from the case root).
class NaviPath
{
public:
    NaviPath() = default;
    explicit NaviPath(const QString& path) : m_path(path) {}
    QString toString() const { return m_path; }
    bool isEmpty() const { return m_path.isEmpty(); }
    bool contains(const QString& part) const { return m_path.contains(part); }
    // This path is other or lies below it, by whole steps ("A_\B_" is not below "A_\B").
    bool startsWith(const NaviPath& other) const
    {
        if (other.m_path.isEmpty() || !m_path.startsWith(other.m_path))
            return false;
        return m_path.size() == other.m_path.size() || m_path.at(other.m_path.size()) == QLatin1Char('\\');
    }
    // The owner its first marker names: "[M]" 1 (taxpayer), "[F]" 2 (spouse), "[B]" 3 (both);
    // 0 without a marker.
    int getBesitzer() const
    {
        const int open = m_path.indexOf(QLatin1Char('['));
        if (open < 0 || open + 2 >= m_path.size() || m_path.at(open + 2) != QLatin1Char(']'))
            return 0;
        switch (m_path.at(open + 1).unicode()) {
        case 'M': return 1;
        case 'F': return 2;
        case 'B': return 3;
        default: return 0;
        }
    }
    bool operator==(const NaviPath& o) const { return m_path == o.m_path; }

private:
    QString m_path;
};

} // namespace QorServices
