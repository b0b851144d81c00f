/*
 * Turns the JSON text of one tax case into a tree of value objects and derives the figures the
 * statistics group by. read() checks the document first and then hands each named sub-object to
 * the constructor of the matching part, which picks out its own fields by key. A refused document
 * leaves the case as default-built, with an empty path. The methods on the parts then work purely
 * on these stored fields, for instance months and wages from the wage cards. The free functions at
 * the end translate marital status categories and income masks into labels, keys, codes and
 * groups, and rely on the same category numbering as familienstandKategorie().
 */
#include "webstatistic/webstatisticcase.h"

#include "webstatistic/jsonread.h"
#include "webstatistic/navipath.h"
#include "webstatistic/rsperiod.h"
#include "webstatistic/webstatglobal.h"
#include "webstatistic/webstatisticutil.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>


using webstat::EuroType;

namespace {

using namespace webstat::json;

// Collects key and text pairs. Entries that are not strings, or hold nothing but blanks, are
// dropped, so {"a": "12", "b": " ", "c": 7} yields a single pair for "a". The kept text is stored
// untrimmed.
WebStatisticCase::Bescheidnummern readNummern(const QJsonObject &o, const char *key)
{
    WebStatisticCase::Bescheidnummern result;
    const QJsonObject numbers = readObject(o, key);
    // QJsonObject lists its members in ascending key order.
    for (auto it = numbers.constBegin(); it != numbers.constEnd(); ++it) {
        const QString text = it.value().isString() ? it.value().toString() : QString();
        if (text.trimmed().isEmpty())
            continue;
        result.append(qMakePair(it.key(), text));
    }
    return result;
}

} // namespace

WebStatisticCase::FallInfo::FallInfo(const QJsonObject &o)
    : Passwortschutz(readBool(o, "Passwortschutz")),
      Musterfall(readBool(o, "Musterfall")),
      AnzahlFallGeoeffnet(readInt(o, "AnzahlFallGeoeffnet", 0)),
      AusDatenuebernahme(readBool(o, "AusDatenuebernahme"))
{
}

// The age is read with -1 as its fallback, because 0 is a real age for a child and could not stand
// for a missing one.
WebStatisticCase::Kind::Kind(const QJsonObject &o)
    : Alter(readInt(o, "Alter", -1)),
      Behinderung(readBool(o, "Behinderung")),
      KindartStpfl(readText(o, "KindartStpfl")),
      KindartPartner(readText(o, "KindartPartner"))
{
}

WebStatisticCase::Grunddaten::Grunddaten(const QJsonObject &o)
    : Familienstand(readInt(o, "Familienstand", 0)),
      FamilienstandString(readText(o, "FamilienstandString")),
      GleichGeschlechtlicheEhe(readBool(o, "GleichGeschlechtlicheEhe")),
      AnredeStpfl(readText(o, "AnredeStpfl")),
      AlterStpfl(readInt(o, "AlterStpfl", -1)),
      BehinderungStpfl(readBool(o, "BehinderungStpfl")),
      AuslandStpfl(readBool(o, "AuslandStpfl")),
      VerstorbenStpfl(readBool(o, "VerstorbenStpfl")),
      AnredePartner(readText(o, "AnredePartner")),
      AlterPartner(readInt(o, "AlterPartner", -1)),
      BehinderungPartner(readBool(o, "BehinderungPartner")),
      VerstorbenPartner(readBool(o, "VerstorbenPartner")),
      AuslandPartner(readBool(o, "AuslandPartner"))
{
    // Array elements that are not objects, or that fail Kind::isValid(), are skipped. Kinder can
    // therefore be shorter than the JSON array, and an index into it need not match the position
    // in the file.
    const QJsonArray kinder = readArray(o, "Kinder");
    for (const QJsonValue &v : kinder) {
        if (!v.isObject())
            continue;
        const Kind k(v.toObject());
        if (k.isValid())
            Kinder.append(k);
    }
}

// Combines the raw status code with the form of address into the finer category that the label
// table lists. For most codes the result is a male or female variant; single persons and
// opposite-sex marriages are not split. Status 1 with the same-sex flag and "Frau" gives 7, status
// 3 with "Herr" gives 12. Code 6 and unknown codes end in 0, the entry without a status.
int WebStatisticCase::Grunddaten::familienstandKategorie() const
{
    // Anything other than exactly "Herr", an empty text included, takes the female variant.
    const bool herr = AnredeStpfl == QLatin1String("Herr");
    switch (Familienstand) {
    case 0: return 3;
    case 1:
        if (!GleichGeschlechtlicheEhe)
            return 4;
        return herr ? 6 : 7;
    case 2: return herr ? 24 : 25;
    case 3: return herr ? 12 : 13;
    case 4: return herr ? 18 : 19;
    case 5: return herr ? 9 : 10;
    case 7: return herr ? 21 : 22;
    case 8: return herr ? 15 : 16;
    case 9: return herr ? 27 : 28;
    default: return 0;
    }
}

