/*
 * Keeps one process-wide record of the exchange with the client-management program and answers its
 * numbered actions. Action 100 opens the partnership and 101 names the partner's window; only with
 * both in place do the path actions 102 to 104 and the answers 200 and 201 work, because they need
 * a confirmed partner. What arrives is stored as raw bytes and numbers in that record, and the
 * getters decode it when asked. mvConnectMandantDatabase finally turns the stored path, numbers
 * and year into the client database's context.
 */
#include "mvmsg.h"
#include "kcore20/program/mandantglobal.h"
#include "kcore20/program/project.h"
#include "kcore20/options/tellumarparameter.h"
#include "kcore20/options/venoini.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/winapikernel.h"
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QWidget>

namespace {
constexpr int PathBytes = 260;
const char* const Source = "mandverw/mvmsg";

// A field added here falls back to its initialiser in mvResetExchange, unless it is carried over
// there as signals_ is.
struct MvState
{
    // Holds a process id, compared directly with the id of each sender; 0 means that no partner is
    // open.
    qint64 partnerProcess = 0; // the open "process handle"
    QorPlatformApi::WinApi::Gdi::WindowHandle window;
    // Cached owner of window, 0 while not yet asked. It has to be forgotten whenever window or
    // partnerProcess changes, or the confirmation would compare an outdated owner.
    qint64 partnerProcessId = 0;
    QByteArray dueFile;
    unsigned status = 0;
    QByteArray caseFile;
    unsigned long mandantNr = 0;
    QByteArray mandantDb;
    unsigned long fallNr = 0;
    int fallJahr = 0;
    int signals_ = 0;
};
MvState& st()
{
    static MvState s;
    return s;
}

// At most 260 bytes, ending at the first zero byte.
QByteArray pathField(const QByteArray& bytes)
{
    // The cut to 260 comes first, so a zero byte beyond it is not looked for: 300 bytes without a
    // zero give 260, and "ab", a zero and more text give "ab".
    QByteArray field = bytes.left(PathBytes);
    const int zero = field.indexOf('\0');
    if (zero >= 0)
        field.truncate(zero);
    return field;
}

bool fromPartner(const MvRequest& request)
{
    // The test against 0 keeps a request with an unset sender id (0) from matching the state
    // without a partner.
    return st().partnerProcess != 0 && request.senderProcessId == st().partnerProcess;
}

long readPath(QByteArray& field, long argument, const MvRequest& request)
{
    // The argument only has to be non-zero here; the text itself comes from the payload. A refused
    // request leaves the field as it was. Since confirmation needs the window, a path sent before
    // action 101 is refused.
    if (argument == 0 || st().partnerProcess == 0 || !fromPartner(request) || !mvIsPartnerConfirmed())
        return 0;
    field = pathField(request.payload);
    return 1;
}

long writeSlot(unsigned action, quint32 value, long argument, MvRequest& request)
{
    if (argument == 0 || !fromPartner(request) || !mvIsPartnerConfirmed())
        return 0;
    // The answer travels back in the request, so hasValue stays false on a refusal and the return
    // value 0 is the only sign of it.
    request.hasValue = true;
    request.value = value;
    const QString what = action == 200 ? QStringLiteral("dwStatus") : QStringLiteral("hWnd");
    // The value is logged as eight hex digits: a status of 18 appears as dwStatus=0x00000012.
    rs_logInfo(QStringLiteral("%1 = WriteProcessMemory(%2=0x%3) ERR=0x%4")
                   .arg(QStringLiteral("true"), what, QString::number(value, 16).rightJustified(8, QLatin1Char('0')),
                        QString::number(0, 16).rightJustified(8, QLatin1Char('0'))));
    return 1;
}

// A new partner or window: the owner asked before belongs to the old one.
void forgetPartnerProcessId() { st().partnerProcessId = 0; }
} // namespace

bool mvIsClientManagementProgram(qint64 pid)
{
    const QString exe = QorPlatformApi::WinApi::Kernel::processExecutable(pid);
    if (exe.isEmpty())
        return false;
    const QString configured = VenoIni::getInstance()->getString(QStringLiteral("MandantenverwaltungProgramm"));
    // A configured program decides alone, and the folder rule below is then not consulted.
    // canonicalFilePath is empty for a file that does not exist, which cannot equal the non-empty
    // exe, so a wrong path matches no process.
    if (!configured.isEmpty())
        return QFileInfo(configured).canonicalFilePath() == exe;
    return QorPlatformApi::WinApi::Kernel::isProcessInFolder(pid, QCoreApplication::applicationDirPath());
}

