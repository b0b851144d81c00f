// Person and assessment-type functions.
#include "vezave/assfunccall.h"
#include "kcore20/resources/address.h"
#include "kcore20/text/datehelper.h"
#include "kcore20/data/datenbase.h"
#include "kcore20/globalinst.h"
#include "kcore20/data/personenlist.h"
#include "kcore20/program/project.h"
#include "kcore20/text/stringhelper.h"

using namespace ParserFunctionNames;

namespace {

int taxYear() { return QOR::global::GetGlobal()->getVezavejahr_4(0); }

// Words are matched exactly, in capitals. The 0 for an unknown word is passed on to the person
// list by the callers, and only the two "RechnungVeranlagung" functions assert on it.
int veranlagungsCode(const QString& word)
{
    if (word == QLatin1String("GRUNDVERANLAGUNG"))
        return PersonenList::GRUNDVERANLAGUNG;
    if (word == QLatin1String("ZUSAMMENVERANLAGUNG"))
        return PersonenList::ZUSAMMENVERANLAGUNG;
    if (word == QLatin1String("BESONDEREVERANLAGUNG"))
        return PersonenList::BESONDEREVERANLAGUNG;
    if (word == QLatin1String("GETRENNTEVERANLAGUNG"))
        return PersonenList::GETRENNTEVERANLAGUNG;
    return 0;
}

// Indexed by the code from getFamilienstand(), so the order must not change: 1 is "VERHEIRATET", 5
// "PARTNERSCHAFT". Code 6 has no word and therefore matches no argument.
const char* const familienstandWords[] = {"LEDIG",       "VERHEIRATET", "VERWITWET",     "GESCHIEDEN",
                                          "GETRENNT",    "PARTNERSCHAFT", nullptr,       "LPS_GETRENNT",
                                          "LPS_AUFGEHOBEN", "LPS_VERWITWET"};

// Empty or "STPFL" 0, "EHEGATTE" 1, else the number 0 or 1; anything else asserts and gives 0.
int personArgument(const QString& text, const QString& function)
{
    const QString upper = text.toUpper();
    if (upper.isEmpty() || upper == QLatin1String("STPFL"))
        return 0;
    if (upper == QLatin1String("EHEGATTE"))
        return 1;
    bool ok = false;
    const uint n = text.toUInt(&ok, 10);
    // The unsigned conversion rejects "-1", and the limit rejects "2"; both end in the assertion
    // and are then treated as person 0.
    if (ok && n <= 1)
        return int(n);
    assfuncAssert(__LINE__, function + QStringLiteral(": unbekannte Person"));
    return 0;
}

void landBody(AssiCall& call)
{
    const bool finanzamt = call.id == getFinanzamtbundesland;
    QString personText, format;
    // The argument holds the person and, after a comma, the output format: "EHEGATTE,TEXT" asks
    // for the name of the state for person 1, "EHEGATTE" for its number.
    StringHelper::separateSave(call.args, QStringLiteral(","), personText, format);
    const int person = personArgument(personText, QString::fromLatin1(finanzamt ? "getFinanzamtbundesland"
                                                                                  : "getBundesland"));
    PersonenList* pn = PN(call.pi);
    // A missing person list is not an error: KEINBUNDESLAND goes through the same formatting as a
    // real state.
    const int land = !pn ? QOR::KEINBUNDESLAND
                         : finanzamt ? pn->getFinanzamtbundesland(person) : pn->getBundesland(person);
    const QString f = format.toUpper();
    if (f == QLatin1String("STR") || f == QLatin1String("STRING") || f == QLatin1String("TEXT"))
        call.setResult(QOR::global::MapBundeslandTypeToBundeslandName(QOR::BundeslandType(land), true), erg_string);
    else
        call.setResult(QString::number(land), erg_numerisch);
}

void landFromPlzBody(AssiCall& call)
{
    // A postcode that names no state gives "0" rather than the caller's preset.
    call.setTruth(false);
    QString plz, ort;
    StringHelper::separateSave(call.args, QStringLiteral(","), plz, ort);
    // An empty or overlong postcode is refused quietly; one of acceptable length that yields no
    // state asserts below.
    if (plz.isEmpty() || plz.size() > 5)
        return;
    // Preset, so that a lookup which leaves it untouched counts as an unknown postcode.
    QOR::BundeslandType bl = QOR::KEINBUNDESLAND;
    QOR::Address::getOrtUndLandFromPlz(plz, ort, bl);
    if (bl == QOR::KEINBUNDESLAND) {
        assfuncAssert(__LINE__, QStringLiteral(
            "bl != bundeslandTYPE::KEINBUNDESLAND && \"getBundesland: unbekannte PLZ\""));
        return;
    }
    call.setResult(QString::number(int(bl)), erg_numerisch);
}

void verheiratetImJahrBody(AssiCall& call)
{
    call.setTruth(false);
    // The marriage data are reached through the parse context and not through call.pi, so a call
    // without a context cannot be answered.
    if (!call.context) {
        assfuncAssert(__LINE__, QStringLiteral("p_parseStruct"));
        return;
    }
    DatenBase* base = call.context->getBasePtr();
    // A module path leads from the case root, wherever the context's element lies.
    DatenBase* aa = base ? base->root()->GetDB(QStringLiteral("Aa_[M]\\Aa0001_"), true, false, true) : nullptr;
    if (!aa)
        return;
    const int status = aa->getValue(QStringLiteral("aa1_Familienstand")).toInt();
    const zDate seit = aa->getValue(QStringLiteral("aa1_VerheiratetSeit")).toDate();
    // Statuses 1 and 5 are "VERHEIRATET" and "PARTNERSCHAFT" in familienstandWords. The first and
    // the last day of the tax year both count, and an invalid date gives false.
    call.setTruth((status == 1 || status == 5) && seit.isValid() && seit >= zDate(taxYear(), 1, 1)
                  && seit <= zDate(taxYear(), 12, 31));
}

void familienstandBody(AssiCall& call, const PersonenList* pn)
{
    // Without a person list the code is 0, so "LEDIG" is then the one word that matches.
    const int code = pn ? pn->getFamilienstand() : 0;
    // The range test protects the table access against codes outside its ten entries.
    const char* word = code >= 0 && code <= 9 ? familienstandWords[code] : nullptr;
    call.setTruth(word && call.args == QLatin1String(word));
}

// Counts the persons with a degree of disability above 0. Degrees of 50 for person 0, 0 for a
// spouse and 30 for one child give 2.
void behindertBody(AssiCall& call, const PersonenList* pn)
{
    int count = 0;
    if (pn) {
        count += pn->getGradBehinderung(0) > 0;
        // Person 1 is counted only for a married taxpayer, so data entered for a spouse have no
        // effect otherwise.
        if (pn->getStpflVerheiratet())
            count += pn->getGradBehinderung(1) > 0;
        // The further persons begin at index 2, and the first missing one ends the loop, so a
        // person behind a gap would not be counted.
        for (int i = 2; const Person* p = pn->getPerson(i); ++i)
            count += p->getGradBehinderung() > 0;
    }
    call.setResult(QString::number(count), erg_numerisch);
}

void beherhFKBody(AssiCall& call, const PersonenList* pn)
{
    // Only the exact lower-case "frau" selects person 1; any other argument, even an empty one,
    // means person 0.
    const Person* p = pn ? pn->getPerson(call.args == QLatin1String("frau") ? 1 : 0) : nullptr;
    if (!p) {
        call.setTruth(false);
        return;
    }
    const int grad = p->getGradBehinderung();
    // From 70 the degree alone is enough; from 50 to 69 the mark 16 is needed as well, so 60
    // without it gives false.
    call.setTruth(grad >= 70 || (grad >= 50 && p->isBehinderung(16)));
}

// A child reaches the age during the tax year (existKind16: 16; existKindUnter: is younger than
// the age at some time of the year, i.e. reaches it after 1 January; existKindUeber: has reached
// it by 31 December).
void kindBody(AssiCall& call, const PersonenList* pn)
{
    call.setTruth(false);
    int age = 16;
    // existKind16 has its age fixed at 16 and does not look at the argument; the other two need a
    // number.
    if (call.id != existKind16) {
        bool ok = false;
        age = call.args.toInt(&ok, 10);
        if (!ok) {
            assfuncAssert(__LINE__, QStringLiteral("Parameter ungültig: %1(%2)").arg(call.name, call.args));
            return;
        }
    }
    if (!pn)
        return;
    const QDate first(taxYear(), 1, 1);
    const QDate last(taxYear(), 12, 31);
    for (int i = 2; const Person* p = pn->getPerson(i); ++i) {
        // A person without a valid birth date is skipped, so the search goes on with the next one.
        if (!p->getGebdat().isValid())
            continue;
        // The day on which the age is reached decides. For a child that turns 10 in June of the
        // tax year, age 10 satisfies all three rules; age 8 was reached two years earlier and fits
        // existKindUeber only; age 12 is still to come and fits existKindUnter only.
        const QDate reached = DateHelper::incDate(p->getGebdat().toQDate(), 0, 0, age);
        const bool match = call.id == existKindUeber ? reached <= last
                           : call.id == existKindUnter ? reached > first
                                                       : reached >= first && reached <= last;
        if (match) {
            call.setTruth(true);
            return;
        }
    }
}

} // namespace

