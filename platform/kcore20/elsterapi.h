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

namespace ElsterAPI {

// A question for the limits of a form field: its field id, the multiple-entry index and the
// tax data type.
class DataRecordRequest
{
public:
    DataRecordRequest(const QString& feldkennung, int mzi, int datenart) : m_feld(feldkennung), m_mzi(mzi), m_art(datenart) {}
    QString getFeldkennung() const { return m_feld; }
    int getMZI() const { return m_mzi; }
    int getDatenart() const { return m_art; }

private:
    QString m_feld;
    int m_mzi;
    int m_art;
};

// The limits of a form field; empty for an unknown field.
class DataRecordInfo
{
public:
    DataRecordInfo() = default;
    DataRecordInfo(int maxLength, int maxMZI) : m_known(true), m_maxLength(maxLength), m_maxMZI(maxMZI) {}
    bool isEmpty() const { return !m_known; }
    int getMaxValueLength() const { return m_maxLength; }
    int getMaxMZI() const { return m_maxMZI; }

private:
    bool m_known = false;
    int m_maxLength = 0;
    int m_maxMZI = 0;
};

} // namespace ElsterAPI
