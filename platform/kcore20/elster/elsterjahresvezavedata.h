#pragma once
#include "kcore20/elster/elsterapi.h"
#include "kcore20/elster/erklaerungsdatensatz.h"
#include <QJsonDocument>
#include <QJsonParseError>
#include <QString>

namespace ElsterAPI {

// One data set of an annual return as the ELSTER interface takes it, in the JSON form the
// program writes for it (Erklaerungsdatensatz::toJson): "datenart" (short name),
// "datenartNummer", "jahr", "besitzer", "steuernummer" and "felder".
class JahresvezaveData
{
public:
    JahresvezaveData() = default;
    JahresvezaveData(TaxDataType type, const QString& shortName, const Erklaerungsdatensatz& data)
        : m_type(type), m_shortName(shortName), m_data(data)
    {
    }
    bool isEmpty() const { return m_type == DatenartUnbekannt || m_data.isEmpty(); }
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
};

} // namespace ElsterAPI
