/*
 * Views the children of one owner as table rows, looked up afresh at each call rather than cached.
 */
#include "kcore20/data/tabliste.h"

QList<DatenBase*> TabListe::rows() const
{
    QList<DatenBase*> out;
    if (!m_owner)
        return out;
    // Children with count 0 are not rows, as numbering starts at 1.
    for (DatenBase* c : m_owner->childrenNamed(m_name))
        if (c->index() == m_index && c->count() > 0)
            out << c;
    return out;
}

int TabListe::size() const { return rows().size(); }

DatenBase* TabListe::row(int count, bool create)
{
    if (!m_owner || count <= 0)
        return nullptr;
    DatenPfadElement e{m_name, m_index, count};
    if (DatenBase* c = m_owner->child(e.key()))
        return c;
    return create ? m_owner->createChild(m_name, m_index, count, QString(), false) : nullptr;
}

DatenBase* TabListe::append()
{
    // Gaps are not refilled: with rows 1 and 3 the new row is 4.
    int last = 0;
    for (DatenBase* c : rows())
        last = qMax(last, c->count());
    return row(last + 1, true);
}

void TabListe::removeRow(int count)
{
    if (DatenBase* c = row(count))
        c->release();
}
