// Emptiness and takeover marks of data elements.
#include "kcore20/data/datenbase.h"

bool DatenBase::isAllEmpty(const QStringList& skip) const
{
    if (!IstLeer())
        return false;
    for (const DatenBase* c : m_children)
        if (!skip.contains(c->name()) && !c->isAllEmpty(skip))
            return false;
    return true;
}

bool DatenBase::hasMark(unsigned long mask, bool below, bool filledOnly) const
{
    if ((m_flags & mask) && (!filledOnly || !IstLeer()))
        return true;
    if (below)
        for (const DatenBase* c : m_children)
            if (c->hasMark(mask, true, filledOnly))
                return true;
    return false;
}

bool DatenBase::hasDueData(bool below, bool filledOnly, bool vorjahr) const
{
    return hasMark(vorjahr ? DueVorjahrFlag : DueFlag, below, filledOnly);
}