WebStatisticCase::Einkuenfte::Einkuenfte(const QJsonObject &o)
    : LandUndForstwirtschaft(readMoney(o, "LandUndForstwirtschaft")),
      Gewerbebetrieb(readMoney(o, "Gewerbebetrieb")),
      SelbstaendigeArbeit(readMoney(o, "SelbstaendigeArbeit")),
      VermietungUndVerpachtung(readMoney(o, "VermietungUndVerpachtung")),
      NichtselbstaendigeArbeit(readMoney(o, "NichtselbstaendigeArbeit")),
      NichtselbstaendigeArbeitBruttoarbeitslohn(readMoney(o, "NichtselbstaendigeArbeitBruttoarbeitslohn")),
      NichtselbstaendigeArbeitAngesetzteWerbungskosten(readMoney(o, "NichtselbstaendigeArbeitAngesetzteWerbungskosten")),
      Kapitalvermoegen(readMoney(o, "Kapitalvermoegen")),
      SonstigeEinkuenfte(readMoney(o, "SonstigeEinkuenfte")),
      AuslaendischeEinkuenfteGewerblicheBetriebe(readMoney(o, "AuslaendischeEinkuenfteGewerblicheBetriebe")),
      AuslaendischeEinkuenfteProgressionsvorbehalt(readMoney(o, "AuslaendischeEinkuenfteProgressionsvorbehalt")),
      AuslaendischeEinkuenfteErmaessigtZuBevezaven(readMoney(o, "AuslaendischeEinkuenfteErmaessigtZuBevezaven"))
{
}

// Expects exactly one Art constant; a combination of bits matches no case and returns false. The
// test is for a difference from zero, so a loss counts as having the income type just like a
// profit.
bool WebStatisticCase::Einkuenfte::hatEinkunftsart(int bit) const
{
    const EuroType zero = EuroType::null;
    switch (bit) {
    case ArtLuF: return !LandUndForstwirtschaft.isValueEqual(zero);
    case ArtGewerbebetrieb: return !Gewerbebetrieb.isValueEqual(zero);
    case ArtSelbstaendig: return !SelbstaendigeArbeit.isValueEqual(zero);
    case ArtVermieter: return !VermietungUndVerpachtung.isValueEqual(zero);
    case ArtArbeitnehmer: return !NichtselbstaendigeArbeit.isValueEqual(zero);
    case ArtKapitalvermoegen: return !Kapitalvermoegen.isValueEqual(zero);
    case ArtSonstige: return !SonstigeEinkuenfte.isValueEqual(zero);
    case ArtAuslaendische:
        // The three foreign amounts are tested one by one and not through auslaendischeSumme():
        // 100 and -100 would cancel out there, although foreign income exists.
        return !AuslaendischeEinkuenfteGewerblicheBetriebe.isValueEqual(zero)
               || !AuslaendischeEinkuenfteProgressionsvorbehalt.isValueEqual(zero)
               || !AuslaendischeEinkuenfteErmaessigtZuBevezaven.isValueEqual(zero);
    default: return false;
    }
}

// Tries the eight bits from 1 to 128 and sets those whose income type is present.
// einkunftsartenText() names the bits by position, so the Art constants and its labels must keep
// the same order. A case with wages and capital income gets 16 + 32 = 48.
int WebStatisticCase::Einkuenfte::einkunftsarten() const
{
    int mask = 0;
    for (int bit = 1; bit <= 128; bit <<= 1) {
        if (hatEinkunftsart(bit))
            mask |= bit;
    }
    return mask;
}

EuroType WebStatisticCase::Einkuenfte::auslaendischeSumme() const
{
    return AuslaendischeEinkuenfteGewerblicheBetriebe + AuslaendischeEinkuenfteProgressionsvorbehalt
           + AuslaendischeEinkuenfteErmaessigtZuBevezaven;
}

// The gross wage and the accepted expenses are left out: they are details kept beside
// NichtselbstaendigeArbeit, not income types of their own. Foreign income enters through its own
// sum.
EuroType WebStatisticCase::Einkuenfte::summe() const
{
    return LandUndForstwirtschaft + Gewerbebetrieb + SelbstaendigeArbeit + VermietungUndVerpachtung
           + NichtselbstaendigeArbeit + Kapitalvermoegen + SonstigeEinkuenfte + auslaendischeSumme();
}

