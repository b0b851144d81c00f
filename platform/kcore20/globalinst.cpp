#include "globalinst.h"

GlobalInst::GlobalInst()
    : m_programId(QStringLiteral("KQ_TELLUMAR")),
      m_programName(QStringLiteral("Tellumar")),
      m_slots(DbSlotCount)
{
}

bool GlobalInst::isVELMOVersion() const
{
    return m_programId.startsWith(QLatin1String("VQ"));
}

GlobalInst::DbSlot GlobalInst::dbSlot(int slot) const
{
    if (slot < 0 || slot >= m_slots.size())
        return DbSlot();
    return m_slots[slot];
}

void GlobalInst::setDbSlot(int slot, const QString& fileName, const QString& dataSourceName)
{
    if (slot < 0 || slot >= m_slots.size())
        return;
    m_slots[slot] = DbSlot{fileName, dataSourceName};
}

namespace QOR {
namespace global {
GlobalInst* GetGlobal()
{
    static GlobalInst g;
    return &g;
}
} // namespace global
} // namespace QOR
