#pragma once
#include <QStringList>

namespace QOR {
namespace global {
// Compares two line lists: 0 when equal, -1 when they hold the same lines in another order,
// else the number of lines that are in one list and not in the other (counted with repeats).
// Sorting based, so long lists cost n log n.
int cmpStringSlist(const QStringList& a, const QStringList& b);
// The lines in only one of the lists, "- <line>" for a and "+ <line>" for b, in sorted order
// (a line held more often in one list appears as often as it is extra).
QStringList diffStringSlist(const QStringList& a, const QStringList& b);
} // namespace global
} // namespace QOR
