#pragma once
#include <QString>

// Names a resource of the program: a dialog by its number and the module that holds it (empty =
// default module), or a resource file by its path.
class zResId
{
public:
    explicit zResId(int id = 0, const QString& module = QString()) : m_id(id), m_module(module) {}
    explicit zResId(const QString& path) : m_path(path) {}
    int id() const { return m_id; }
    QString module() const { return m_module; }
    QString moduleName() const { return m_module; }
    // The resource name of a numbered resource as the system takes it ("#<id>"); "" without a number.
    QString resourceName() const { return m_id > 0 ? QStringLiteral("#%1").arg(m_id) : QString(); }
    QString path() const { return m_path; }

private:
    int m_id = 0;
    QString m_module;
    QString m_path;
};