long mvHandleMessage(unsigned action, long argument)
{
    MvRequest own;
    // With its own id as sender the request counts as own below, which lets this program open or
    // end the partnership without being the partner.
    own.senderProcessId = QorPlatformApi::WinApi::Kernel::currentProcessId();
    if (action != 100) {
        qor_logAssert(Source, __LINE__, QString());
        return 0;
    }
    return mvHandleMessage(action, argument, own);
}

long mvHandleMessage(unsigned action, long argument, MvRequest& request)
{
    MvState& s = st();
    const bool own = request.senderProcessId == QorPlatformApi::WinApi::Kernel::currentProcessId();
    // The handle of a partner that has ended is closed: a restarted client management starts anew.
    if (s.partnerProcess != 0 && !QorPlatformApi::WinApi::Kernel::isProcessAlive(s.partnerProcess)) {
        s.partnerProcess = 0;
        forgetPartnerProcessId();
    }
    switch (action) {
    case 100:
        // Argument 0 ends the partnership. While a partner is open, only that partner or this
        // program may do so. The window, paths and numbers received so far stay stored.
        if (argument == 0) {
            if (s.partnerProcess != 0 && !own && !fromPartner(request))
                return 0;
            s.partnerProcess = 0;
            forgetPartnerProcessId();
            return 1;
        }
        // An open partner is not replaced: the answer is 1 for the partner or this program, but
        // the argument is not taken over. A change needs action 100 with 0 first.
        if (s.partnerProcess != 0)
            return (own || fromPartner(request)) ? 1 : 0;
        // Only the client-management program may announce itself, and only its own process.
        if (!own && request.senderProcessId != argument)
            return 0;
        if (!mvIsClientManagementProgram(argument)) {
            rs_logWarning(QStringLiteral("Mandantenverwaltung: Prozess %1 ist kein Partner").arg(argument));
            // This program gets 1 even though no partner was stored, so its success does not prove
            // an open partnership; mvGetPartnerProcess tells.
            return own ? 1 : 0;
        }
        s.partnerProcess = argument;
        forgetPartnerProcessId();
        return 1;
    case 101:
        if (!fromPartner(request))
            return 0;
        // The window handle is kept as decimal text of the low 32 bits: 0x1A0 becomes "416".
        s.window = QString::number(quint32(argument));
        forgetPartnerProcessId();
        return 1;
    case 102: return readPath(s.dueFile, argument, request);
    case 103: return readPath(s.caseFile, argument, request);
    case 104: return readPath(s.mandantDb, argument, request);
    case 105:
    case 106:
    case 107:
        // The sender check alone is enough for these plain numbers, so they may arrive before the
        // window is announced.
        if (!fromPartner(request))
            return 0;
        // Action 106 replaces the whole status word, including bits set through mvAddStatusFlags.
        if (action == 105)
            s.mandantNr = quint32(argument);
        else if (action == 106)
            s.status = quint32(argument);
        else
            s.fallNr = quint32(argument);
        return 1;
    case 200: return writeSlot(action, s.status, argument, request);
    case 201: {
        // Reports the window of the modal dialog open in this program, or 0 when there is none.
        QWidget* modal = QApplication::activeModalWidget();
        return writeSlot(action, modal ? quint32(modal->winId()) : 0u, argument, request);
    }
    default:
        qor_logAssert(Source, __LINE__, QString());
        return 0;
    }
}

QorPlatformApi::WinApi::Gdi::WindowHandle mvGetWindowHandle() { return st().window; }

qint64 mvGetPartnerProcessId()
{
    MvState& s = st();
    if (s.partnerProcessId != 0)
        return s.partnerProcessId;
    const qint64 pid = s.window.isEmpty() ? 0 : QorPlatformApi::WinApi::Gdi::windowProcessId(s.window);
    if (pid == 0) {
        qor_logAssert(Source, __LINE__, QStringLiteral("ThreadId"));
        return 0;
    }
    s.partnerProcessId = pid;
    return pid;
}

