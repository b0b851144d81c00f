#pragma once
#include <QString>
#include <functional>

class ProjektIndex;

// The accounts object of a case. Its parser variables are named values that the accounts
// module's parts register ("OFFENE_RECHNUNG_ID" with an invoice id as argument).
class KontoGlobal
{
public:
    // Computes a variable: the argument after the first comma of the name, the case, and the
    // result type to set (0 text, 1 number).
    using Variable = std::function<QString(const QString& argument, const ProjektIndex& index, int* resultType)>;
    static void registerVariable(const QString& name, const Variable& variable);
    static void unregisterVariable(const QString& name);

    // The accounts object of a case slot (null for a slot that does not exist).
    static KontoGlobal* forCase(const ProjektIndex& index);

    // Value of a parser variable ("NAME" or "NAME,argument"). An unknown name gives an empty
    // text of type 0 and false.
    bool kontParser(const QString& name, bool flag, QString& result, int* resultType) const;

private:
    explicit KontoGlobal(int slot) : m_slot(slot) {}
    int m_slot;
};
