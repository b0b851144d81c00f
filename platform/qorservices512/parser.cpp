/*
 * Hands macro expansion to rs_replaceMacroText, passing the context through unchanged.
 */
#include "parser.h"
#include "kcore20/parser/replacedefbase.h"

namespace QorServices {

QString Parser::replaceMacro(const QString& text, parseStruct* context) { return rs_replaceMacroText(text, context); }

} // namespace QorServices
