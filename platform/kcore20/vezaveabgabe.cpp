// The filing and notice side of the case object.
#include "aa_.h"
#include "elsterbds.h"
#include "project.h"
#include "prt_.h"
#include "vezave.h"

Vezave::Vezave() = default;
Vezave::~Vezave() = default;

Prt_* Vezave::Prt() const { return dynamic_cast<Prt_*>(child(QStringLiteral("Prt_[M]"))); }

Losst_* Vezave::Losst()
{
    const DatenBase* area = child(QStringLiteral("Losst_[M]"));
    m_losst.reset(area ? new Losst_(area) : nullptr);
    return m_losst.get();
}

bool Vezave::existBescheid(QorServices::BesitzerType owner)
{
    const Losst_* l = Losst();
    auto has = [l](int i) { return l && l->getListe(i) && !l->getListe(i)->GetListe()->isEmpty(); };
    switch (owner) {
    case QorServices::BesitzerStpfl: return has(0);
    case QorServices::BesitzerEhegatte: return has(1);
    case QorServices::BesitzerBeide: return has(0) || has(1);
    default: return false;
    }
}

bool Vezave::isAbgabePossiblePhone() const
{
    // Themes of business (FB, GE, LF) and rental (VV) income.
    return QOR::Project::isModiActive(ProgramMode::EST) && !(getMainFilter() & (0x20 | 0x40 | 0x80 | 0x100));
}

Aa_* Vezave::Aa() { return dynamic_cast<Aa_*>(GetDB(QStringLiteral("Aa_[M]"))); }