// Tells whether the income fits a plain employee. Trade, farming, rental, other and foreign income
// must be zero, while capital and self-employed income are tolerated up to limits that are
// themselves still allowed. With wages of 30000, capital of 801 and self-employed income of 2400
// it returns true; capital of 802 makes it false.
bool WebStatisticCase::Einkuenfte::isArbeitnehmerFall(bool lohnErforderlich) const
{
    const EuroType zero = EuroType::null;
    // Without lohnErforderlich the wage is not looked at, so a case with no income at all also
    // passes.
    if (lohnErforderlich && !(NichtselbstaendigeArbeit > zero))
        return false;
    return Gewerbebetrieb.isValueEqual(zero) && LandUndForstwirtschaft.isValueEqual(zero)
           && VermietungUndVerpachtung.isValueEqual(zero) && SonstigeEinkuenfte.isValueEqual(zero)
           && AuslaendischeEinkuenfteGewerblicheBetriebe.isValueEqual(zero)
           && AuslaendischeEinkuenfteProgressionsvorbehalt.isValueEqual(zero)
           && AuslaendischeEinkuenfteErmaessigtZuBevezaven.isValueEqual(zero)
           && Kapitalvermoegen <= EuroType(801) && SelbstaendigeArbeit <= EuroType(2400);
}

// The state names are worked out from the state codes initialised in the same list. C++
// initialises members in declaration order, whatever the order written here, so each code must be
// declared ahead of its name. 17 is the code for no state, while a code outside the table leaves
// the name empty.
WebStatisticCase::VezaveWerte::VezaveWerte(const QJsonObject &o)
    : Veranlagung(readText(o, "Veranlagung")),
      NachzahlungErstattung(readMoney(o, "NachzahlungErstattung")),
      BundeslandVezavepflichtiger(readInt(o, "BundeslandVezavepflichtiger", 17)),
      BundeslandNameVezavepflichtiger(webstat::bundeslandName(BundeslandVezavepflichtiger, false)),
      KirchenvezavepflichtVezavepflichtiger(readBool(o, "KirchenvezavepflichtVezavepflichtiger")),
      NachzahlungErstattungVezavepflichtiger(readMoney(o, "NachzahlungErstattungVezavepflichtiger")),
      KirchenvezaveVezavepflichtiger(readMoney(o, "KirchenvezaveVezavepflichtiger")),
      EinkuenfteVezavepflichtiger(readObject(o, "EinkuenfteVezavepflichtiger")),
      BundeslandEhepartner(readInt(o, "BundeslandEhepartner", 17)),
      BundeslandNameEhepartner(webstat::bundeslandName(BundeslandEhepartner, false)),
      KirchenvezavepflichtEhepartner(readBool(o, "KirchenvezavepflichtEhepartner")),
      NachzahlungErstattungEhepartner(readMoney(o, "NachzahlungErstattungEhepartner")),
      KirchenvezaveEhepartner(readMoney(o, "KirchenvezaveEhepartner")),
      EinkuenfteEhepartner(readObject(o, "EinkuenfteEhepartner"))
{
}

// The codes have gaps; one without an entry, such as 3, gives an empty text and no error.
QString WebStatisticCase::berufsgruppeText(int code)
{
    switch (code) {
    case 0: return QStringLiteral("Angestellter, Arbeiter (auch Altersteilzeit)");
    case 1: return QStringLiteral("Beamter, Richter, Soldat, Geistlicher, DO-Angestellter");
    case 14: return QStringLiteral("Praktikant, Schüler im Praktikum, Student im Praktikum");
    case 2: return QStringLiteral("Rentner (Altersrentner)");
    case 17: return QStringLiteral("Pensionär");
    case 15: return QStringLiteral("Mini-Jobber (falls nicht pauschal versteuert)");
    case 10: return QStringLiteral("Kurzfristig Beschäftigter");
    case 5: return QStringLiteral("GmbH Gesellschafter-Geschäftsführer");
    case 9: return QStringLiteral("Vorstandsmitglied einer Aktiengesellschaft");
    case 16: return QStringLiteral("Vorruheständler (mit Vorruhestandsvereinbarung)");
    case 11: return QStringLiteral("Ehegattenarbeitsverhältnis (Vertragsabschluss vor 1967)");
    default: return QString();
    }
}

