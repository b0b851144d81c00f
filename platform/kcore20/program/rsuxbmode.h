#pragma once
#include "kcore20/options/tellumarparameter.h"

namespace QOR {
namespace global {
// The program runs in the association's data-exchange mode.
inline bool rs_isUxbMode() { return rs_getConstTellumarParameterPtr()->isUXBMode() != 0; }
} // namespace global
} // namespace QOR