qint64 mvGetThreadId() { return mvGetPartnerProcessId(); }
qint64 mvGetPartnerProcess() { return st().partnerProcess; }

bool mvIsPartnerConfirmed()
{
    const MvState& s = st();
    // The order matters: the owner is asked only once a window is known, so a merely missing
    // window does not raise the assertion "ThreadId". The owner is cached, while the executable is
    // checked again on each call.
    return s.partnerProcess != 0 && !s.window.isEmpty() && mvGetPartnerProcessId() == s.partnerProcess
           && mvIsClientManagementProgram(s.partnerProcess);
}

int mvGetMandantNr() { return int(st().mandantNr); }
int mvGetFallNr() { return int(st().fallNr); }

int mvGetFallJahr()
{
    const QString path = mvGetCaseFilePath();
    // The year is the last four characters: a path ending in ".abc2019" gives 2019, and a longer
    // path without a number there gives 0. With eight characters or fewer, the year stored before
    // is kept, such as the one from mvSetReceivedClient.
    if (path.size() > 8) {
        bool ok = false;
        const int year = path.right(4).toInt(&ok);
        st().fallJahr = ok ? year : 0;
    }
    return st().fallJahr;
}

QString mvGetDueFilePath() { return QString::fromLocal8Bit(st().dueFile); }
QString mvGetCaseFilePath() { return QString::fromLocal8Bit(st().caseFile); }
QString mvGetMandantDbPath() { return QString::fromLocal8Bit(st().mandantDb); }

void mvAddStatusFlags(unsigned bits) { st().status |= bits; }
unsigned mvGetStatusFlags() { return st().status; }

void mvSignalWaitEvent()
{
    ++st().signals_;
    QorPlatformApi::WinApi::Kernel::setNamedEvent(QStringLiteral("mv_waitfor_veno"));
}

void mvSetReceivedPaths(const QByteArray& caseFile, const QByteArray& dueFile)
{
    st().caseFile = pathField(caseFile);
    st().dueFile = pathField(dueFile);
}

void mvSetReceivedClient(const QorPlatformApi::WinApi::Gdi::WindowHandle& window, unsigned long mandantNr,
                         unsigned long fallNr, int fallJahr, const QString& dataFolder)
{
    MvState& s = st();
    s.window = window;
    forgetPartnerProcessId();
    s.mandantNr = mandantNr;
    s.fallNr = fallNr;
    s.fallJahr = fallJahr;
    // The folder "/daten" becomes "/daten/Mandanten.sqlite"; an empty folder clears the path
    // instead of pointing at the root.
    s.mandantDb = dataFolder.isEmpty() ? QByteArray() : (dataFolder + QStringLiteral("/Mandanten.sqlite")).toLocal8Bit();
}

void mvResetStatusFlags() { st().status = 0; }
int mvWaitEventSignals() { return st().signals_; }
void mvResetExchange()
{
    // The count of wake-ups runs on across a reset, so callers should compare it with an earlier
    // value and not with 0.
    const int signalsSoFar = st().signals_;
    st() = MvState();
    st().signals_ = signalsSoFar;
}

QSqlDatabase* mvConnectMandantDatabase()
{
    if (QOR::Project::isModiActive(ProgramMode::MANDVERW) || !rs_getConstTellumarParameterPtr()->isMVMode())
        qor_logAssert("mandverw/mvdlg", __LINE__, QStringLiteral("mvConnectMandantDatabase"));
    MandantGlobal* context = GetMandantGlobal(1);
    // An existing data source is used as it is; client values received later do not reach the
    // context on this path.
    if (context->hasDataSource())
        return context->GetDBConnectMandant_Ptr();
    if (rs_getConstTellumarParameterPtr()->getProgramType() == 11)
        return nullptr;
    const QFileInfo db(mvGetMandantDbPath());
    // The path is split into folder and file name: "/daten/Mandanten.sqlite" gives "/daten" here
    // and "Mandanten.sqlite" below. Without a file name the folder is passed as empty too,
    // whatever path() would answer.
    context->setContext(st().mandantNr, st().fallNr, mvGetFallJahr(), db.fileName().isEmpty() ? QString() : db.path());
    context->setDatabaseFileName(db.fileName());
    return context->GetDBConnectMandant_Ptr();
}