// BerufsgruppeText is looked up from the member Berufsgruppe, so that member has to be declared
// first. The fallback 0 is itself a listed group, which means a card without the field is labelled
// as an employee or worker.
WebStatisticCase::Lohnvezavekarte::Lohnvezavekarte(const QJsonObject &o)
    : Berufsgruppe(readInt(o, "Berufsgruppe", 0)),
      BerufsgruppeText(WebStatisticCase::berufsgruppeText(Berufsgruppe)),
      Vezaveklasse(readInt(o, "Vezaveklasse", 0)),
      Bruttoarbeitslohn(readMoney(o, "Bruttoarbeitslohn")),
      Von(readDate(o, "Von")),
      Bis(readDate(o, "Bis"))
{
}

namespace {
// Filters the cards once on reading, so months, wage sums and the overlap test further down see
// nothing but cards that passed isValid(). The order of the file is kept.
QVector<WebStatisticCase::Lohnvezavekarte> readKarten(const QJsonObject &o, const char *key)
{
    QVector<WebStatisticCase::Lohnvezavekarte> result;
    for (const QJsonValue &v : readArray(o, key)) {
        if (!v.isObject())
            continue;
        const WebStatisticCase::Lohnvezavekarte k(v.toObject());
        if (k.isValid())
            result.append(k);
    }
    return result;
}
} // namespace

WebStatisticCase::LohnvezaveKarten::LohnvezaveKarten(const QJsonObject &o)
    : LohnvezaveKartenStpfl(readKarten(o, "LohnvezaveKartenStpfl")),
      LohnvezaveKartenPartner(readKarten(o, "LohnvezaveKartenPartner"))
{
}

// Counts the different months covered by the person's cards and returns true for a full year of
// twelve. anzahl is optional and may be null. Cards for January to June and May to September cover
// 9 months, not 11, as May and June are merged.
bool WebStatisticCase::LohnvezaveKarten::monate(Person p, int *anzahl) const
{
    webstat::MonateVezavejahr months;
    for (const Lohnvezavekarte &k : karten(p))
        months = months || webstat::rsPeriod(k.Von, k.Bis).getMonateVezavejahr(0);
    const int n = months.count();
    if (anzahl)
        *anzahl = n;
    return n == 12;
}

// Adds the cards regardless of their periods: two jobs held at the same time both count in full.
// Without cards the result is a default-built amount.
EuroType WebStatisticCase::LohnvezaveKarten::bruttoSumme(Person p) const
{
    EuroType sum;
    for (const Lohnvezavekarte &k : karten(p))
        sum += k.Bruttoarbeitslohn;
    return sum;
}

// Divides by the months actually covered, not by twelve. Two parallel cards of 12000 each for
// January to June give 24000 / 6 = 4000 a month.
EuroType WebStatisticCase::LohnvezaveKarten::bruttoProMonat(Person p) const
{
    int n = 0;
    monate(p, &n);
    // No cards, or cards that cover no month of the year, would lead to a division by zero; a
    // default-built amount is returned instead.
    if (n < 1)
        return EuroType();
    return bruttoSumme(p) / double(n);
}

// Compares each card's period with those of the cards before it and stops at the first hit, so a
// pair is looked at once and three cards need at most three comparisons.
bool WebStatisticCase::LohnvezaveKarten::hatUeberschneidung(Person p) const
{
    QVector<webstat::rsPeriod> seen;
    for (const Lohnvezavekarte &k : karten(p)) {
        const webstat::rsPeriod period(k.Von, k.Bis);
        for (const webstat::rsPeriod &earlier : seen) {
            if (period.isIntersect(earlier))
                return true;
        }
        // Appended after the inner loop; done earlier, the period would be compared with itself
        // and count as an overlap.
        seen.append(period);
    }
    return false;
}

// The same shape serves trade businesses, freelance work and farming, so some fields concern just
// one of these kinds and stay at their fallback for the others.
WebStatisticCase::Betrieb::Betrieb(const QJsonObject &o)
    : ArtGewinnermittlung(readInt(o, "ArtGewinnermittlung", 0)),
      ArtGewinnermittlungString(readText(o, "ArtGewinnermittlungString")),
      Photovoltaik(readBool(o, "Photovoltaik")),
      Blockheizkraftwerk(readBool(o, "Blockheizkraftwerk")),
      AbweichendesWirtschaftsjahr(readBool(o, "AbweichendesWirtschaftsjahr")),
      EurNach(readInt(o, "EurNach", 0)),
      EurHolenDurch(readInt(o, "EurHolenDurch", 0)),
      GstMessbetrag_Programmunterstuetzt(readBool(o, "GstMessbetrag_Programmunterstuetzt")),
      Geeue001Vorhanden(readBool(o, "Geeue001Vorhanden")),
      geeue1_USt(readInt(o, "geeue1_USt", 0)),
      geeue1_BE_UStpflicht(readInt(o, "geeue1_BE_UStpflicht", 0)),
      LuFGrundstueckeUndVeraeusserungenVorhanden(readBool(o, "LuFGrundstueckeUndVeraeusserungenVorhanden")),
      LuFForstwirteVorhanden(readBool(o, "LuFForstwirteVorhanden"))
{
}

