#include "tellumarpersoninfo.h"
#include "personenlist.h"
#include "vezave.h"

QStringList TellumarPersonInfo::getPersonInfo(PersonArt art) const
{
    QStringList record;
    for (int i = 0; i < FieldCount; ++i)
        record << QString();
    const int person = art == Ehegatte ? 1 : 0;
    DatenBase* e = m_vezave ? m_vezave->GetDB(PersonenList::elementPath(person), true, false, true) : nullptr;
    if (!e)
        return record;
    static const char* const fields[] = {"Anrede", "Titel", "Nachname", "Vorname", "Geburtsdatum", "IdNr",
                                         "Strasse", "Hausnummer", "PLZ", "Ort", "Bundesland"};
    for (int i = 0; i < int(sizeof(fields) / sizeof(fields[0])); ++i)
        record[i] = e->getValue(PersonenList::fieldName(person, QLatin1String(fields[i]))).getText();
    return record;
}
