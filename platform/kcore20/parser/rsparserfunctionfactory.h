#pragma once
#include "kcore20/parser/rsparser.h"
#include <QString>
#include <memory>
#include <vector>

class rsParserfunction;

// Registry of the expression language's function sets. Sets are kept in registration order,
// owned by the factory and asked in that order for names the built-ins do not know.
class rsParserfunctionFactory
{
public:
    // AnyType matches every type in getFunction. The program's set "AssiUserFunc" has type 3.
    enum FunctionType { Standard = 1, Intern = 2, User = 3, AnyType = 4, AssiUserFuncType = User };

    static rsParserfunctionFactory* getParserfunctionFactory();

    // Takes ownership; refuses (and deletes) a null set or one whose name is already registered.
    bool registerFunction(const QString& name, int type, rsParserfunction* function);
    bool addFunction(const QString& name, rsParserfunction* function, int type)
    {
        return registerFunction(name, type, function);
    }
    bool contains(const QString& name) const;
    // The set registered under name with type; AnyType matches every type.
    rsParserfunction* getFunction(const QString& name, int type) const;
    // Deletes the set; false when there is none.
    bool removeFunction(const QString& name, int type);
    int count() const { return int(m_entries.size()); }

    // Asks the sets in order; true when one handled the call.
    bool call(const QString& name, const QString& arguments, QString& result, ergType& kind,
              parseStruct* context) const;

    ~rsParserfunctionFactory();

private:
    rsParserfunctionFactory() = default;
    struct Entry
    {
        QString name;
        int type;
        std::unique_ptr<rsParserfunction> function;
    };
    std::vector<Entry> m_entries;
};
