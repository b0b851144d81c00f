/*
 * Registers function sets in a list and finds them by a linear search on the name.
 */
#include "rsparserfunctionfactory.h"
#include "rsparserfunction.h"

rsParserfunctionFactory* rsParserfunctionFactory::getParserfunctionFactory()
{
    static rsParserfunctionFactory f;
    return &f;
}

// Defined here because destroying the entries needs the complete rsParserfunction, which the
// header only declares.
rsParserfunctionFactory::~rsParserfunctionFactory() = default;

bool rsParserfunctionFactory::registerFunction(const QString& name, int type, rsParserfunction* function)
{
    // Taken over before the checks, so every refusal deletes the set.
    std::unique_ptr<rsParserfunction> owned(function);
    if (!owned || name.isEmpty() || contains(name))
        return false;
    m_entries.push_back(Entry{name, type, std::move(owned)});
    return true;
}

bool rsParserfunctionFactory::contains(const QString& name) const
{
    for (const Entry& e : m_entries)
        if (e.name == name)
            return true;
    return false;
}

rsParserfunction* rsParserfunctionFactory::getFunction(const QString& name, int type) const
{
    for (const Entry& e : m_entries)
        if (e.name == name && (type == AnyType || e.type == type))
            return e.function.get();
    return nullptr;
}
