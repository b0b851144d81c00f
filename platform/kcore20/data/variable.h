#pragma once
#include "kcore20/data/datentyp.h"
#include <QString>

// One field of a data element: its name, the declared type (Leer: takes any type) and value.
class Variable
{
public:
    Variable() = default;
    Variable(const QString& name, DatenTyp::Typ declared) : m_name(name), m_declared(declared), m_value(DatenTyp::empty(declared)) {}
    // The reference form: the value lives in a member of the owning element; reading and
    // writing the variable reads and writes that member.
    Variable(const QString& name, bool* member) : Variable(name, DatenTyp::Bool) { bind(RefBool, member); }
    Variable(const QString& name, int* member) : Variable(name, DatenTyp::Zahl) { bind(RefInt, member); }
    Variable(const QString& name, QString* member) : Variable(name, DatenTyp::Text) { bind(RefText, member); }
    Variable(const QString& name, zDate* member) : Variable(name, DatenTyp::Datum) { bind(RefDate, member); }
    bool isReference() const { return m_ref != nullptr; }
    // Drops the binding (the element that owns the member goes away); the last value stays.
    void unbind();

    const QString& name() const { return m_name; }
    DatenTyp::Typ declaredTyp() const { return m_declared; }
    const DatenTyp& value() const
    {
        if (m_ref)
            readRef();
        return m_value;
    }
    // Converts to the declared type; answers whether the stored value changed.
    bool setValue(const DatenTyp& v);
    bool isEmpty() const { return value().isEmpty(); }

    // Data type as character code: 'D' date, 'S' text, 'N' number, 'E' money, 'B' yes/no,
    // 'G' generic (declared without a type and holding no value).
    int getTyp() const;
    const QString& getName() const { return m_name; }
    bool isGenericType() const { return m_declared == DatenTyp::Leer && m_value.typ() == DatenTyp::Leer; }
    // Number, money and yes/no values.
    bool isArithmetisch() const;
    double toDouble(int reserved = 0) const;
    // Display text; a date in the form "dd.MM.yyyy", "" for the bad date.
    QString toQString(int reserved = 0, const QString& format = QString()) const;

private:
    enum RefKind { RefNone, RefBool, RefInt, RefText, RefDate };
    void bind(RefKind kind, void* member)
    {
        m_refKind = kind;
        m_ref = member;
    }
    void readRef() const;
    bool assign(const DatenTyp& v);
    void writeRef(const DatenTyp& v);

    QString m_name;
    DatenTyp::Typ m_declared = DatenTyp::Leer;
    mutable DatenTyp m_value;
    RefKind m_refKind = RefNone;
    void* m_ref = nullptr;
};
