#include "winapikernel.h"
#include <atomic>
#include <cerrno>
#include <signal.h>

namespace {
std::atomic<unsigned> g_errorMode{0};
}

namespace QorPlatformApi {
namespace WinApi {
namespace Kernel {
unsigned setErrorMode(unsigned mode) { return g_errorMode.exchange(mode); }
unsigned errorMode() { return g_errorMode.load(); }
bool isProcessAlive(long long pid)
{
    if (pid <= 0 || static_cast<pid_t>(pid) != pid)
        return false;
    if (::kill(static_cast<pid_t>(pid), 0) == 0)
        return true;
    return errno == EPERM;
}
} // namespace Kernel
} // namespace WinApi
} // namespace QorPlatformApi