bool assfuncPerson(AssiCall& call)
{
    PersonenList* pn = nullptr;
    // This first switch fetches the person list for the ids that share it and finishes or refuses
    // the rest. An id added to the shared group needs a case in the second switch too, or it would
    // fall through to kindBody.
    switch (call.id) {
    case isStpflVeranlagung:
    case ist_Stpfl_Veranlagung:
    case getStpflVeranlagung:
    case DarfRechnungVeranlagung:
    case darfRechnungVeranlagung:
    case darfStpflVeranlagung:
    case darfDatenDesEhegattenEintragen:
    case getStpflVerheiratet:
    case get_Stpfl_Verheiratet:
    case getVerwitwetImVezavejahr:
    case get_Stpfl_Geburtsdatum:
    case getStpflGeburtsdatum:
    case ist_Familienstand:
    case isFamilienstand:
    case istBehindert:
    case isBehindert:
    case isBeherhFK:
    case existKind16:
    case existKindUnter:
    case existKindUeber: pn = PN(call.pi); break;
    case getBundesland:
    case getFinanzamtbundesland: landBody(call); return true;
    case getBundeslandFromPLZOrt: landFromPlzBody(call); return true;
    case VerheiratetImVezavejahr: verheiratetImJahrBody(call); return true;
    default: return false;
    }

    switch (call.id) {
    case isStpflVeranlagung:
    case ist_Stpfl_Veranlagung: call.setTruth(pn && pn->isStpflVeranlagung_Abgabe(veranlagungsCode(call.args))); break;
    case getStpflVeranlagung: {
        // The types are tried in the order given and the first that applies wins; if none does, or
        // there is no person list, GRUNDVERANLAGUNG is reported.
        int code = PersonenList::GRUNDVERANLAGUNG;
        for (int c : {PersonenList::ZUSAMMENVERANLAGUNG, PersonenList::BESONDEREVERANLAGUNG,
                      PersonenList::GETRENNTEVERANLAGUNG})
            if (pn && pn->isStpflVeranlagung_Abgabe(c)) {
                code = c;
                break;
            }
        call.setResult(QString::number(code), erg_numerisch);
        break;
    }
    case DarfRechnungVeranlagung:
    case darfRechnungVeranlagung:
    case darfStpflVeranlagung: {
        const int code = veranlagungsCode(call.args);
        // darfStpflVeranlagung accepts an unknown word without an assertion; for all three ids the
        // code 0 still goes to the person list.
        if (code == 0 && call.id != darfStpflVeranlagung)
            assfuncAssert(__LINE__, QStringLiteral("darfRechnungVeranlagung: unbekannte Veranlagungsart"));
        call.setTruth(pn && pn->DarfRechnungVeranlagung(code));
        break;
    }
    case darfDatenDesEhegattenEintragen:
        // Stricter than naviBeideErklaerung, which asks the person list the same question but sets
        // no condition on the mode.
        call.setTruth(pn && pn->DarfDatenDesEhegattenEintragen() && QOR::Project::isModiActive(0x10037));
        break;
    case getStpflVerheiratet:
    case get_Stpfl_Verheiratet: call.setTruth(pn && pn->getStpflVerheiratet()); break;
    case getVerwitwetImVezavejahr: {
        QString personText, ignored;
        // Only the part before the comma names the person; what follows is discarded.
        StringHelper::separateSave(call.args, QStringLiteral(","), personText, ignored);
        const int person = personArgument(personText, QStringLiteral("getVerwitwetImVezavejahr"));
        call.setTruth(pn && pn->getVerwitwetImVezavejahr(person));
        break;
    }
    case get_Stpfl_Geburtsdatum:
    case getStpflGeburtsdatum:
        // Without a person list a null date is formatted, and the result keeps the date type.
        call.setResult(DateHelper::getString(pn ? pn->getStpflGeburtsdatum().toQDate() : QDate(), QString()),
                       erg_datum);
        break;
    case ist_Familienstand:
    case isFamilienstand: familienstandBody(call, pn); break;
    case istBehindert:
    case isBehindert: behindertBody(call, pn); break;
    case isBeherhFK: beherhFKBody(call, pn); break;
    // Takes the three existKind ids, which kindBody tells apart itself.
    default: kindBody(call, pn); break;
    }
    return true;
}
