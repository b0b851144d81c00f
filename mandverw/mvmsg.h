#pragma once
#include "kcore20/projektindex.h"
#include "qorplatformapi512/winapigdi.h"
#include <QByteArray>
#include <QString>

// Exchange with the client-management program, as far as the file side uses it.
enum MVSyncAction { MVSync_none = 0, MVSync_createFromMV = 4 };
enum MVSyncDirection { MVSync_toMV = 0, MVSync_fromMV = 1 };

// Synchronises the case's client fields; answers the number of fields changed.
int mvSynchronizeCase(MVSyncAction action, MVSyncDirection direction, unsigned long mode, int reserved,
                      const int& productYear, ProjektIndex index);
// Paths handed over by the client-management program (local 8-bit text), "" when none.
QString mvGetDueFilePath();
QString mvGetCaseFilePath();
void mvSetReceivedPaths(const QByteArray& caseFile, const QByteArray& dueFile);
// The status word shared with the client-management program.
void mvAddStatusFlags(unsigned bits);
unsigned mvGetStatusFlags();
void mvResetStatusFlags();
// Wakes the client-management program waiting on "mv_waitfor_veno".
void mvSignalWaitEvent();
int mvWaitEventSignals();

class QSqlDatabase;

// What the client-management program sent: its main window, the client, the case and its data
// folder (action 101 and the start of the case editor).
void mvSetReceivedClient(const QorPlatformApi::WinApi::Gdi::WindowHandle& window, unsigned long mandantNr,
                         unsigned long fallNr, int fallJahr, const QString& dataFolder);
// Handles an action of the client-management program's messages (100: release its process
// handle, 101: its window); 1 when handled.
long mvHandleMessage(unsigned action, long parameter);
// The client-management program's main window ("" before it sent one).
QorPlatformApi::WinApi::Gdi::WindowHandle mvGetWindowHandle();
// The client number it sent (0 when none).
int mvGetMandantNr();
// In the client-management mode: sets the client context from the values it sent and answers
// the client database (null when there is none, or for program kind 11).
QSqlDatabase* mvConnectMandantDatabase();
