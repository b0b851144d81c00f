#pragma once
#include <QString>
#include <QVariant>

// Value records of the ELSTER interface that case data and filing records carry.
namespace ElsterAPI {

// Where an ELSTER certificate is kept: 1 security stick, 2 certificate file, 3 identity card.
class CertificateMedium
{
public:
    explicit CertificateMedium(int type = 0) : m_type(type) {}
    int getType() const { return m_type; }

private:
    int m_type;
};

} // namespace ElsterAPI

namespace ElsterAPI {

// One record of a tax assessment notice: its number (the field name) and value; empty when the
// notice has no such record.
class VezavebescheidRecord
{
public:
    VezavebescheidRecord() = default;
    VezavebescheidRecord(const QString& nummer, const QVariant& value) : m_nummer(nummer), m_value(value) {}
    bool isEmpty() const { return m_nummer.isEmpty(); }
    QString getNummer() const { return m_nummer; }
    QVariant getValue() const { return m_value; }
    QString toString() const { return m_value.toString(); }

private:
    QString m_nummer;
    QVariant m_value;
};

} // namespace ElsterAPI
