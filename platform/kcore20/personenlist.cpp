/*
 * Loads taxpayer and spouse of a case from their general-data elements, whose paths and field
 * prefixes depend on the person index. PN reloads the list before handing it out.
 */
#include "personenlist.h"
#include "projektindex.h"
#include "vezave.h"

QString PersonenList::elementPath(int person)
{
    return person == 1 ? QStringLiteral("Aa_[M]\\Aa0006_") : QStringLiteral("Aa_[M]\\Aa0001_");
}

QString PersonenList::fieldName(int person, const QString& field)
{
    return (person == 1 ? QStringLiteral("aa6_") : QStringLiteral("aa1_")) + field;
}

void PersonenList::setAllData(const ProjektIndex& index, int)
{
    // Reset first, so a slot without a case leaves an empty list rather than the previous persons.
    m_persons.clear();
    m_beideEintragen = m_beideErklaerungen = false;
    Vezave* v = index.vezave();
    if (!v)
        return;
    if (DatenBase* e = v->GetDB(elementPath(0), true, false, true)) {
        m_beideEintragen = e->getValue(fieldName(0, QStringLiteral("beideEintragen"))).toBool();
        m_beideErklaerungen = e->getValue(fieldName(0, QStringLiteral("beideErklaerungen"))).toBool();
    }
    for (int i = 0; i < 2; ++i) {
        DatenBase* e = v->GetDB(elementPath(i), true, false, true);
        Person p;
        if (e) {
            p.vorname = e->getValue(fieldName(i, QStringLiteral("Vorname"))).getText();
            p.nachname = e->getValue(fieldName(i, QStringLiteral("Nachname"))).getText();
            p.geburtsdatum = e->getValue(fieldName(i, QStringLiteral("Geburtsdatum"))).toDate();
            p.bundesland = e->getValue(fieldName(i, QStringLiteral("Bundesland"))).toInt();
        }
        // The taxpayer is appended even when empty, which keeps index 0 fixed; an empty spouse is
        // left out, so hasSpouse can go by the count.
        if (i == 1 && (!e || p.isEmpty()))
            break;
        m_persons << p;
    }
}

PersonenList* PN(const ProjektIndex& index)
{
    PersonenList* l = index.personen();
    if (l)
        l->setAllData(index);
    return l;
}
