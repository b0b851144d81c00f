#include "qorplatformapi512/applicationdirectories.h"
#include "globalinst.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/personenlist.h"
#include "kcore20/data/vezave.h"
#include "qorplatformapi512/folders.h"
#include <QDir>
#include <QCoreApplication>
#include <QFileInfo>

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
    m_slots[slot].fileName = fileName;
    m_slots[slot].dataSourceName = dataSourceName;
}

void GlobalInst::SetDB_Dir(int slot, const QString& dir)
{
    if (slot >= 0 && slot < m_slots.size())
        m_slots[slot].dir = dir;
}

void GlobalInst::SetDB_Name(int slot, const QString& fileName)
{
    if (slot >= 0 && slot < m_slots.size())
        m_slots[slot].fileName = fileName;
}

void GlobalInst::SetDB_Odbc_Name(int slot, const QString& dataSourceName)
{
    if (slot >= 0 && slot < m_slots.size())
        m_slots[slot].dataSourceName = dataSourceName;
}

namespace QOR {
namespace global {
GlobalInst* GetGlobal()
{
    static GlobalInst g;
    return &g;
}

QString getProgramNameWithYear()
{
    QString name = GetGlobal()->getProgramName();
    if (name.isEmpty())
        name = QStringLiteral("Tellumar");
    return name + QString::number(GlobalInst::ProgramYear);
}

QString getProgramNameWithPrevYear()
{
    QString name = GetGlobal()->getProgramName();
    if (name.isEmpty())
        name = QStringLiteral("Tellumar");
    return name + QString::number(GlobalInst::ProgramYear - 1);
}
} // namespace global
} // namespace QOR

QString GlobalInst::getSaveDir() const
{
    const QString dir = m_saveDir.isEmpty() ? QorPlatformApi::Folders::writableHome() + QStringLiteral("/Faelle") : m_saveDir;
    QDir().mkpath(dir);
    return dir;
}

QString GlobalInst::GethomeDir() const { return QOR_ApplicationDirectories::getResourceDir(); }

QString GlobalInst::getProgrammname() const { return QCoreApplication::applicationName(); }

FileVersionInfo GlobalInst::exeFileVersionData() const
{
    return FileVersionInfo::fromString(QCoreApplication::applicationVersion());
}

QString GlobalInst::starterFilename() const
{
    if (!m_starterFilename.isEmpty())
        return m_starterFilename;
    return QCoreApplication::instance() ? QFileInfo(QCoreApplication::applicationFilePath()).fileName() : QString();
}

int GlobalInst::GetBundesland(bool spouse) const
{
    const int person = spouse ? 1 : 0;
    if (Vezave* v = ProjektIndex::activeIndex().vezave())
        if (DatenBase* e = v->GetDB(PersonenList::elementPath(person), true, false, true)) {
            const int state = e->getValue(PersonenList::fieldName(person, QStringLiteral("Bundesland"))).toInt();
            if (state > 0)
                return state;
        }
    return m_bundesland;
}
