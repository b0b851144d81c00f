#pragma once
#include <QString>
#include <QVector>
#include <memory>

class rsParserfunction;

// Registry of the expression language's function sets. Sets are kept in registration order
// and owned by the factory.
class rsParserfunctionFactory
{
public:
    enum FunctionType { Standard = 1, Intern = 2, User = 3, AnyType = 4 };

    static rsParserfunctionFactory* getParserfunctionFactory();

    // Takes ownership; refuses (and deletes) a set whose name is already registered.
    bool registerFunction(const QString& name, int type, rsParserfunction* function);
    bool contains(const QString& name) const;
    // The set registered under name with type; AnyType matches every type.
    rsParserfunction* getFunction(const QString& name, int type) const;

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
