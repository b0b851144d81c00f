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
    bool operator==(const NaviPath& o) const { return m_path == o.m_path; }

private:
    QString m_path;
};

} // namespace QorServices
