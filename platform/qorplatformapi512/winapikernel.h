#pragma once

namespace QorPlatformApi {
namespace WinApi {
namespace Kernel {
// The process error mode (1: no critical-error boxes of the system while files are probed).
// There are no such boxes here; the mode is kept so that callers can set and restore it.
unsigned setErrorMode(unsigned mode);
unsigned errorMode();
// Whether a process of this host with that id still runs (one we may not signal counts).
bool isProcessAlive(long long pid);
} // namespace Kernel
} // namespace WinApi
} // namespace QorPlatformApi
