#pragma once
#include "datentyp.h"
#include <QString>

// One field of a data element: its name, the declared type (Leer: takes any type) and value.
class Variable
{
public:
    Variable() = default;
    Variable(const QString& name, DatenTyp::Typ declared) : m_name(name), m_declared(declared), m_value(DatenTyp::empty(declared)) {}

    QString name() const { return m_name; }
    DatenTyp::Typ declaredTyp() const { return m_declared; }
    const DatenTyp& value() const { return m_value; }
    // Converts to the declared type; answers whether the stored value changed.
    bool setValue(const DatenTyp& v);
    bool isEmpty() const { return m_value.isEmpty(); }

private:
    QString m_name;
    DatenTyp::Typ m_declared = DatenTyp::Leer;
    DatenTyp m_value;
};