namespace {
// A business object is read only when its flag, read just before it, is set.
template<typename T>
T readIf(bool flag, const QJsonObject &o, const char *key)
{
    // A cleared flag gives a default-built T even if the JSON still holds an object under the key,
    // so leftover values do not reach the statistics.
    return flag ? T(readObject(o, key)) : T();
}
} // namespace

// The members are assigned in the body because statements there run in the written order: the flag
// is set before readIf() uses it, independent of how the members are declared. Moving a flag below
// its values would make readIf() see the old flag.
WebStatisticCase::Gewerbebetriebe::Gewerbebetriebe(const QJsonObject &o)
{
    ErsterGewerbebetriebVorhanden = readBool(o, "ErsterGewerbebetriebVorhanden");
    ErsterGewerbebetriebWerte = readIf<Betrieb>(ErsterGewerbebetriebVorhanden, o, "ErsterGewerbebetriebWerte");
    ZweiterGewerbebetriebVorhanden = readBool(o, "ZweiterGewerbebetriebVorhanden");
    ZweiterGewerbebetriebWerte = readIf<Betrieb>(ZweiterGewerbebetriebVorhanden, o, "ZweiterGewerbebetriebWerte");
    // Further businesses are known by number alone; there are no details for them.
    WeitereGewerbebetriebeAnzahl = readInt(o, "WeitereGewerbebetriebeAnzahl", 0);
}

WebStatisticCase::Nebenberuflich::Nebenberuflich(const QJsonObject &o)
    : UmsatzVezavepflichtig(readBool(o, "UmsatzVezavepflichtig")),
      Uebungsleiter(readBool(o, "Uebungsleiter")),
      Ehrenamt(readBool(o, "Ehrenamt"))
{
}

// Uses the flag-then-values pattern of Gewerbebetriebe for four businesses and the side job, which
// has a type of its own. The last two entries are bare flags with no values behind them.
WebStatisticCase::Freiberuflich::Freiberuflich(const QJsonObject &o)
{
    ErsterFreiberuflerVorhanden = readBool(o, "ErsterFreiberuflerVorhanden");
    ErsterFreiberuflerWerte = readIf<Betrieb>(ErsterFreiberuflerVorhanden, o, "ErsterFreiberuflerWerte");
    ZweiterFreiberuflerVorhanden = readBool(o, "ZweiterFreiberuflerVorhanden");
    ZweiterFreiberuflerWerte = readIf<Betrieb>(ZweiterFreiberuflerVorhanden, o, "ZweiterFreiberuflerWerte");
    SonstigerFreiberuflerVorhanden = readBool(o, "SonstigerFreiberuflerVorhanden");
    SonstigerFreiberuflerWerte = readIf<Betrieb>(SonstigerFreiberuflerVorhanden, o, "SonstigerFreiberuflerWerte");
    WeitererFreiberuflerVorhanden = readBool(o, "WeitererFreiberuflerVorhanden");
    WeitererFreiberuflerWerte = readIf<Betrieb>(WeitererFreiberuflerVorhanden, o, "WeitererFreiberuflerWerte");
    NebenberuflichVorhanden = readBool(o, "NebenberuflichVorhanden");
    NebenberuflichWerte = readIf<Nebenberuflich>(NebenberuflichVorhanden, o, "NebenberuflichWerte");
    KommunalparlamentVorhanden = readBool(o, "KommunalparlamentVorhanden");
    AufwandsentschaedigungOeffentlicheKassenVorhanden = readBool(o, "AufwandsentschaedigungOeffentlicheKassenVorhanden");
}

// The keys are matched letter by letter, so their spelling has to stay as it is in the case files.
WebStatisticCase::LuF::LuF(const QJsonObject &o)
{
    ErsterLuFBetriebVorhanden = readBool(o, "ErsterLuFBetriebVorhanden");
    ErsterLuFBetriebbWerte = readIf<Betrieb>(ErsterLuFBetriebVorhanden, o, "ErsterLuFBetriebbWerte");
}

WebStatisticCase::GewerbeWerte::GewerbeWerte(const QJsonObject &o)
    : GewerbebetriebeVezavepflichtiger(readObject(o, "GewerbebetriebeVezavepflichtiger")),
      GewerbebetriebeEhepartner(readObject(o, "GewerbebetriebeEhepartner")),
      FreiberuflichVezavepflichtiger(readObject(o, "FreiberuflichVezavepflichtiger")),
      FreiberuflichEhepartner(readObject(o, "FreiberuflichEhepartner")),
      LuFVezavepflichtiger(readObject(o, "LuFVezavepflichtiger")),
      LuFEhepartner(readObject(o, "LuFEhepartner"))
{
}

