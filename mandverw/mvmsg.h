#pragma once
#include "kcore20/projektindex.h"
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
