#pragma once
#include "kcore20/data/datenbase.h"
#include "kcore20/data/datentyp.h"
#include <QByteArray>
#include <QHash>
#include <QString>

namespace QorImport {

// One field of partner form data: its key (the data path of an input, "<element>\<name>"), the
// value in its stored text form (DatenTyp::toStorage) and the value's type (Leer: plain text).
class ElsterFeld
{
public:
    ElsterFeld() = default;
    ElsterFeld(const QString& key, const QString& wert, DatenTyp::Typ typ = DatenTyp::Leer) : m_key(key), m_wert(wert), m_typ(typ) {}
    QString getKey() const { return m_key; }
    QString getWert() const { return m_wert; }
    DatenTyp::Typ getTyp() const { return m_typ; }

private:
    QString m_key;
    QString m_wert;
    DatenTyp::Typ m_typ = DatenTyp::Leer;
};
using ElsterFelder = QHash<QString, ElsterFeld>;

// The header of imported partner form data: the assessment year, the tax number, the kind of
// data (DatenBase::PaluType), where they come from (0 a form, 1 a read document) and the read
// error the partner program reported with them (0: none).
class PaluImportHeader
{
public:
    int getVZ() const { return m_vz; }
    QString getStrNr() const { return m_strNr; }
    int getTyp() const { return m_typ; }
    int getSourceTyp() const { return m_sourceTyp; }
    int getErrorNr() const { return m_errorNr; }
    QString getErrorMessage() const { return m_errorMessage; }

    void setVZ(int vz) { m_vz = vz; }
    void setStrNr(const QString& strNr) { m_strNr = strNr; }
    void setTyp(int typ) { m_typ = typ; }
    void setSourceTyp(int typ) { m_sourceTyp = typ; }
    void setError(int nr, const QString& message)
    {
        m_errorNr = nr;
        m_errorMessage = message;
    }

private:
    int m_vz = 0;
    QString m_strNr;
    int m_typ = 0;
    int m_sourceTyp = 0;
    int m_errorNr = 0;
    QString m_errorMessage;
};

// Error codes of Palu::import.
class PaluImportInterface
{
public:
    enum ErrorCode { Ok = 0, LeererText = 1, KeinJson = 2, KeineFormulardaten = 3, FeldFehlerhaft = 4, KeinElsterXml = 5,
                     UnbekannteEingabe = 6 };
    // The German message of a code.
    static QString mapErrorCode(int code);
};

// Answers of the read service (Palu::readPdf).
class PaluReadPdfInterface
{
public:
    enum ErrorCode { Ok = 0, NichtGefunden = 1, KeinPdf = 2, KeineFormularfelder = 3, UnbekannterDienst = 4, Beschaeftigt = 5,
                     FeldFehlerhaft = 6 };
    static QString mapErrorCode(int code);
};

// The partner importer of the tax authorities' form program: its form data, as JSON or as an
// ELSTER data set, into a header and a table of fields; and its read service, which turns a
// source document into such JSON.
//
// JSON (input type 0): {"kopf": {"vz": 2020, "stnr": "...", "typ": 0, "quelle": 0,
// "fehler": 0, "fehlermeldung": ""}, "felder": {"<key>": {"wert": "<stored text>", "typ": 3}}}
// ("typ" of a field may be left out: a text). ELSTER XML (input type 1): the program's own data
// set of a return, bare or inside an "Elster" root (its fields keyed "<element>\<name>").
class Palu
{
public:
    // The public ELSTER form program: installed when the program file named in the INI section
    // "ElsterFormular", key "Programm", exists.
    static bool isELsterFormularInstalled();

    // Reads text of the input type into header and fields (both emptied first); 0 on success,
    // else a PaluImportInterface code and nothing is kept.
    static int import(const QString& text, int inputType, PaluImportHeader& header, ElsterFelder& fields);

    // The read service (0 the local one) turns the source document at path into JSON form data.
    // It reads the form fields of a PDF document ("/T" key, "/V" value in its stored text form,
    // "/DatenTyp" the value's type; the header in the fields "Kopf.VZ", "Kopf.StNr", "Kopf.Typ"
    // and "Kopf.Quelle"); fields inside compressed object streams are not read. 0 with the JSON,
    // else a PaluReadPdfInterface code (5: busy, ask again later).
    static int readPdf(const QString& path, int service, QString& json);
    // Test seam: the next `requests` requests find the service busy (-1: every request).
    static void setReadServiceBusy(int requests);
    // Requests the read service answered so far in this run.
    static int readServiceRequests();
    // The JSON form data of a header and fields (keys in order).
    static QString toJson(const PaluImportHeader& header, const ElsterFelder& fields);
};

// The text of an ELSTER XML document for the importer: the bytes decoded in the encoding the
// document declares (UTF-8 when it declares none).
class PaluElsterXML
{
public:
    static QString toString(const QByteArray& xml);
};

// Applies imported fields to the active case: each key names an input ("<element>\<name>"),
// its value is converted to its type. A key that is no input or a value its type cannot read
// refuses the import whole before the case is touched. The elements written are marked as taken
// over (DatenBase::DueFlag, previous year: DueVorjahrFlag), pre-filled data (type 1) as
// pre-filled receipts (VaStFlag, VaStVorjahrFlag); the source type is the framework's.
class ElsterKennziffernImport
{
public:
    enum Result { Ok = 0, KeinFall = 1, FeldUngueltig = 2, WertUngueltig = 3 };
    static int import(const ElsterFelder& fields, bool vorjahr, DatenBase::PaluType typ, DatenBase::PaluType sourceTyp);
    // The value of a field as the case keeps it; ok false when its type cannot read it.
    static DatenTyp wertOf(const ElsterFeld& field, bool* ok);
};

} // namespace QorImport
