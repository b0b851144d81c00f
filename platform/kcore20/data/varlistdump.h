#pragma once
#include <QStringList>

class DatenBase;

namespace QOR {
namespace global {
// The framework's complete variable list of a case: one line per variable of element (and,
// with children, of every element below it), as "<path>\<name>=<value>"; lines that do not
// contain filter are left out (an empty filter keeps all).
void rs_writeVarlistComplete(const DatenBase* element, QStringList& lines, bool children, const QString& filter);
} // namespace global
} // namespace QOR
