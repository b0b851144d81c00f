#include "qorplatformapi512/faulttranslator.h"
#include "qorplatformapi512/rslog.h"
#include <cstdlib>

namespace {
thread_local rsFaultTranslator t_translator = nullptr;
}

rsFaultTranslator rs_setFaultTranslator(rsFaultTranslator fn)
{
    rsFaultTranslator old = t_translator;
    t_translator = fn;
    return old;
}

rsFaultTranslator rs_getFaultTranslator() { return t_translator; }

void rs_raiseFault(unsigned int code)
{
    if (rsFaultTranslator fn = t_translator)
        fn(code, nullptr);
    rs_logFatalError(QStringLiteral("Prozessorfehler 0x%1 ohne Übersetzer: Das Programm endet.").arg(code, 0, 16));
    std::abort();
}
