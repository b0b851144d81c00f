#include "kgui20/elster/qorelstertaxdata.h"
#include "kgui20/elster/abgabechoicecore.h"
#include "kgui20/dataview/formularapp.h"
#include "kcore20/data/vezave.h"

bool qorElsterTaxData::isAuthenticationNecessary(QorServices::BesitzerType owner, FormularTypeBase* contents,
                                                 const ProjektIndex&, bool* reason)
{
    const bool byContents = contents && contents->istAuthentifizierteELSTERAbgabeZwingend(owner);
    if (reason)
        *reason = byContents;
    return byContents
           || QOR::AbgabeChoiceCore::instance()->getActualAbgabe(owner) == QOR::AbgabeChoiceCore::ElsterZertifikat;
}

bool qorElsterTaxData::isAngehoerigerVezaveberatenderBerufe(QorServices::BesitzerType owner, const ProjektIndex& index)
{
    Vezave* v = GetVezavePtrGlobal(index);
    if (!v)
        return false;
    auto of = [v](const char* path) { return v->value(QLatin1String(path)).toBool(); };
    const bool stpfl = of("Aa_[M]\\Aa0001_\\aa1_SteuerberatenderBeruf");
    const bool gatte = of("Aa_[M]\\Aa0006_\\aa6_SteuerberatenderBeruf");
    switch (owner) {
    case QorServices::BesitzerStpfl: return stpfl;
    case QorServices::BesitzerEhegatte: return gatte;
    case QorServices::BesitzerBeide: return stpfl || gatte;
    default: return false;
    }
}
