#pragma once
#include "zdate.h"
#include <QMap>
#include "qorservices512/besitzer.h"
#include <QString>
#include <QStringList>
#include <QVector>

class ProjektIndex;

// One person of a case (taxpayer, spouse or child) as read from its general-data element.
struct Person
{
    QString vorname;
    QString nachname;
    zDate geburtsdatum;
    int bundesland = 0;    // 1-16, 0 unknown
    int geschlecht = 0;    // 1 male, 2 female, anything else not entered
    QString idNummer;      // tax identification number
    bool isEmpty() const { return vorname.isEmpty() && nachname.isEmpty() && geburtsdatum.isBad(); }

    QString getVorname() const { return vorname; }
    // The first of the first names.
    QString getFirstVorname() const;
    QString getNachname() const { return nachname; }
    // "dd.MM.yyyy", empty without a date.
    QString getGebdatStr() const;
    int getGeschlecht() const { return geschlecht; }
};

// The persons of a case: 0 taxpayer ("Aa_[M]\Aa0001_"), 1 spouse ("Aa_[M]\Aa0006_"),
// 2 and up the children ("Ki_[M]\Ki0001_[n]", in order of n).
class PersonenList
{
public:
    static QString elementPath(int person);        // "Aa_[M]\Aa0001_" / "Aa_[M]\Aa0006_"
    static QString fieldName(int person, const QString& field);   // "aa1_Vorname" / "aa6_Vorname"

    // Reloads every person from the case's data.
    void setAllData(const ProjektIndex& index, int reserved = 0);
    // The list was loaded from this case as it is now (no change since).
    bool isCurrentFor(const ProjektIndex& index) const;
    int count() const { return m_persons.size(); }
    // Person 0 or 1 (an empty person when not present).
    Person person(int i) const { return i >= 0 && i < m_persons.size() ? m_persons[i] : Person(); }
    bool hasSpouse() const { return m_persons.size() > 1; }
    // Person n (0 taxpayer, 1 spouse, 2 and up children) or null.
    const Person* getPerson(int n) const;
    int childCount() const { return m_children.size(); }

    // Marital-status code of the taxpayer's data ("aa1_Familienstand") and its same-sex flag.
    int getFamilienstand() const { return m_familienstand; }
    bool istGleichGeschlechtlicheEhe() const { return m_sameSex; }

    // Identification numbers that more than one person has, each with those persons' names
    // ("Vorname Nachname"); false when every number is unique.
    bool hasDoubleIDs(QMap<QString, QStringList>& doubles) const;
    // Whom the return is filed for by default: both with a spouse, else the taxpayer.
    QorServices::BesitzerType getDefaultAbgabeBesitzer(const ProjektIndex& index, int reserved) const;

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
    QVector<Person> m_children;
    int m_familienstand = 0;
    bool m_sameSex = false;
    quint64 m_loadedStamp = 0;   // the case's change stamp when loaded; 0 never loaded
};

// The person list of a case slot, reloaded from its data when the case changed since.
PersonenList* PN(const ProjektIndex& index);