// Keeps the filled data paths and controls both raw and normalised. The raw lists hold one entry
// per array element; the normalised ones lose their duplicates at the end. On the way, the data
// paths are counted by their last part, and the controls are grouped under the part before the
// last.
WebStatisticCase::DialogWerte::DialogWerte(const QJsonObject &o)
{
    for (const QJsonValue &v : readArray(o, "GefuellteDatenpfade")) {
        // An element that is not a string becomes an empty path instead of being skipped, so the
        // raw list keeps the length and positions of the JSON array.
        const QString path = v.isString() ? v.toString() : QString();
        GefuellteDatenpfade.append(path);
        const QString norm = normalisePath(path);
        GefuellteDatenpfadeNormiert.append(norm);
        const webstat::NaviPath np(norm);
        // Counts occurrences before duplicates are removed: two list rows that normalise to the
        // same path raise the number by 2 but leave one entry in GefuellteDatenpfadeNormiert. The
        // check keeps a path without parts from asking for part -1.
        if (np.count() >= 1)
            ++DatenpfadNamenAnzahl[np.partName(np.count() - 1)];
    }
    GefuellteDatenpfadeNormiert.removeDuplicates();

    for (const QJsonValue &v : readArray(o, "GefuellteControls")) {
        const QString path = v.isString() ? v.toString() : QString();
        GefuellteControls.append(path);
        const QString norm = normalisePath(path);
        GefuellteControlsNormiert.append(norm);
        const webstat::NaviPath np(norm);
        // Needs at least two parts, the parent as key and the control as value; a path with one
        // part has no parent and is left out of the map.
        if (np.count() > 1)
            ControlNamenJeTeil[np.partName(np.count() - 2)].append(np.partName(np.count() - 1));
    }
    GefuellteControlsNormiert.removeDuplicates();
    // The same control can be filed under one parent many times, so each list is cleaned in place,
    // which is why the loop uses a mutable iterator.
    for (auto it = ControlNamenJeTeil.begin(); it != ControlNamenJeTeil.end(); ++it)
        it.value().removeDuplicates();
}

WebStatisticCase::OrvikBoxWerte::OrvikBoxWerte(const QJsonObject &o)
    : AnzahlBuchungen(readInt(o, "AnzahlBuchungen", 0)),
      AnzahlBuchungenVerwendet(readInt(o, "AnzahlBuchungenVerwendet", 0)),
      AnzahlDokumente(readInt(o, "AnzahlDokumente", 0)),
      AnzahlDokumenteVerwendet(readInt(o, "AnzahlDokumenteVerwendet", 0))
{
}

WebStatisticCase::OrvikAbrufWerte::OrvikAbrufWerte(const QJsonObject &o)
    : AnzahlAStVezavepflichtiger(readInt(o, "AnzahlAStVezavepflichtiger", 0)),
      AnzahlAStEhepartner(readInt(o, "AnzahlAStEhepartner", 0)),
      AnzahlAStKind(readInt(o, "AnzahlAStKind", 0)),
      AnzahlVaStVezavepflichtiger(readInt(o, "AnzahlVaStVezavepflichtiger", 0)),
      AnzahlVaStEhepartner(readInt(o, "AnzahlVaStEhepartner", 0)),
      AnzahlVaStKind(readInt(o, "AnzahlVaStKind", 0))
{
}

// Packs two answers into one number: bit 1 for ASt and bit 2 for VaSt documents, whoever of the
// three persons they belong to. One ASt document for a child and one VaSt document for the partner
// give 3; 0 means neither kind.
int WebStatisticCase::OrvikAbrufWerte::abrufArt() const
{
    const bool ast = AnzahlAStVezavepflichtiger > 0 || AnzahlAStEhepartner > 0 || AnzahlAStKind > 0;
    const bool vast = AnzahlVaStVezavepflichtiger > 0 || AnzahlVaStEhepartner > 0 || AnzahlVaStKind > 0;
    return (ast ? 1 : 0) | (vast ? 2 : 0);
}

