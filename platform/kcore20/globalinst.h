#pragma once
#include <QString>
#include <QVector>

// Program-wide state: edition, tax year, mode name, folders and the 30 database slots.
class GlobalInst
{
public:
    struct DbSlot
    {
        QString fileName;
        QString dataSourceName;
    };
    static constexpr int DbSlotCount = 30;

    GlobalInst();

    QString getProgramId() const { return m_programId; }     // edition id, e.g. "KQ_TELLUMAR"
    void setProgramId(const QString& id) { m_programId = id; }
    QString getProgramName() const { return m_programName; }
    void setProgramName(const QString& name) { m_programName = name; }
    // Second edition line: program ids matching "VQ*".
    bool isVELMOVersion() const;

    // The year the program belongs to (its own year, not the tax year of a mode).
    static constexpr int ProgramYear = 2020;

    int getVezavejahr() const { return m_taxYear; }
    void setVezavejahr(int year) { m_taxYear = year; }
    // Tax year plus offset, four digits.
    int getVezavejahr_4(int offset = 0) const { return m_taxYear + offset; }

    QString getProgModeName() const { return m_modeName; }
    void setProgModeName(const QString& name) { m_modeName = name; }
    unsigned long getRestartModi() const { return m_restartMode; }
    void setRestartModi(unsigned long mode) { m_restartMode = mode; }

    bool isBusinessVersion() const { return m_businessVersion; }
    void setBusinessVersion(bool on) { m_businessVersion = on; }
    bool isUnternehmerVersion() const { return m_unternehmerVersion; }
    void setUnternehmerVersion(bool on) { m_unternehmerVersion = on; }

    // Federal state of the program (1-16 in alphabetical order, 0 unknown), set from the case.
    int getBundesland() const { return m_bundesland; }
    void SetBundesland(int state) { m_bundesland = state; }

    DbSlot dbSlot(int slot) const;
    void setDbSlot(int slot, const QString& fileName, const QString& dataSourceName);

private:
    QString m_programId;
    QString m_programName;
    int m_taxYear = 2019;
    QString m_modeName;
    unsigned long m_restartMode = 0;
    bool m_businessVersion = false;
    bool m_unternehmerVersion = false;
    int m_bundesland = 0;
    QVector<DbSlot> m_slots;
};

namespace QOR {
namespace global {
GlobalInst* GetGlobal();
} // namespace global
} // namespace QOR
