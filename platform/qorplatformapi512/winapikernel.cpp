#include "winapikernel.h"
#include <atomic>

namespace {
std::atomic<unsigned> g_errorMode{0};
}

namespace QorPlatformApi {
namespace WinApi {
namespace Kernel {
unsigned setErrorMode(unsigned mode) { return g_errorMode.exchange(mode); }
unsigned errorMode() { return g_errorMode.load(); }
} // namespace Kernel
} // namespace WinApi
} // namespace QorPlatformApi
