#pragma once
#include <QStringList>

class Vezave;

// The person records of a case as the framework hands them to other programs: 35 text fields
// each (counted from 1): 1 salutation, 2 title, 3 last name, 4 first name, 5 birth date
// ("dd.MM.yyyy"), 6 tax identification number, 7 street, 8 house number, 9 postcode, 10 town,
// 11 federal state, 25 the association's member number; the others are kept empty.
class TellumarPersonInfo
{
public:
    enum PersonArt { Vezavepflichtiger = 0, Ehegatte = 1 };
    static constexpr int FieldCount = 35;

    explicit TellumarPersonInfo(Vezave* vezave) : m_vezave(vezave) {}
    // The person's record; all fields empty when the case has no such person.
    QStringList getPersonInfo(PersonArt art) const;

    // A person as letters address it. Kinds: 0 taxpayer, 1 spouse, 5 assisting adviser,
    // 6 authorised recipient, 7 authorised recipient of the spouse, 8 both persons (the
    // taxpayer's record), 9 assisting adviser of the spouse.
    struct PersonInfo {
        QString titel, name, vorname, strasse, postfach, plz, ort, land, telefon, mobil, fax, email, internet;
        QString vezavenummer, idnr, mandantennummer, zustellvermerk, beruf;
        bool isEmpty() const;
    };
    // The tax office of a person (kind 0, 1 or 8).
    struct FinanzamtInfo {
        QString name, strasse, plz, ort, telefon, fax, email, internet;
    };
    PersonInfo getPersonRecord(int art) const;
    FinanzamtInfo getFinanzamtInfo(int art) const;

private:
    Vezave* m_vezave;
};
