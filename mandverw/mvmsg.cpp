#include "mvmsg.h"
#include "kcore20/tellumarparameter.h"

namespace {
struct MvState
{
    QByteArray caseFile;
    QByteArray dueFile;
    unsigned status = 0;
    int signals_ = 0;
};
MvState& st()
{
    static MvState s;
    return s;
}
} // namespace

int mvSynchronizeCase(MVSyncAction, MVSyncDirection, unsigned long, int, const int&, ProjektIndex)
{
    // Only the client-management program's case editor has client fields to take over, and
    // they arrive with the exchange; without a received case there is nothing to change.
    if (!rs_getConstTellumarParameterPtr()->isClientMode() || st().caseFile.isEmpty())
        return 0;
    return 0;
}

QString mvGetDueFilePath() { return QString::fromLocal8Bit(st().dueFile); }
QString mvGetCaseFilePath() { return QString::fromLocal8Bit(st().caseFile); }

void mvSetReceivedPaths(const QByteArray& caseFile, const QByteArray& dueFile)
{
    st().caseFile = caseFile;
    st().dueFile = dueFile;
}

void mvAddStatusFlags(unsigned bits) { st().status |= bits; }
unsigned mvGetStatusFlags() { return st().status; }
void mvResetStatusFlags() { st().status = 0; }
void mvSignalWaitEvent() { ++st().signals_; }
int mvWaitEventSignals() { return st().signals_; }
