#pragma once
#include <QString>

namespace QorPlatformApi {
namespace WinApi {
namespace Kernel {
// The process error mode (1: no critical-error boxes of the system while files are probed).
// There are no such boxes here; the mode is kept so that callers can set and restore it.
unsigned setErrorMode(unsigned mode);
unsigned errorMode();
// Whether a process of this host with that id still runs (one we may not signal counts).
bool isProcessAlive(long long pid);
long long currentProcessId();
// The executable file of a running process (canonical path; "" when it is gone or not ours to read).
QString processExecutable(long long pid);
// Whether the process's executable lies in that folder (compared without regard to case).
bool isProcessInFolder(long long pid, const QString& folder);
// The message-bus window (Gdi::WindowHandle) on which a peer of this user waits for the named
// event: "event.<name>", a socket in the user's private runtime folder like every window's.
QString namedEventWindow(const QString& name);
// Sets the named event a peer of this user waits on; false when nobody of this user waits on it.
bool setNamedEvent(const QString& name);
} // namespace Kernel
} // namespace WinApi
} // namespace QorPlatformApi
