#include "kcore20/elster/jahresvezavedata.h"

namespace ElsterAPI {

JahresvezaveData JahresvezaveData::fromXML(const QString& xml)
{
    JahresvezaveData d;
    d.m_data = Erklaerungsdatensatz::fromElsterText(xml, &d.m_error);
    return d;
}

bool JahresvezaveData::operator==(const JahresvezaveData& o) const
{
    const Erklaerungsdatensatz& a = m_data;
    const Erklaerungsdatensatz& b = o.m_data;
    if (a.jahr != b.jahr || a.besitzer != b.besitzer || a.steuernummer != b.steuernummer || a.ticket != b.ticket
        || a.zeitpunkt != b.zeitpunkt || a.authentifiziert != b.authentifiziert || a.test != b.test
        || a.bescheidRueck != b.bescheidRueck || a.felder.size() != b.felder.size())
        return false;
    for (int i = 0; i < a.felder.size(); ++i)
        if (a.felder[i].element != b.felder[i].element || a.felder[i].name != b.felder[i].name || a.felder[i].wert != b.felder[i].wert)
            return false;
    return true;
}

} // namespace ElsterAPI
