#include "kgui20/elster/abgabeagent.h"

namespace {
QOR::AbgabeAgent*& theAgent()
{
    static QOR::AbgabeAgent* agent = nullptr;
    return agent;
}
} // namespace

QOR::AbgabeAgent* QOR::AbgabeAgent::instance(bool create)
{
    if (!theAgent() && create)
        theAgent() = new AbgabeAgent();
    return theAgent();
}

void QOR::AbgabeAgent::kill()
{
    delete theAgent();
    theAgent() = nullptr;
}
