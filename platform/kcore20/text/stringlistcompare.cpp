#include "kcore20/text/stringlistcompare.h"
#include <algorithm>

namespace {
// Merges the sorted lists; calls onlyA/onlyB for each line found in one list only.
template <typename A, typename B>
void mergeSortedLists(QStringList a, QStringList b, A onlyA, B onlyB)
{
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    int i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        if (j >= b.size() || (i < a.size() && a.at(i) < b.at(j)))
            onlyA(a.at(i++));
        else if (i >= a.size() || b.at(j) < a.at(i))
            onlyB(b.at(j++));
        else {
            ++i;
            ++j;
        }
    }
}
} // namespace

int QOR::global::cmpStringSlist(const QStringList& a, const QStringList& b)
{
    if (a == b)
        return 0;
    int differing = 0;
    mergeSortedLists(a, b, [&](const QString&) { ++differing; }, [&](const QString&) { ++differing; });
    return differing == 0 ? -1 : differing;
}

QStringList QOR::global::diffStringSlist(const QStringList& a, const QStringList& b)
{
    QStringList out;
    mergeSortedLists(a, b, [&](const QString& l) { out << QStringLiteral("- ") + l; },
                     [&](const QString& l) { out << QStringLiteral("+ ") + l; });
    return out;
}
