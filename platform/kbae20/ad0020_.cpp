#include "ad0020_.h"
#include "kcore20/data/rsadddatenbasebuildlist.h"

namespace {
const rsAddDatenBaseBuildList reg("Ad0020_", [] { return new Ad0020_; });
}

void Ad0020_::initVars()
{
    for (const char* f : {AnderePerson, KreditInstitut, IbanEingabe, Bic})
        declare(QLatin1String(f), DatenTyp::Text);
}
