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

    // Data type as character code: 'D' date, 'S' text, 'N' number, 'E' money, 'B' yes/no,
    // 'G' generic (declared without a type and holding no value).
    int getTyp() const;
    QString getName() const { return m_name; }
    bool isGenericType() const { return m_declared == DatenTyp::Leer && m_value.typ() == DatenTyp::Leer; }
    // Number, money and yes/no values.
    bool isArithmetisch() const;
    double toDouble(int reserved = 0) const;
    // Display text; a date in the form "dd.MM.yyyy", "" for the bad date.
    QString toQString(int reserved = 0, const QString& format = QString()) const;

private:
    QString m_name;
    DatenTyp::Typ m_declared = DatenTyp::Leer;
    DatenTyp m_value;
};
