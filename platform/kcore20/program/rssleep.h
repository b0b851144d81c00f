#pragma once
#include "qorplatformapi512/clock.h"

namespace QOR {
namespace global {
// Waits on the calling thread (through the program clock: a fixed test clock only moves on).
inline void rs_Sleep(int ms) { QorPlatformApi::Clock::sleep(ms); }
} // namespace global
} // namespace QOR
