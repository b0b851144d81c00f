#include "kgui20/bookings/kontoname01.h"
#include "kcore20/data/rsadddatenbasebuildlist.h"

const char* const KontoName01_::ClassName = "KontoName01_";

namespace {
const rsAddDatenBaseBuildList regName(QString::fromLatin1(KontoName01_::ClassName), [] { return new KontoName01_; });
}

KontoName01_::KontoName01_() : DatenBase(QString::fromLatin1(ClassName)) {}

void KontoName01_::initVars()
{
    for (const char* v : {"kontonummer", "bankname", "kontoname"})
        declare(QString::fromLatin1(v), DatenTyp::Text);
}
