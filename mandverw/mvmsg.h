#pragma once
#include "kcore20/casefile/projektindex.h"
#include "qorplatformapi512/winapigdi.h"
#include <QByteArray>
#include <QString>

// Exchange with the client-management program: the values it hands over through
// "WM_RS_MV_MESSAGE", the status word this program reports back and the event that wakes it.
enum MVSyncAction { MVSync_none = 0, MVSync_compare = 1, MVSync_updateFileData = 3, MVSync_createFromMV = 4 };
enum MVSyncDirection { MVSync_toMV = 0, MVSync_fromMV = 1 };

// Synchronises the case's client fields; answers the number of fields changed.
int mvSynchronizeCase(MVSyncAction action, MVSyncDirection direction, unsigned long mode, int reserved,
                      const int& productYear, ProjektIndex index);

// Who sent an action and what came with it: the bus fills the sender from the socket's
// credentials and carries the bytes that lie at the argument's address in the sender (actions
// 102-104); the answer slot's value (actions 200, 201) goes back in value.
struct MvRequest
{
    qint64 senderProcessId = 0;
    QByteArray payload;
    bool hasValue = false;
    quint32 value = 0;
};
// An action of the client-management program; 1 for success, 0 for failure or an unknown
// action. Every action is taken only from the checked partner.
long mvHandleMessage(unsigned action, long argument, MvRequest& request);
// The same action asked by this program itself (command 1254, closing): 100 only.
long mvHandleMessage(unsigned action, long argument);

// The client-management program's main window ("" before it sent one).
QorPlatformApi::WinApi::Gdi::WindowHandle mvGetWindowHandle();
// The process that owns that window, asked once and then kept (0 and the assertion "ThreadId"
// when it cannot be asked); forgotten when a new partner or window is announced.
qint64 mvGetPartnerProcessId();
qint64 mvGetThreadId();
// The process opened by action 100 (0 while none).
qint64 mvGetPartnerProcess();
// The partner is open, its window known and owned by it, and it is the client-management program.
bool mvIsPartnerConfirmed();
// The executable of the process is the client-management program: the INI key
// "MandantenverwaltungProgramm" of the main section names it; else a program in this
// program's folder counts.
bool mvIsClientManagementProgram(qint64 pid);

int mvGetMandantNr();
int mvGetFallNr();
// The year at the end of the case file path (".???20??"); kept from the last computation.
int mvGetFallJahr();
// Paths handed over by the client-management program (local 8-bit text), "" when none.
QString mvGetDueFilePath();
QString mvGetCaseFilePath();
QString mvGetMandantDbPath();

// The status word shared with the client-management program.
void mvAddStatusFlags(unsigned bits);
unsigned mvGetStatusFlags();
// Wakes the client-management program waiting on "mv_waitfor_veno".
void mvSignalWaitEvent();

// Test seams: received values without a conversation, the wake-ups so far, a clean state.
void mvSetReceivedPaths(const QByteArray& caseFile, const QByteArray& dueFile);
void mvSetReceivedClient(const QorPlatformApi::WinApi::Gdi::WindowHandle& window, unsigned long mandantNr,
                         unsigned long fallNr, int fallJahr, const QString& dataFolder);
void mvResetStatusFlags();
int mvWaitEventSignals();
void mvResetExchange();

class QSqlDatabase;
class QWidget;
// In the client-management mode: sets the client context from the values it sent and answers
// the client database (null when there is none, or for program kind 11).
QSqlDatabase* mvConnectMandantDatabase();
