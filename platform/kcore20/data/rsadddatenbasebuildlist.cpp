/*
 * Maps class names to factories, filled by the constructor of registration objects and queried
 * through the static methods.
 */
#include "kcore20/data/rsadddatenbasebuildlist.h"
#include <QHash>

namespace {
QHash<QString, rsAddDatenBaseBuildList::Factory>& table()
{
    // Created on first use, so static registration objects in other source files can insert
    // whatever their initialisation order.
    static QHash<QString, rsAddDatenBaseBuildList::Factory> t;
    return t;
}
} // namespace

rsAddDatenBaseBuildList::rsAddDatenBaseBuildList(const QString& name, Factory factory)
{
    // A second registration of a name replaces the first.
    table().insert(name, std::move(factory));
}

bool rsAddDatenBaseBuildList::isRegistered(const QString& name) { return table().contains(name); }

DatenBase* rsAddDatenBaseBuildList::build(const QString& name)
{
    auto it = table().constFind(name);
    return it == table().constEnd() ? nullptr : it.value()();
}

QStringList rsAddDatenBaseBuildList::names()
{
    QStringList n = table().keys();
    n.sort();
    return n;
}
