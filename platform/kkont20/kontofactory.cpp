#include "kontofactory.h"

namespace {
bool& active()
{
    static bool a = false;
    return a;
}
} // namespace

void KontoFactory::activateInstance() { active() = true; }
void KontoFactory::deactivateInstance() { active() = false; }
bool KontoFactory::isActive() { return active(); }
