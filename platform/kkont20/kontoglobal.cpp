#include "kontoglobal.h"
#include "kcore20/projektindex.h"
#include <QHash>
#include <memory>

namespace {
QHash<QString, KontoGlobal::Variable>& variables()
{
    static QHash<QString, KontoGlobal::Variable> v;
    return v;
}
} // namespace

void KontoGlobal::registerVariable(const QString& name, const Variable& variable) { variables().insert(name, variable); }
void KontoGlobal::unregisterVariable(const QString& name) { variables().remove(name); }

KontoGlobal* KontoGlobal::forCase(const ProjektIndex& index)
{
    static QHash<int, std::shared_ptr<KontoGlobal>> objects;
    if (!index.isValid())
        return nullptr;
    auto& o = objects[index.toInt()];
    if (!o)
        o.reset(new KontoGlobal(index.toInt()));
    return o.get();
}

bool KontoGlobal::kontParser(const QString& name, bool, QString& result, int* resultType) const
{
    const int comma = name.indexOf(QLatin1Char(','));
    const QString key = (comma < 0 ? name : name.left(comma)).trimmed();
    const QString argument = comma < 0 ? QString() : name.mid(comma + 1).trimmed();
    int type = 0;
    result.clear();
    const auto it = variables().constFind(key);
    const bool known = it != variables().constEnd();
    if (known)
        result = it.value()(argument, ProjektIndex::constructViaInteger(m_slot), &type);
    if (resultType)
        *resultType = type;
    return known;
}
