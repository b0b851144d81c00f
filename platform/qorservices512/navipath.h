#pragma once
#include <QString>
#include <QStringList>

namespace QorServices {

// One step of a navigation path: its name and its owner marker ("TIPPS[M]": "TIPPS", "M").
// Two steps are equal when the names are equal and, where both carry a marker, the markers.
class NaviPathPart
{
public:
    NaviPathPart() = default;
    explicit NaviPathPart(const QString& text)
    {
        const int open = text.indexOf(QLatin1Char('['));
        if (open > 0 && text.endsWith(QLatin1Char(']'))) {
            m_name = text.left(open);
            m_marker = text.mid(open + 1, text.size() - open - 2);
        } else {
            m_name = text;
        }
    }
    QString name() const { return m_name; }
    QString marker() const { return m_marker; }
    bool operator==(const NaviPathPart& o) const
    {
        return m_name == o.m_name && (m_marker.isEmpty() || o.m_marker.isEmpty() || m_marker == o.m_marker);
    }
    bool operator!=(const NaviPathPart& o) const { return !(*this == o); }

private:
    QString m_name;
    QString m_marker;
};

// A data path as the navigation looks it up (the path of an element from the case root).
class NaviPath
{
public:
    NaviPath() = default;
    explicit NaviPath(const QString& path) : m_path(path) {}
    QString toString() const { return m_path; }
    // The framework's text form; every form is the path itself here.
    QString toString(int) const { return m_path; }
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
    bool operator!=(const NaviPath& o) const { return m_path != o.m_path; }

    // Parts are the steps between backslashes ("EA[M]\\WK0000" has two).
    QStringList parts() const { return m_path.isEmpty() ? QStringList() : m_path.split(QLatin1Char('\\')); }
    int count() const { return parts().size(); }
    int length() const { return count(); }
    QString part(int i) const { return parts().value(i); }
    NaviPathPart getPart(int i) const { return NaviPathPart(part(i)); }
    // The first n parts.
    NaviPath left(int n) const
    {
        if (n <= 0)
            return NaviPath();
        return NaviPath(QStringList(parts().mid(0, n)).join(QLatin1Char('\\')));
    }
    void truncate(int n) { *this = left(n); }
    void append(const QString& part)
    {
        if (part.isEmpty())
            return;
        m_path = m_path.isEmpty() ? part : m_path + QLatin1Char('\\') + part;
    }
    // A ghost part stands for a dialog that has no node of its own (written with a leading "~").
    bool containsGhosts() const
    {
        for (const QString& p : parts())
            if (p.startsWith(QLatin1Char('~')))
                return true;
        return false;
    }
    // The path names one record of a list element: its last part ends in an index "(n)" or "[n]"
    // with a number ("Bds003_[1](1)", "Kind_(2)").
    bool isVariableDataPath() const
    {
        const QString last = parts().value(count() - 1);
        if (last.size() < 3)
            return false;
        const QChar close = last.at(last.size() - 1);
        const QChar open = close == QLatin1Char(')') ? QLatin1Char('(') : close == QLatin1Char(']') ? QLatin1Char('[') : QChar();
        if (open.isNull())
            return false;
        const int at = last.lastIndexOf(open);
        bool ok = false;
        if (at <= 0)
            return false;
        last.mid(at + 1, last.size() - at - 2).toInt(&ok);
        return ok;
    }

private:
    QString m_path;
};

} // namespace QorServices
