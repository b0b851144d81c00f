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
    // A certificate file on that path (type 2).
    explicit CertificateMedium(const QString& path) : m_type(2), m_path(path) {}
    int getType() const { return m_type; }
    QString getPath() const { return m_path; }

private:
    int m_type;
    QString m_path;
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
#include <QJsonDocument>
#include <QJsonParseError>

namespace ElsterAPI {

// What went wrong in the ELSTER interface (empty: nothing); the text is German.
class Error
{
public:
    Error() = default;
    explicit Error(const QString& text, int line = 0) : m_text(text), m_line(line) {}
    bool isEmpty() const { return m_text.isEmpty(); }
    QString getText() const { return m_text; }
    // The line of an input the error was found in (0: none).
    int getLine() const { return m_line; }

private:
    QString m_text;
    int m_line = 0;
};

// The user-facing form of an error.
class ErrorHelper
{
public:
    static Error getInfo(const Error& error) { return error; }
};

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
    // Header values of the notice, read from its records ("Vorauszahlungsart", "Datenart" as the
    // short name of the data type, "FinanzamtNr", "IdNrEhemann", "IdNrEhegatte",
    // "Veranlagungsjahr", "Rechenzentrum.<Name|ID|Ort|PLZ|StrasseHsNr>", "Telefon"): the
    // prepayment kind "keine", the income tax, and empty or 0 when the notice has none.
    QString getVorauszahlungTypeString() const { return m_records.value(QStringLiteral("Vorauszahlungsart"), QStringLiteral("keine")); }
    int getDatatype() const;
    quint32 getFinanzamtNr() const { return m_records.value(QStringLiteral("FinanzamtNr")).toUInt(); }
    quint64 getIdNrEhemann() const { return m_records.value(QStringLiteral("IdNrEhemann")).toULongLong(); }
    quint64 getIdNrEhegatte() const { return m_records.value(QStringLiteral("IdNrEhegatte")).toULongLong(); }
    quint32 getVeranlagungsJahr() const { return m_records.value(QStringLiteral("Veranlagungsjahr")).toUInt(); }
    QString getRechenzentrum(const QString& part) const { return m_records.value(QStringLiteral("Rechenzentrum.") + part); }
    QString getTelenummer() const { return m_records.value(QStringLiteral("Telefon")); }
    // The text of a data set that could not be read, kept with it.
    QString getUnparsedText() const { return m_unparsed; }
    void setUnparsedText(const QString& text) { m_unparsed = text; }

    // Reads an assessment data set (docs/notice-formats.md): "StNr=", "Zeitstempel=" and one
    // "key=value" line per record; blank lines and lines starting with "#" are skipped. Any other
    // line, a key that is not [A-Za-z0-9_.]+, a key given twice, a bad time stamp or a set without
    // records fills error (naming the line) and answers an empty data set.
    static VezavebescheidData fromString(const QString& text, Error& error);

private:
    QString m_stnr;
    QDateTime m_zeit;
    QMap<QString, QString> m_records;
    QString m_unparsed;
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
    // JSON form (docs/notice-formats.md): an object with "pdf" (base64), "bescheiddatum"
    // (yyyy-MM-dd), "steuernummer", "zeitstempel" (ISO). A syntax error or a wrong layout sets
    // error (QJsonParseError::IllegalValue for a layout fault) and answers an empty PDF.
    static VezavebescheidPDF fromJson(const QString& text, QJsonParseError& error);
    QString toJson(QJsonDocument::JsonFormat format) const;

private:
    QByteArray m_pdf;
    QDate m_datum;
    QString m_stnr;
    QDateTime m_zeit;
};

// Delivery details and metadata of a retrieved notice (none are kept here).
class VezavebescheidInfo
{
};
class MetaData
{
};

// An assessment notice with its data set and the error its reading left.
class Vezavebescheid
{
public:
    Vezavebescheid() = default;
    explicit Vezavebescheid(const VezavebescheidData& data) : m_data(data) {}
    Vezavebescheid(const VezavebescheidData& data, const VezavebescheidInfo&, const MetaData&, const Error& error)
        : m_data(data), m_error(error)
    {
    }
    bool isEmpty() const { return m_data.isEmpty(); }
    VezavebescheidData getData() const { return m_data; }
    Error getError() const { return m_error; }
    // JSON form (docs/notice-formats.md): an object with "steuernummer", "zeitstempel" (ISO) and
    // "records" (an object of texts). Faults as VezavebescheidPDF::fromJson.
    static Vezavebescheid fromJson(const QString& text, QJsonParseError& error);
    QString toJson(QJsonDocument::JsonFormat format) const;

private:
    VezavebescheidData m_data;
    Error m_error;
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

namespace ElsterAPI {

// The kinds of data set ELSTER takes.
enum TaxDataType {
    DatenartUnbekannt = 0,
    DatenartESt = 1,          // income tax return
    DatenartEUER = 2,         // profit statement (EÜR)
    DatenartFeststellung = 3, // declaration of findings
    DatenartUSt = 4,          // annual VAT return
    DatenartLStErm = 5,       // wage-tax reduction
    DatenartGewSt = 6,        // trade-tax return
    DatenartUStVA = 7,        // VAT advance return
    DatenartUStSVZ = 8        // VAT special advance payment
};

// The ELSTER interface's answers about what it takes.
class Service
{
public:
    // The component takes each data type from its first year up to the tax year it was built
    // for (2020); an unknown type never.
    bool isDataTypeSupported(TaxDataType type, int year) const;
    static int firstSupportedYear(TaxDataType type);
    static constexpr int componentYear() { return 2020; }
};

} // namespace ElsterAPI
