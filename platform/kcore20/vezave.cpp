#include "vezave.h"
#include "projektindex.h"

void Vezave::ensureFilter()
{
    const int before = m_sichernNoetig;
    GetDB(QStringLiteral("Aa_[M]\\Aa0001_"));
    m_sichernNoetig = before;
}

namespace {
int countIn(const DatenBase* e)
{
    int n = e->vars().size();
    for (const DatenBase* c : e->children())
        n += countIn(c);
    return n;
}
} // namespace

int Vezave::countVariables() const { return countIn(this); }

bool Vezave::isFilterFilled(unsigned int mask, bool any) const
{
    return any ? (m_filled & mask) != 0 : mask != 0 && (m_filled & mask) == mask;
}

void Vezave::setFilterFilled(unsigned int mask, bool filled)
{
    m_filled = filled ? (m_filled | mask) : (m_filled & ~mask);
}

Vezave* GetVezavePtrGlobal(const ProjektIndex& index) { return index.vezave(); }
