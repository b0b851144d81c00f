#pragma once
#include "kcore20/parser/rsparser.h"
#include <QString>
#include <functional>

namespace rsParser {

// A framework function of the language. Returns false with a German error text for a call
// it cannot evaluate (bad argument, missing data element).
using Builtin = std::function<bool(const QString& arguments, Value& result, parseStruct* context, QString& error)>;

// Built-ins are asked before the registered function sets. Replaces an existing name.
void addBuiltin(const QString& name, const Builtin& function);
const Builtin* findBuiltin(const QString& name);

// Program-mode argument: names ("EUE", "PROGRAM_MODE::EUE"), numbers ("0x200", "512") and "|".
bool modeMask(const QString& text, unsigned long& mask);

} // namespace rsParser
