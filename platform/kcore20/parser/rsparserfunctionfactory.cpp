/*
 * Keeps the registered function sets in one process-wide list and offers a call to them in turn
 * until one accepts it. The type narrows lookup and removal only; call ignores it.
 */
#include "kcore20/parser/rsparserfunctionfactory.h"
#include "kcore20/parser/rsparserfunction.h"

const QString rsParserfunction::numericResult_0 = QStringLiteral("0");
const QString rsParserfunction::numericResult_1 = QStringLiteral("1");

rsParserfunctionFactory* rsParserfunctionFactory::getParserfunctionFactory()
{
    static rsParserfunctionFactory f;
    return &f;
}

// Defined here because destroying the entries needs the complete rsParserfunction, which the
// header only forward-declares.
rsParserfunctionFactory::~rsParserfunctionFactory() = default;

bool rsParserfunctionFactory::registerFunction(const QString& name, int type, rsParserfunction* function)
{
    // Taken over before the checks, so each refusal deletes the set and the caller's pointer is
    // dead after false. Names are unique across types.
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

bool rsParserfunctionFactory::removeFunction(const QString& name, int type)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->name == name && (type == AnyType || it->type == type)) {
            // Erasing invalidates the iterator, so the loop must end here.
            m_entries.erase(it);
            return true;
        }
    }
    return false;
}

bool rsParserfunctionFactory::call(const QString& name, const QString& arguments, QString& result, ergType& kind,
                                   parseStruct* context) const
{
    for (const Entry& e : m_entries)
        if (e.function->parse(name, arguments, result, kind, context))
            return true;
    return false;
}
