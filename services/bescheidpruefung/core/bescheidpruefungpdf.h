#pragma once
#include <QString>
#include <functional>

class QPrinter;

namespace QOR {
namespace BescheidpruefungPdf {

// Copies a PDF over a target: first to a temporary name beside the target, which replaces the
// target only once the copy is whole; on failure the target is left as it was. Letters and
// notices hold personal data, so the copy is the user's alone (mode 600).
bool copyReplacing(const QString& source, const QString& target);

// Prints through print into a temporary file in the private documents folder and puts that
// whole over target as copyReplacing does; false (target untouched) when printing or copying
// failed. The printer is a PDF printer whose output file this sets.
bool printReplacing(QPrinter* printer, const QString& target, const std::function<bool(QPrinter*)>& print);

} // namespace BescheidpruefungPdf
} // namespace QOR
