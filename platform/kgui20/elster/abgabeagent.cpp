/*
 * Keeps the single agent behind a pointer, so that kill can free it and a later request can make a
 * new one. A model gets its print kind at the moment it is set.
 */
#include "kgui20/elster/abgabeagent.h"
#include "kgui20/elster/abgabeformmodel.h"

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

QOR::AbgabeAgent::AbgabeAgent() = default;
QOR::AbgabeAgent::~AbgabeAgent() = default;

void QOR::AbgabeAgent::setFormModel(AbgabeFormModel* model)
{
    // Frees any earlier model. Requests added after this call do not change the model, and one set
    // before the first request keeps its own kind.
    m_model.reset(model);
    if (model && !m_requests.isEmpty())
        model->setPrintKind(m_requests.last());
}

void QOR::AbgabeAgent::setCopyFormModel(AbgabeFormModel* model)
{
    m_copyModel.reset(model);
    if (model && !m_requests.isEmpty())
        model->setPrintKind(m_requests.last());
}
