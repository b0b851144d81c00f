#pragma once
#include <QString>

namespace QOR {
namespace BescheidpruefungPdf {

// Copies a PDF over a target: first to a temporary name beside the target, which replaces the
// target only once the copy is whole; on failure the target is left as it was.
bool copyReplacing(const QString& source, const QString& target);

} // namespace BescheidpruefungPdf
} // namespace QOR
