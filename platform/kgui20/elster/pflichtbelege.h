#pragma once
#include "kcore20/casefile/projektindex.h"
#include "qorservices512/besitzer.h"
#include <QStringList>

namespace QOR {

// Receipts the tax office must receive with the return: the case's elements marked with
// PflichtbelegFlag, by owner (3: either person), named by their data path.
class Pflichtbelege
{
public:
    static const unsigned long PflichtbelegFlag = 0x100000;
    explicit Pflichtbelege(QorServices::BesitzerType owner, const ProjektIndex& index = ProjektIndex::activeIndex());
    bool isEmpty() const { return m_paths.isEmpty(); }
    QStringList paths() const { return m_paths; }
    // The receipts as an HTML list, named by their data paths.
    QString getPflichtbelegeText() const;

private:
    QStringList m_paths;
};

} // namespace QOR
