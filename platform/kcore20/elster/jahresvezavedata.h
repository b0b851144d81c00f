#pragma once
#include "kcore20/elster/elsterapi.h"
#include "kcore20/elster/elsterapidata.h"
#include "kcore20/elster/erklaerungsdatensatz.h"
#include <QJsonDocument>
#include <QJsonParseError>
#include <QList>
#include <QString>

namespace ElsterAPI {

// The data of an annual return as the ELSTER interface reads it from XML: the data set (its
// year, tax number, authentication and notice request) and its records, the filed inputs.
class JahresvezaveData
{
public:
    JahresvezaveData() = default;
    JahresvezaveData(TaxDataType type, const QString& shortName, const Erklaerungsdatensatz& data)
        : m_type(type), m_shortName(shortName), m_data(data)
    {
    }
    // The data set of an ELSTER document (inside an "Elster" root or bare); empty when the text
    // holds none.
    static JahresvezaveData fromXML(const QString& xml);

    bool isEmpty() const { return m_data.isEmpty(); }
    QList<ErklaerungFeld> getRecordList() const { return m_data.felder; }
    const Erklaerungsdatensatz& getVezaveData() const { return m_data; }
    bool isAuthentifizierung() const { return m_data.authentifiziert; }
    VezavebescheidRequest getVezavebescheidRequest() const { return VezavebescheidRequest(m_data.bescheidRueck); }
    // Why the text was not read (empty when it was).
    QString error() const { return m_error; }

    bool operator==(const JahresvezaveData& o) const;
    bool operator!=(const JahresvezaveData& o) const { return !(*this == o); }

    // The data set in the JSON form the program writes for it (Erklaerungsdatensatz::toJson):
    // "datenart" (short name), "datenartNummer", "jahr", "besitzer", "steuernummer", "felder".
    TaxDataType getDatenart() const { return m_type; }
    QString getDatenartName() const { return m_shortName; }
    Erklaerungsdatensatz getDatensatz() const { return m_data; }
    QString toJson(QJsonDocument::JsonFormat format = QJsonDocument::Indented) const;
    // A syntax error sets error as the parser left it; a text that is no data set (another
    // layout, an unknown data type, a field without element, name or readable value, no fields)
    // sets error to QJsonParseError::IllegalValue at its offset 0. Either way the result is empty.
    static JahresvezaveData fromJson(const QString& text, QJsonParseError& error);

private:
    TaxDataType m_type = DatenartUnbekannt;
    QString m_shortName;
    Erklaerungsdatensatz m_data;
    QString m_error;
};

} // namespace ElsterAPI
