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

namespace {
KontoGlobal*& activeKontoRef()
{
    static KontoGlobal* k = nullptr;
    return k;
}
} // namespace

KontoGlobal* KontoFactory::activeKonto() { return activeKontoRef(); }
void KontoFactory::setActiveKonto(KontoGlobal* konto) { activeKontoRef() = konto; }
