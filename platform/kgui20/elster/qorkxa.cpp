#include "kgui20/elster/qorkxa.h"
#include "kgui20/elster/qorelstertaxdata.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"

bool qor_isKXAPossible(QorServices::BesitzerType owner, bool& gewerbesteuer, bool& umsatzsteuer, bool& eur,
                       bool& steuerberater, bool& photovoltaik)
{
    gewerbesteuer = QOR::Project::isModiActive(ProgramMode::GST);
    umsatzsteuer = QOR::Project::isModiActive(ProgramMode::UST | ProgramMode::USTVA);
    eur = QOR::Project::isModiActive(ProgramMode::EUE);
    steuerberater = qorElsterTaxData::isAngehoerigerVezaveberatenderBerufe(owner, ProjektIndex::activeIndex());
    // The case has no inputs of such a plant: its returns go with the VAT and EÜR modes above.
    photovoltaik = false;
    return !(gewerbesteuer || umsatzsteuer || eur || steuerberater || photovoltaik);
}
