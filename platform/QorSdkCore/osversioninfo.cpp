#include "osversioninfo.h"

namespace QOR {

namespace {
int& pretended()
{
    static int p = -1;
    return p;
}
} // namespace

bool OSVersionInfo::isPlatform(int platform)
{
    if (pretended() >= 0)
        return pretended() == platform;
    return false;   // none of the framework's platform values is Linux
}

void OSVersionInfo::setPlatformForTests(int platform) { pretended() = platform; }

} // namespace QOR
