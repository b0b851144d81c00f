#pragma once
#include <QString>

class QDomDocument;

namespace QOR {
namespace global {
// Reads the definition document of that name (compared without case): "<name>.xml" in the
// "def" folder of the resource folder, else the program's built-in copy ":/def/<name>.xml".
// A damaged document is refused whole: false, logged, and the document stays empty.
bool readXmlDocument(QDomDocument& doc, const QString& name);
} // namespace global
} // namespace QOR
