#pragma once
#include <QString>

namespace QOR {
// Captions of the styled buttons.
namespace KnownButtonStrings {
inline QString JetztExportieren() { return QStringLiteral("Jetzt exportieren"); }
} // namespace KnownButtonStrings
} // namespace QOR
