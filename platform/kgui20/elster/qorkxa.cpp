#include "kgui20/elster/qorkxa.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/elster/prt_.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kcore20/data/vezave.h"

bool qor_isKXAPossible(QorServices::BesitzerType owner, bool& keinLogin, bool& umsatzsteuer, bool& eur,
                       bool& ausstehend, bool& gewerbesteuer)
{
    keinLogin = !rsCloudAccessManager::getInstance()->isLoggedIn();
    umsatzsteuer = QOR::Project::isModiActive(ProgramMode::UST | ProgramMode::USTVA);
    eur = QOR::Project::isModiActive(ProgramMode::EUE);
    gewerbesteuer = QOR::Project::isModiActive(ProgramMode::GST);
    const Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    const Prt_* prt = v ? v->Prt() : nullptr;
    ausstehend = prt && prt->getKXAVersandData(owner).getStatus() == QOR::KXADatenEntry::Ausstehend;
    return !(keinLogin || umsatzsteuer || eur || ausstehend || gewerbesteuer);
}
