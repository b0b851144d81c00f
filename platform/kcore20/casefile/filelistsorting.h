#pragma once
#include "kcore20/casefile/qordateixml.h"

namespace QOR {

// Orders recent-file entries: key 1 by the time of last use, any other key by name;
// order 2 descending (newest first), any other ascending.
class FileListSorting
{
public:
    FileListSorting(int key, int order) : m_key(key), m_order(order) {}
    bool operator()(const qorDateiXmlEntry& a, const qorDateiXmlEntry& b) const
    {
        const bool descending = m_order == 2;
        if (m_key == 1)
            return descending ? a.getLastModified() > b.getLastModified() : a.getLastModified() < b.getLastModified();
        const int c = a.displayName().compare(b.displayName(), Qt::CaseInsensitive);
        return descending ? c > 0 : c < 0;
    }

private:
    int m_key;
    int m_order;
};

} // namespace QOR
