#pragma once
#include "zdate.h"
#include <QString>
#include <QVector>

class ProjektIndex;

// One person of a case (taxpayer or spouse) as read from its general-data element.
struct Person
{
    QString vorname;
    QString nachname;
    zDate geburtsdatum;
    int bundesland = 0;   // 1-16, 0 unknown
    bool isEmpty() const { return vorname.isEmpty() && nachname.isEmpty() && geburtsdatum.isBad(); }
};

// The persons of a case: 0 taxpayer ("Aa_[M]\Aa0001_"), 1 spouse ("Aa_[M]\Aa0006_").
class PersonenList
{
public:
    static QString elementPath(int person);        // "Aa_[M]\Aa0001_" / "Aa_[M]\Aa0006_"
    static QString fieldName(int person, const QString& field);   // "aa1_Vorname" / "aa6_Vorname"

    // Reloads every person from the case's data.
    void setAllData(const ProjektIndex& index, int reserved = 0);
    int count() const { return m_persons.size(); }
    // Person 0 or 1 (an empty person when not present).
    Person person(int i) const { return i >= 0 && i < m_persons.size() ? m_persons[i] : Person(); }
    bool hasSpouse() const { return m_persons.size() > 1; }

    // The taxpayer's birth date (the bad date when not entered).
    zDate getStpflGeburtsdatum() const { return person(0).geburtsdatum; }
    // The spouse's data are entered too ("aa1_beideEintragen").
    bool beideEintragenFuerAbgabe() const { return m_beideEintragen; }
    bool DarfDatenDesEhegattenEintragen() const { return m_beideEintragen; }
    // Both persons file a return each ("aa1_beideErklaerungen").
    bool getBeideErklaerungenAbgabe() const { return m_beideErklaerungen; }

private:
    QVector<Person> m_persons;
    bool m_beideEintragen = false;
    bool m_beideErklaerungen = false;
};

// The person list of a case slot, reloaded from its data.
PersonenList* PN(const ProjektIndex& index);
