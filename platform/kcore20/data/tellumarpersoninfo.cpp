/*
 * Collects address data of taxpayers, their representatives and the tax office into flat records.
 * Taxpayer and tax office data come from elements of the case, representatives from the "Elster"
 * options. Without a case or the element asked for, the element-based records come back with empty
 * fields, so callers need no null check but cannot tell a missing element from an empty one.
 */
#include "kcore20/data/tellumarpersoninfo.h"
#include "kcore20/data/personenlist.h"
#include "kcore20/data/vezave.h"
#include "kcore20/options/rsoptionsglobal.h"

QStringList TellumarPersonInfo::getPersonInfo(PersonArt art) const
{
    QStringList record;
    // The record has its full length before the element is looked up, so callers can index it even
    // if nothing is found.
    for (int i = 0; i < FieldCount; ++i)
        record << QString();
    const int person = art == Ehegatte ? 1 : 0;
    DatenBase* e = m_vezave ? m_vezave->GetDB(PersonenList::elementPath(person), true, false, true) : nullptr;
    if (!e)
        return record;
    // The order here is the record layout: "Anrede" lands at index 0, "PLZ" at 8 and "Bundesland"
    // at 10. Inserting a name in the middle would shift the later ones for callers.
    static const char* const fields[] = {"Anrede", "Titel", "Nachname", "Vorname", "Geburtsdatum", "IdNr",
                                         "Strasse", "Hausnummer", "PLZ", "Ort", "Bundesland"};
    for (int i = 0; i < int(sizeof(fields) / sizeof(fields[0])); ++i)
        record[i] = e->getValue(PersonenList::fieldName(person, QLatin1String(fields[i]))).getText();
    // Stands apart from the run above; the indices between stay empty, and FieldCount has to be at
    // least 25.
    record[24] = e->getValue(PersonenList::fieldName(person, QStringLiteral("Mitgliedsnummer"))).getText();
    return record;
}

bool TellumarPersonInfo::PersonInfo::isEmpty() const
{
    // Blanks alone count as empty. A text member added to PersonInfo has to be listed here too, or
    // a record holding just that one would pass as empty.
    for (const QString* f : {&titel, &name, &vorname, &strasse, &postfach, &plz, &ort, &land, &telefon, &mobil, &fax,
                             &email, &internet, &vezavenummer, &idnr, &mandantennummer, &zustellvermerk, &beruf})
        if (!f->trimmed().isEmpty())
            return false;
    return true;
}

namespace {
// Persons acting for the taxpayers are ELSTER settings: options "<prefix>Name" ... of "Elster".
TellumarPersonInfo::PersonInfo fromOptions(const QString& prefix)
{
    rsOptionsGlobal* o = rsOptionsGlobal::getInstance();
    auto opt = [&](const char* key) { return o->getOptionString(prefix + QLatin1String(key), QStringLiteral("Elster")); };
    TellumarPersonInfo::PersonInfo p;
    p.titel = opt("Titel");
    p.name = opt("Name");
    p.vorname = opt("Vorname");
    p.strasse = opt("Strasse");
    p.postfach = opt("Postfach");
    p.plz = opt("PLZ");
    p.ort = opt("Ort");
    p.land = opt("Land");
    p.telefon = opt("Telefon");
    p.fax = opt("Fax");
    p.email = opt("Email");
    p.internet = opt("Internet");
    p.beruf = opt("Beruf");
    p.mandantennummer = opt("Mandantennummer");
    p.zustellvermerk = opt("Zustellvermerk");
    return p;
}
} // namespace

// Codes 5, 6, 7 and 9 read options, 0, 1 and 8 read the case, and other codes give an empty
// record.
TellumarPersonInfo::PersonInfo TellumarPersonInfo::getPersonRecord(int art) const
{
    switch (art) {
    case 5: return fromOptions(QStringLiteral("Mitwirkender"));
    // The fallback works on the whole record: one filled field in the spouse's options is enough
    // to keep them, and their gaps are not filled from "Mitwirkender".
    case 9: return fromOptions(QStringLiteral("MitwirkenderEhegatte")).isEmpty() ? fromOptions(QStringLiteral("Mitwirkender"))
                                                                                 : fromOptions(QStringLiteral("MitwirkenderEhegatte"));
    case 6: return fromOptions(QStringLiteral("Empfangsbevollmaechtigter"));
    case 7: return fromOptions(QStringLiteral("EmpfangsbevollmaechtigterEhegatte"));
    case 0:
    case 1:
    case 8: break;
    default: return PersonInfo();
    }
    PersonInfo p;
    // Code 8 reads the same person as code 0.
    const int person = art == 1 ? 1 : 0;
    DatenBase* e = m_vezave ? m_vezave->GetDB(PersonenList::elementPath(person), true, false, true) : nullptr;
    if (!e)
        return p;
    auto f = [&](const char* name) { return e->getValue(PersonenList::fieldName(person, QLatin1String(name))).getText(); };
    p.titel = f("Titel");
    p.name = f("Nachname");
    p.vorname = f("Vorname");
    // Street and house number as the user entered them together; the parts where only they are known.
    p.strasse = f("Strasse_Zusammengesetzt").trimmed();
    // Trimming removes the joining blank if one part is missing: "Hauptweg" and "5" give "Hauptweg
    // 5", "Hauptweg" alone stays as it is.
    if (p.strasse.isEmpty())
        p.strasse = (f("Strasse") + QLatin1Char(' ') + f("Hausnummer")).trimmed();
    p.postfach = f("Postfach");
    p.plz = f("PLZ");
    p.ort = f("Ort");
    p.land = f("Land");
    p.telefon = f("Telefon");
    p.mobil = f("Mobil");
    p.fax = f("Fax");
    p.email = f("Email");
    p.internet = f("Internet");
    p.idnr = f("IdNr");
    p.beruf = f("Beruf");
    p.mandantennummer = f("Mandantennummer");
    // The number comes from a separate element with the person's index; without it the rest of the
    // record is still returned. m_vezave cannot be null here, because e was found through it.
    if (DatenBase* ad = m_vezave->GetDB(QStringLiteral("Ad_[M]\\Ad0031_[%1]").arg(person), true, false, true))
        p.vezavenummer = ad->getValue(QStringLiteral("ad31_StNr")).getText();
    return p;
}

TellumarPersonInfo::FinanzamtInfo TellumarPersonInfo::getFinanzamtInfo(int art) const
{
    FinanzamtInfo fa;
    // Code 1 selects element index 1, and other codes use index 0.
    DatenBase* ad = m_vezave ? m_vezave->GetDB(QStringLiteral("Ad_[M]\\Ad0031_[%1]").arg(art == 1 ? 1 : 0), true, false, true)
                             : nullptr;
    if (!ad)
        return fa;
    auto f = [&](const char* name) { return ad->getValue(QLatin1String(name)).getText(); };
    fa.name = f("ad31_FaName");
    fa.strasse = f("ad31_FaStrasse");
    fa.plz = f("ad31_FaPLZ");
    fa.ort = f("ad31_FaOrt");
    fa.telefon = f("ad31_FaTelefon");
    fa.fax = f("ad31_FaFax");
    fa.email = f("ad31_FaEmail");
    fa.internet = f("ad31_FaInternet");
    return fa;
}
