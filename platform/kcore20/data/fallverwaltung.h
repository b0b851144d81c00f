#pragma once
#include <QStringList>

class ProjektIndex;

// The vehicle administration of a case: the vehicles the case's logbook and travel entries
// name, in the order they were added.
class FzgVerw
{
public:
    void add(const QString& vehicle);
    QStringList vehicles() const { return m_vehicles; }
    void clear() { m_vehicles.clear(); }

private:
    QStringList m_vehicles;
};

// The receipt administration of a case: names of the receipts held for it.
class BelegVerw
{
public:
    void add(const QString& receipt);
    QStringList receipts() const { return m_receipts; }
    void clear() { m_receipts.clear(); }

private:
    QStringList m_receipts;
};

namespace QOR {
namespace global {
// Mode 0 fetches (made on first use), -1 releases the case's object and answers null.
FzgVerw* FV(const ProjektIndex& index, int mode);
BelegVerw* BV(const ProjektIndex& index, int mode);
// Empties a vehicle administration; the second argument is the framework's (1: all).
void FzgVerwClear(FzgVerw* verwaltung, int what);
} // namespace global
} // namespace QOR
