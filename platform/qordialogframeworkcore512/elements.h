#pragma once
#include <QString>
#include <QVariant>

// Interfaces of the dialog framework's element layer.
namespace Elements {

// Data access of the dialog framework's elements (read/write a value at a data path).
class DatabaseAccess
{
public:
    virtual ~DatabaseAccess() = default;
    virtual QVariant value(const QString& path) const = 0;
    virtual bool setValue(const QString& path, const QVariant& value) = 0;
};

class ISystem
{
public:
    virtual ~ISystem() = default;
};

} // namespace Elements
