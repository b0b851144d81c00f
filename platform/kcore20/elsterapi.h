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

#include <QByteArray>
#include <QDateTime>
#include <QDate>
#include <QMap>

namespace ElsterAPI {

// The data set of a retrieved assessment notice: tax number, time stamp and records by key.
class VezavebescheidData
{
public:
    VezavebescheidData() = default;
    VezavebescheidData(const QString& stnr, const QDateTime& zeitstempel, const QMap<QString, QString>& records)
        : m_stnr(stnr), m_zeit(zeitstempel), m_records(records)
    {
    }
    bool isEmpty() const { return m_records.isEmpty(); }
    QString getVezavenummer() const { return m_stnr; }
    QDateTime getZeitstempel() const { return m_zeit; }
    QMap<QString, QString> getRecords() const { return m_records; }

private:
    QString m_stnr;
    QDateTime m_zeit;
    QMap<QString, QString> m_records;
};

// The PDF part of a retrieved notice.
class VezavebescheidPDF
{
public:
    VezavebescheidPDF() = default;
    VezavebescheidPDF(const QByteArray& pdf, const QDate& bescheiddatum, const QString& stnr, const QDateTime& zeitstempel)
        : m_pdf(pdf), m_datum(bescheiddatum), m_stnr(stnr), m_zeit(zeitstempel)
    {
    }
    bool isEmpty() const { return m_pdf.isEmpty(); }
    QByteArray getPDF() const { return m_pdf; }
    QDate getBescheiddatum() const { return m_datum; }
    QString getVezavenummer() const { return m_stnr; }
    QDateTime getZeitstempel() const { return m_zeit; }

private:
    QByteArray m_pdf;
    QDate m_datum;
    QString m_stnr;
    QDateTime m_zeit;
};

// An assessment notice with its data set.
class Vezavebescheid
{
public:
    Vezavebescheid() = default;
    explicit Vezavebescheid(const VezavebescheidData& data) : m_data(data) {}
    bool isEmpty() const { return m_data.isEmpty(); }
    VezavebescheidData getData() const { return m_data; }

private:
    VezavebescheidData m_data;
};

} // namespace ElsterAPI

namespace ElsterAPI {
// A person who acts for the taxpayers (assisting adviser, authorised recipient).
class Person
{
public:
    Person() = default;
    Person(const QString& name, const QString& strasse, const QString& plz, const QString& ort)
        : m_name(name), m_strasse(strasse), m_plz(plz), m_ort(ort)
    {
    }
    bool isEmpty() const { return m_name.trimmed().isEmpty(); }
    QString getName() const { return m_name; }
    QString getStrasse() const { return m_strasse; }
    QString getPLZ() const { return m_plz; }
    QString getOrt() const { return m_ort; }
    bool operator==(const Person& o) const { return m_name == o.m_name && m_strasse == o.m_strasse && m_plz == o.m_plz && m_ort == o.m_ort; }

private:
    QString m_name, m_strasse, m_plz, m_ort;
};

// One reason of an objection.
class BegruendungItem
{
public:
    BegruendungItem(const QString& titel, const QString& text, bool flag) : m_titel(titel), m_text(text), m_flag(flag) {}
    QString getTitel() const { return m_titel; }
    QString getText() const { return m_text; }
    bool getFlag() const { return m_flag; }

private:
    QString m_titel, m_text;
    bool m_flag;
};
} // namespace ElsterAPI
