#include "kontofactory.h"
#include "kkont20/kontoglobal.h"
#include "kcore20/casefile/projektindex.h"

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

KontoGlobal* KontoFactory::activeKonto()
{
    if (activeKontoRef())
        return activeKontoRef();
    // Without books set from outside, the books of the active case.
    KontoGlobal* konto = KontoGlobal::forCase(ProjektIndex::activeIndex());
    return konto && konto->isOpen() ? konto : nullptr;
}
void KontoFactory::setActiveKonto(KontoGlobal* konto) { activeKontoRef() = konto; }
void KontoFactory::forgetKonto(const KontoGlobal* konto)
{
    if (activeKontoRef() == konto)
        activeKontoRef() = nullptr;
}
