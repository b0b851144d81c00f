#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class DatenBase;

// Registration of data-element classes by name. A static object registers a class:
//   static rsAddDatenBaseBuildList reg("Aa0001_", [] { return new Aa0001_; });
class rsAddDatenBaseBuildList
{
public:
    using Factory = std::function<DatenBase*()>;
    rsAddDatenBaseBuildList(const QString& name, Factory factory);

    static bool isRegistered(const QString& name);
    // A new element of the class registered for name, or null.
    static DatenBase* build(const QString& name);
    static QStringList names();
};