// The flags for way and person are read independently. Nothing here makes them agree with
// Abgegeben, so code that combines them has to expect any mixture.
WebStatisticCase::AbgabeWerte::AbgabeWerte(const QJsonObject &o)
    : Abgegeben(readBool(o, "Abgegeben")),
      AbgegebenElsterBeide(readBool(o, "AbgegebenElsterBeide")),
      AbgegebenFormularBeide(readBool(o, "AbgegebenFormularBeide")),
      AbgegebenKXABeide(readBool(o, "AbgegebenKXABeide")),
      AbgegebenElsterVezavepflichtiger(readBool(o, "AbgegebenElsterVezavepflichtiger")),
      AbgegebenFormularVezavepflichtiger(readBool(o, "AbgegebenFormularVezavepflichtiger")),
      AbgegebenKXAVezavepflichtiger(readBool(o, "AbgegebenKXAVezavepflichtiger")),
      AbgegebenElsterEhepartner(readBool(o, "AbgegebenElsterEhepartner")),
      AbgegebenFormularEhepartner(readBool(o, "AbgegebenFormularEhepartner")),
      AbgegebenKXAEhepartner(readBool(o, "AbgegebenKXAEhepartner"))
{
}

// The counts come straight from the file and are not derived from the number lists. As
// readNummern() drops blank entries, a list may be shorter than its count.
WebStatisticCase::BescheidWerte::BescheidWerte(const QJsonObject &o)
    : BescheidAbgerufen(readBool(o, "BescheidAbgerufen")),
      AnzahlBescheideVezavepflichtiger(readInt(o, "AnzahlBescheideVezavepflichtiger", 0)),
      BescheidWertVezavepflichtiger(readMoney(o, "BescheidWertVezavepflichtiger")),
      AnzahlBescheideEhepartner(readInt(o, "AnzahlBescheideEhepartner", 0)),
      BescheidWertEhepartner(readMoney(o, "BescheidWertEhepartner")),
      BescheidnummernVezavepflichtiger(readNummern(o, "BescheidnummernVezavepflichtiger")),
      BescheidnummernEhepartner(readNummern(o, "BescheidnummernEhepartner"))
{
}

// A file that cannot be opened leaves the same state as unusable JSON, a default-built case with
// an empty path, so callers have one kind of failure to handle.
WebStatisticCase::WebStatisticCase(const QString &filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    read(file.readAll(), filePath);
}

// Takes the same route as the constructor without touching the disk. path must not be empty even
// though it is not opened, because read() refuses an empty one.
WebStatisticCase WebStatisticCase::fromJson(const QByteArray &json, const QString &path)
{
    WebStatisticCase c;
    c.read(json, path);
    return c;
}

void WebStatisticCase::read(const QByteArray &json, const QString &path)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // A document that is not an object holds no case; it is counted as unreadable
    // instead of passing as an empty case that would dilute every share.
    if (error.error != QJsonParseError::NoError || !doc.isObject() || path.isEmpty())
        return;
    // Set after the checks have passed and before the parts are filled, so a refused document
    // changes no member and keeps the path empty.
    m_filePath = path;
    const QJsonObject top = doc.object();
    m_fallInfo = FallInfo(readObject(top, "FallInfo"));
    m_grunddaten = Grunddaten(readObject(top, "Grunddaten"));
    m_vezaveWerte = VezaveWerte(readObject(top, "VezaveWerte"));
    m_lohnvezaveKarten = LohnvezaveKarten(readObject(top, "LohnvezaveKarten"));
    m_gewerbeWerte = GewerbeWerte(readObject(top, "GewerbeWerte"));
    m_dialogWerte = DialogWerte(readObject(top, "DialogWerte"));
    m_orvikBoxWerte = OrvikBoxWerte(readObject(top, "OrvikBoxWerte"));
    m_orvikAbrufWerte = OrvikAbrufWerte(readObject(top, "OrvikAbrufWerte"));
    m_abgabeWerte = AbgabeWerte(readObject(top, "AbgabeWerte"));
    m_bescheidWerte = BescheidWerte(readObject(top, "BescheidWerte"));
}

// From index 5 to 28 the labels come in threes: general, male, female.
// familienstandBasisKategorie() computes with this spacing, so an entry can't be slipped in
// between. Numbers outside 0 to 29 fall back to the first label.
QString familienstandKategorieText(int kategorie)
{
    static const char *const labels[] = {
        "Kein", "Single", "Paar", "Ledig", "Verheiratet",
        "Gleichgeschlechtliche Ehe", "Gleichgeschlechtliche Ehe (männlich)", "Gleichgeschlechtliche Ehe (weiblich)",
        "Lebenspartnerschaft", "Lebenspartnerschaft (männlich)", "Lebenspartnerschaft (weiblich)",
        "Geschieden", "Geschieden (männlich)", "Geschieden (weiblich)",
        "Aufgehobene Partnerschaft", "Aufgehobene Partnerschaft (männlich)", "Aufgehobene Partnerschaft (weiblich)",
        "Getrennt", "Getrennt (männlich)", "Getrennt (weiblich)",
        "Getrennte Partnerschaft", "Getrennte Partnerschaft (männlich)", "Getrennte Partnerschaft (weiblich)",
        "Verwitwet", "Verwitwet (männlich)", "Verwitwet (weiblich)",
        "Verwitwete Partnerschaft", "Verwitwete Partnerschaft (männlich)", "Verwitwete Partnerschaft (weiblich)",
        "Insgesamt"};
    if (kategorie < 0 || kategorie > 29)
        return QString::fromUtf8(labels[0]);
    return QString::fromUtf8(labels[kategorie]);
}

