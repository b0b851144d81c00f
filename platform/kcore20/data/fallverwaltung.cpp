#include "kcore20/data/fallverwaltung.h"
#include "kcore20/casefile/projektindex.h"
#include <QHash>
#include <memory>

void FzgVerw::add(const QString& vehicle)
{
    if (!vehicle.isEmpty() && !m_vehicles.contains(vehicle))
        m_vehicles << vehicle;
}

void BelegVerw::add(const QString& receipt)
{
    if (!receipt.isEmpty() && !m_receipts.contains(receipt))
        m_receipts << receipt;
}

namespace {
template <typename T>
T* perCase(const ProjektIndex& index, int mode)
{
    static QHash<int, std::shared_ptr<T>> objects;
    if (mode == -1) {
        objects.remove(index.toInt());
        return nullptr;
    }
    if (!index.isValid())
        return nullptr;
    auto& o = objects[index.toInt()];
    if (!o)
        o = std::make_shared<T>();
    return o.get();
}
} // namespace

FzgVerw* QOR::global::FV(const ProjektIndex& index, int mode) { return perCase<FzgVerw>(index, mode); }
BelegVerw* QOR::global::BV(const ProjektIndex& index, int mode) { return perCase<BelegVerw>(index, mode); }

void QOR::global::FzgVerwClear(FzgVerw* verwaltung, int)
{
    if (verwaltung)
        verwaltung->clear();
}
