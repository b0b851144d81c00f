#pragma once
#include "kcore20/elster/elsterapidata.h"
#include "kcore20/elster/erklaerungsdatensatz.h"
#include <QList>
#include <QString>

namespace ElsterAPI {

// The data of an annual return as the ELSTER interface reads it from XML: the data set (its
// year, tax number, authentication and notice request) and its records, the filed inputs.
class JahresvezaveData
{
public:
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

private:
    Erklaerungsdatensatz m_data;
    QString m_error;
};

} // namespace ElsterAPI
