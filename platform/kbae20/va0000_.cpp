#include "va0000_.h"
#include "kcore20/data/rsadddatenbasebuildlist.h"

namespace {
const rsAddDatenBaseBuildList reg("Va0000_", [] { return new Va0000_; });
}

void Va0000_::initVars()
{
    declare(QLatin1String(Datenart), DatenTyp::Zahl);
    declare(QLatin1String(Korrigiert), DatenTyp::Zahl);
}

ElsterAPI::TaxDataType Va0000_::getElsterDatenart() const
{
    const int type = getValue(QLatin1String(Datenart)).toInt();
    return type == 0 ? ElsterAPI::DatenartUStVA : ElsterAPI::TaxDataType(type);
}
