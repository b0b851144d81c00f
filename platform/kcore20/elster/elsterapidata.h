#pragma once
#include "kcore20/elster/elsterapi.h"
#include <QByteArray>
#include <QDate>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

// The ELSTER interface's records of the sends besides the annual return: certificates and their
// configuration, the notice retrieval's request and key, PDF files, the objection and the later
// submission of receipts, each with a stable JSON form.
namespace ElsterAPI {

// The short name of a data type used in file names and records ("ESt", "EUER", ...).
QString shortName(TaxDataType type);

// Who made the data: program and version (emptied before data are compared with references).
class Producer
{
public:
    Producer() = default;
    Producer(const QString& name, const QString& version) : m_name(name), m_version(version) {}
    QString getName() const { return m_name; }
    QString getVersion() const { return m_version; }
    bool operator==(const Producer& o) const { return m_name == o.m_name && m_version == o.m_version; }

private:
    QString m_name, m_version;
};

// Version of the ELSTER client library that built the data.
class VersionInfo
{
public:
    VersionInfo() = default;
    explicit VersionInfo(const QString& text) : m_text(text) {}
    QString toString() const { return m_text; }

private:
    QString m_text;
};

// The tax data a send carries: data type, year, tax number and the producer.
class VezaveData
{
public:
    VezaveData() = default;
    VezaveData(TaxDataType type, int year, const QString& vezavenummer) : m_type(type), m_year(year), m_stnr(vezavenummer) {}
    TaxDataType getDatatype() const { return m_type; }
    int getJahr() const { return m_year; }
    QString getVezavenummer() const { return m_stnr; }
    Producer getHersteller() const { return m_producer; }
    void setHersteller(const Producer& producer) { m_producer = producer; }
    // The data type's short name ("ESt", "EUER" ...).
    QString toShortString() const;
    QJsonObject toJsonObject() const;
    static VezaveData fromJsonObject(const QJsonObject& o);

private:
    TaxDataType m_type = DatenartUnbekannt;
    int m_year = 0;
    QString m_stnr;
    Producer m_producer;
};

// A PDF as it goes into or comes out of a send: where it lies, its bytes and its name.
class PDFFile
{
public:
    PDFFile() = default;
    PDFFile(const QString& path, const QByteArray& content, const QString& name) : m_path(path), m_content(content), m_name(name) {}
    QString getFilePath() const { return m_path; }
    void setFilePath(const QString& path) { m_path = path; }
    QByteArray getContent() const { return m_content; }
    QString getName() const { return m_name; }
    bool isEmpty() const { return m_content.isEmpty(); }

private:
    QString m_path;
    QByteArray m_content;
    QString m_name;
};

// One receipt of a later submission.
class BelegPDFFile
{
public:
    BelegPDFFile() = default;
    explicit BelegPDFFile(const PDFFile& file) : m_file(file) {}
    PDFFile getPDFFile() const { return m_file; }
    void setPDFFile(const PDFFile& file) { m_file = file; }

private:
    PDFFile m_file;
};

// How a certificate is opened: its medium and the PIN (held in memory only, never written).
class CertificateConfiguration
{
public:
    CertificateConfiguration() = default;
    CertificateConfiguration(const CertificateMedium& medium, const QString& pin) : m_medium(medium), m_pin(pin) {}
    CertificateMedium getMedium() const { return m_medium; }
    QString getPIN() const { return m_pin; }

private:
    CertificateMedium m_medium;
    QString m_pin;
};

// The key pair half with which a notice is fetched: the bytes of a key document.
class VezavebescheidKey
{
public:
    VezavebescheidKey() = default;
    explicit VezavebescheidKey(const QByteArray& bytes) : m_bytes(bytes) {}
    bool isEmpty() const { return m_bytes.isEmpty(); }
    QByteArray getBytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// The default configuration of the interface (no certificate).
class Configuration
{
};

// What a key tells about the certificate it was made for: "Kennung" (its 32-digit id) and
// "Name". A key that is no key of the local service gives no properties.
class CertificateInfo
{
public:
    CertificateInfo(const VezavebescheidKey& key, const Configuration& configuration);
    QMap<QString, QString> getProperties() const { return m_properties; }

private:
    QMap<QString, QString> m_properties;
};

// What a return asks for the later retrieval of its notice: the PIN of the retrieval keys and
// the address told when the notice is there.
class VezavebescheidRequest
{
public:
    explicit VezavebescheidRequest(bool requested = true) : m_requested(requested) {}
    bool isRequested() const { return m_requested; }
    // Empty: the notice is not asked for.
    bool isEmpty() const { return !m_requested; }
    QString getPIN() const { return m_pin; }
    void setPIN(const QString& pin) { m_pin = pin; }
    QString getEmail() const { return m_email; }
    void setEmail(const QString& email) { m_email = email; }

private:
    bool m_requested;
    QString m_pin;
    QString m_email;
};

// The objection as the interface takes it.
class EinspruchData
{
public:
    EinspruchData() = default;
    int getBesitzer() const { return m_owner; }
    void setBesitzer(int owner) { m_owner = owner; }
    QDate getBescheiddatum() const { return m_datum; }
    void setBescheiddatum(const QDate& d) { m_datum = d; }
    Person getPerson() const { return m_person; }
    void setPerson(const Person& p) { m_person = p; }
    QList<BegruendungItem> getBegruendungen() const { return m_reasons; }
    void setBegruendungen(const QList<BegruendungItem>& r) { m_reasons = r; }
    bool isAdV() const { return m_adv; }
    void setAdV(bool on) { m_adv = on; }
    VezaveData getVezaveData() const { return m_data; }
    void setVezaveData(const VezaveData& d) { m_data = d; }
    VersionInfo getEricVersion() const { return m_version; }
    void setEricVersion(const VersionInfo& v) { m_version = v; }
    bool isEmpty() const { return m_reasons.isEmpty(); }
    // Keys in a fixed order, so the same data give the same text.
    QString toJson(QJsonDocument::JsonFormat format, bool withVersion) const;
    // The text toJson writes. A syntax error sets error as the parser left it; an objection of
    // another layout (no owner 1-3, no reasons, a reason without text) sets
    // QJsonParseError::IllegalValue. Either way the result is empty.
    static EinspruchData fromJson(const QString& text, QJsonParseError& error);

private:
    int m_owner = 0;
    QDate m_datum;
    Person m_person;
    QList<BegruendungItem> m_reasons;
    bool m_adv = false;
    VezaveData m_data;
    VersionInfo m_version;
};

// A later submission of receipts as the interface takes it.
class BelegnachreichungData
{
public:
    BelegnachreichungData() = default;
    int getBesitzer() const { return m_owner; }
    void setBesitzer(int owner) { m_owner = owner; }
    QList<BelegPDFFile> getBelege() const { return m_belege; }
    void setBelege(const QList<BelegPDFFile>& belege) { m_belege = belege; }
    QStringList getBeschreibungen() const { return m_texts; }
    void setBeschreibungen(const QStringList& texts) { m_texts = texts; }
    VezaveData getVezaveData() const { return m_data; }
    void setVezaveData(const VezaveData& d) { m_data = d; }
    VersionInfo getEricVersion() const { return m_version; }
    void setEricVersion(const VersionInfo& v) { m_version = v; }
    bool isEmpty() const { return m_belege.isEmpty(); }
    // Receipts with their content in base64; keys in a fixed order.
    QString toJson(QJsonDocument::JsonFormat format, bool withVersion) const;

private:
    int m_owner = 0;
    QList<BelegPDFFile> m_belege;
    QStringList m_texts;
    VezaveData m_data;
    VersionInfo m_version;
};

// The salted check value of a PIN (PBKDF2, SHA-256): what certificates and filing records keep
// instead of the PIN.
QByteArray pinCheckValue(const QString& pin, const QByteArray& salt);

// The producer and library version this program puts into its sends.
Producer currentProducer();
VersionInfo currentEricVersion();

} // namespace ElsterAPI
