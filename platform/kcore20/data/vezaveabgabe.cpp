// The filing and notice side of the case object.
#include "kcore20/data/aa_.h"
#include "kcore20/elster/elsterbds.h"
#include "kcore20/program/project.h"
#include "kcore20/elster/prt_.h"
#include "kcore20/data/vezave.h"

Vezave::Vezave() = default;
Vezave::~Vezave() = default;

Prt_* Vezave::Prt() const
{
    DatenBase* area = child(QStringLiteral("Prt_[M]"));
    if (!area)
        return nullptr;
    // One view per case, so a pointer handed out stays valid.
    auto* self = const_cast<Vezave*>(this);
    if (!self->m_prt)
        self->m_prt.reset(new Prt_(area));
    *self->m_prt = Prt_(area);
    return self->m_prt.get();
}

Prt_* Vezave::Prt(bool create)
{
    if (create)
        GetDB(QStringLiteral("Prt_[M]"));
    return static_cast<const Vezave*>(this)->Prt();
}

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

Aa_* Vezave::Aa()
{
    if (!m_aa)
        m_aa.reset(new Aa_);
    *m_aa = Aa_(GetDB(QStringLiteral("Aa_[M]")));
    return m_aa.get();
}
