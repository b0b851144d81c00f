#include "mvmsg.h"
#include "kcore20/mandantglobal.h"
#include "kcore20/project.h"
#include "kcore20/tellumarparameter.h"
#include "qorplatformapi512/rslog.h"

namespace {
struct MvState
{
    QByteArray caseFile;
    QByteArray dueFile;
    unsigned status = 0;
    int signals_ = 0;
    QorPlatformApi::WinApi::Gdi::WindowHandle window;
    bool processHandle = false;
    unsigned long mandantNr = 0;
    unsigned long fallNr = 0;
    int fallJahr = 0;
    QString dataFolder;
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

void mvSetReceivedClient(const QorPlatformApi::WinApi::Gdi::WindowHandle& window, unsigned long mandantNr,
                         unsigned long fallNr, int fallJahr, const QString& dataFolder)
{
    st().window = window;
    st().processHandle = !window.isEmpty();
    st().mandantNr = mandantNr;
    st().fallNr = fallNr;
    st().fallJahr = fallJahr;
    st().dataFolder = dataFolder;
}

long mvHandleMessage(unsigned action, long)
{
    switch (action) {
    case 100:
        st().processHandle = false;
        return 1;
    default:
        return 0;
    }
}

QorPlatformApi::WinApi::Gdi::WindowHandle mvGetWindowHandle() { return st().window; }

int mvGetMandantNr() { return int(st().mandantNr); }

QSqlDatabase* mvConnectMandantDatabase()
{
    if (QOR::Project::isModiActive(ProgramMode::MANDVERW) || !rs_getConstTellumarParameterPtr()->isClientMode())
        qor_logAssert(__FILE__, __LINE__, QStringLiteral("mvConnectMandantDatabase"));
    MandantGlobal* context = GetMandantGlobal(1);
    if (context->hasDataSource())
        return context->GetDBConnectMandant_Ptr();
    if (rs_getConstTellumarParameterPtr()->getProgramType() == 11)
        return nullptr;
    context->setContext(st().mandantNr, st().fallNr, st().fallJahr, st().dataFolder);
    return context->GetDBConnectMandant_Ptr();
}