// Knows the general categories only. A split one such as 24 yields KEINFAMILIENSTAND, so it has to
// be reduced with familienstandBasisKategorie() first, here to 23. 3 and 4 have no such base and
// are passed directly.
QString familienstandKategorieSchluessel(int kategorie)
{
    switch (kategorie) {
    case 3: return QStringLiteral("LEDIG");
    case 4: return QStringLiteral("VERHEIRATET");
    case 23: return QStringLiteral("VERWITWET");
    case 11: return QStringLiteral("GESCHIEDEN");
    case 17: return QStringLiteral("GETRENNT");
    case 8: return QStringLiteral("PARTNERSCHAFT");
    case 20: return QStringLiteral("LPS_GETRENNT");
    case 14: return QStringLiteral("LPS_AUFGEHOBEN");
    case 26: return QStringLiteral("LPS_VERWITWET");
    default: return QStringLiteral("KEINFAMILIENSTAND");
    }
}

// Leads from a general category back to the raw status code that familienstandKategorie() starts
// from: 11 gives 3, and status 3 gives 12 or 13, whose base is 11 again. The default 6 is a code
// which that method maps to no status.
int familienstandKategorieCode(int kategorie)
{
    switch (kategorie) {
    case 3: return 0;
    case 4: return 1;
    case 23: return 2;
    case 11: return 3;
    case 17: return 4;
    case 8: return 5;
    case 20: return 7;
    case 14: return 8;
    case 26: return 9;
    default: return 6;
    }
}

// Joins the labels of the set bits with a plus sign, so 48 becomes "Arbeitnehmer+Kapitalvermögen".
// Bits above 128 are ignored, and a mask without known bits reads "Keine".
QString einkunftsartenText(int mask)
{
    static const char *const labels[] = {"LuF", "Gewerbebetrieb", "Selbstaendig", "Vermieter",
                                         "Arbeitnehmer", "Kapitalvermögen", "Sonstige", "Ausländische"};
    QStringList parts;
    for (int i = 0; i < 8; ++i) {
        if (mask & (1 << i))
            parts.append(QString::fromUtf8(labels[i]));
    }
    if (parts.isEmpty())
        return QStringLiteral("Keine");
    return parts.join(QLatin1Char('+'));
}

// General categories leave remainder 2 when divided by 3, the male variant 0 and the female one 1,
// so one or two steps back reach the base: 24 and 25 both give 23. For categories that are not
// split variants, 3, 4 and 11 among them, the result is -1.
int familienstandBasisKategorie(int kategorie)
{
    if (kategorie >= 6 && kategorie <= 28 && kategorie % 3 != 2)
        return kategorie - (kategorie % 3 == 0 ? 1 : 2);
    return -1;
}

// Lists the groups a case counts in: its own category, single or couple, the general category if
// its own is a split one, and the overall group. 12 gives 12, 1, 11 and KatInsgesamt; 4 gives 4, 2
// and KatInsgesamt. The keys are distinct for what familienstandKategorie() returns, but passing
// KatInsgesamt itself would list it twice.
QVector<int> familienstandGruppen(int kategorie)
{
    QVector<int> keys{kategorie};
    const int singlePaar = familienstandSinglePaar(kategorie);
    // Category 0 has neither a single or couple group nor a base, so such a case counts under 0
    // and in the overall group.
    if (singlePaar > 0)
        keys.append(singlePaar);
    const int basis = familienstandBasisKategorie(kategorie);
    if (basis >= 0)
        keys.append(basis);
    keys.append(WebStatisticCase::KatInsgesamt);
    return keys;
}

// Sorts by the ranges of the label table: 4 to 10, marriages and existing partnerships, are
// couples (2); 3 and 11 to 28, which include separated and widowed persons, are singles (1). The
// summary entries 1, 2 and 29 and the empty category 0 give -1.
int familienstandSinglePaar(int kategorie)
{
    if (kategorie == 3 || (kategorie >= 11 && kategorie <= 28))
        return 1;
    if (kategorie >= 4 && kategorie <= 10)
        return 2;
    return -1;
}
