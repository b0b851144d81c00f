#pragma once
// Helpers shared by the macro callbacks of this folder.
#include "kcore20/casefile/projektindex.h"
#include "kcore20/parser/rsparser.h"
#include "kcore20/data/vezavedatenbase.h"
#include <QString>
#include <memory>

class RepNode;
class parseStruct;

namespace repdef {

// Logs a misuse of a macro: the condition, a blank and the message (the message may be empty).
void logAssert(int line, const QString& condition, const QString& message = QString());

// Sets the value state of the occurrence's set, only while it is still unset (-1).
void setValueState(RepNode* node, int state);

// A parse context for nested evaluations in the occurrence's case: its base stands for a
// dialog on that case's tax data, so that parser functions read that case, not the active one.
struct CaseContext
{
    explicit CaseContext(const ProjektIndex& pi);
    ~CaseContext();
    parseStruct* get() const { return m_ps.get(); }

private:
    std::unique_ptr<VezaveDatenBase> m_base;
    std::unique_ptr<parseStruct> m_ps;
};

} // namespace repdef

// The person-data sub-ids of RepStrFuncPerson; false for a sub-id it does not serve.
bool repdefPersonData(RepNode* node, const ProjektIndex& pi, int sub, const QString& param);
