/*
 * Turns a fixed table of tax amounts into records keyed by variable path and keeps them in step
 * with a computation. A Fill takes the current amounts as the base, and later Updates measure
 * against that base without moving it. Most records take their change as given and derive the new
 * amount, while the refund row reads its new amount and derives the change. A separate lookup maps
 * dialog paths to the keys of these records.
 */
#include "vezaveschieberkategorien.h"
#include "kcore20/data/variable.h"
#include "kreli20/tvezave.h"
#include "qorplatformapi512/rslog.h"

namespace {
// One line of the table below, kept as plain literals and copied into a record by
// buildTaxCategoryMap.
struct Row
{
    const char* path;
    int person;
    const char* label;
    const char* deltaPath;
    int deltaKind;
};

// The row with the empty path ends the loop in buildTaxCategoryMap and must stay last. Rows with
// index [0] or [1] carry that number as person, the joint ones carry 2. The refund row has no
// change path, which makes lookupTaxVariable read its amount from the computation on an Update.
const Row kRows[] = {
    {"NichtselbstaendigeArbeit[0].Bruttoarbeitslohn", 0, "Bruttoarbeitslohn", "Lohnvezavekarte[0].delta_Bruttolohn", 0},
    {"NichtselbstaendigeArbeit[0].SummeWerbungskosten", 0, "Werbungskosten", "NichtselbstaendigeArbeit[0].Werbungskosten.delta_Werbungskosten", 1},
    {"NichtselbstaendigeArbeit[0].Werbungskosten.WerbungskostenVersorgungsbezuege", 0, "Werbungskosten zu den Versorgungsbezüge",
     "NichtselbstaendigeArbeit[0].Werbungskosten.delta_WerbungskostenVersorgungsbezuege", 2},
    {"LandUndForstwirtschaft[0].Einkuenfte", 0, "Land- und Forstwirtschaft", "LandUndForstwirtschaft[0].delta_Ausgaben", 31},
    {"Gewerbebetrieb[0].Einkuenfte", 0, "Gewerbebetrieb", "Gewerbebetrieb[0].delta_Ausgaben", 30},
    {"SelbstaendigeArbeit[0].Einkuenfte", 0, "Selbständige Arbeit", "SelbstaendigeArbeit[0].delta_Ausgaben", 32},
    {"VermietungUndVerpachtung[0].Einkuenfte", 0, "Vermietung- und Verpachtung", "VermietungUndVerpachtung[0].delta_AusgabenBebauteGrundstuecke", 33},
    {"SonstigeEinkuenfte[0].Veraeusserungsgeschaefte.ZuBevezaven", 0, "Private Veräußerungsgeschäfte",
     "SonstigeEinkuenfte[0].Veraeusserungsgeschaefte.delta_ZuBevezaven", 4},
    {"SonstigeEinkuenfte[0].Leistungen.ZuBevezaven", 0, "Leistungen", "SonstigeEinkuenfte[0].Leistungen.delta_ZuBevezaven", 3},
    {"NichtselbstaendigeArbeit[1].Bruttoarbeitslohn", 1, "Bruttoarbeitslohn", "Lohnvezavekarte[1].delta_Bruttolohn", 0},
    {"NichtselbstaendigeArbeit[1].SummeWerbungskosten", 1, "Werbungskosten", "NichtselbstaendigeArbeit[1].Werbungskosten.delta_Werbungskosten", 1},
    {"NichtselbstaendigeArbeit[1].Werbungskosten.WerbungskostenVersorgungsbezuege", 1, "Werbungskosten zu den Versorgungsbezüge",
     "NichtselbstaendigeArbeit[1].Werbungskosten.delta_WerbungskostenVersorgungsbezuege", 2},
    {"LandUndForstwirtschaft[1].Einkuenfte", 1, "Land- und Forstwirtschaft", "LandUndForstwirtschaft[1].delta_Ausgaben", 31},
    {"Gewerbebetrieb[1].Einkuenfte", 1, "Gewerbebetrieb", "Gewerbebetrieb[1].delta_Ausgaben", 30},
    {"SelbstaendigeArbeit[1].Einkuenfte", 1, "Selbständige Arbeit", "SelbstaendigeArbeit[1].delta_Ausgaben", 32},
    {"VermietungUndVerpachtung[1].Einkuenfte", 1, "Vermietung- und Verpachtung", "VermietungUndVerpachtung[1].delta_AusgabenBebauteGrundstuecke", 33},
    {"SonstigeEinkuenfte[1].Veraeusserungsgeschaefte.ZuBevezaven", 1, "Private Veräußerungsgeschäfte",
     "SonstigeEinkuenfte[1].Veraeusserungsgeschaefte.delta_ZuBevezaven", 4},
    {"SonstigeEinkuenfte[1].Leistungen.ZuBevezaven", 1, "Leistungen", "SonstigeEinkuenfte[1].Leistungen.delta_ZuBevezaven", 3},
    {"Sonderausgaben.Aktuell.BeguenstigteAltersvorsorgeaufwendungen", 2, "Altersvorsorgeaufwendungen",
     "Sonderausgaben.delta_BeguenstigteAltersvorsorgeaufwendungen", 11},
    {"Sonderausgaben.Aktuell.UebrigeVersicherungsbeitraege", 2, "Übrige Vorsorgeaufwendungen", "Sonderausgaben.delta_UebrigeVersicherungsbeitraege", 12},
    {"Sonderausgaben.Aktuell.KinderbetreuungskostenPar10Nr5_Aufwand", 2, "Kinderbetreuungskosten",
     "Sonderausgaben.Aktuell.delta_KinderbetreuungskostenPar10Nr5_Aufwand", 41},
    {"Sonderausgaben.Aktuell.Spenden.Vezavebeguenstigt", 2, "Spenden für steuerbegünstigte Zwecke",
     "Sonderausgaben.Aktuell.Spenden.delta_Vezavebeguenstigt", 9},
    {"Sonderausgaben.Aktuell.Spenden.Partei", 2, "Parteispenden", "Sonderausgaben.Aktuell.Spenden.delta_Partei", 7},
    {"AussergewoehnlicheBelastungen.Aktuell.ZwischensummeMitZumutbarerEigenbelastung", 2, "Außergewöhnliche Belastungen mit zumutbarer Belastung",
     "AussergewoehnlicheBelastungen.Aktuell.delta_mitZumutbareEigenbelastung", 13},
    {"Par35a.AufwendungenMiniJobsSumme", 2, "Minijobs", "Par35a.delta_AufwendungenMinijobsAufwand", 52},
    {"Par35a.AufwendungenPflegeUndDienstleisterSumme", 2, "Haushaltsnahe Dienstleistungen", "Par35a.delta_AufwendungenDienstleisterAufwand", 50},
    {"Par35a.AufwendungenHandwerkerSumme", 2, "Handwerkerleistungen", "Par35a.delta_AufwendungenHandwerkerAufwand", 51},
    {"ZahlungErstattungAbschlusszahlung", 2, "Erstattung(+)/Nachzahlung(-)", "", 0},
    {"", 0, "", "", 0},
};

// The variable of a record's path; a missing one is logged.
Variable* amountVariable(VezaveSchieberKategorie* r, TVezave* computation)
{
    // Null is passed on to the caller, which then leaves the record's amounts as they were.
    Variable* v = computation->getVar(r->path, QString(), false);
    if (!v)
        qor_logAssert("services/taxslider/core/VezaveSchieberKategorien", __LINE__,
                      QStringLiteral("var ") + QStringLiteral("Steuervariable (%1) ist unbekannt!").arg(r->path));
    return v;
}
} // namespace

// Returns a signed width that follows the sign of b. Without flag 4 it is a tenth of b but at
// least 10000 in magnitude: 250000 gives 25000, 50000 gives 10000, -30000 gives -10000 and 0 gives
// 10000.
double taxCategoryRange(double b, const rsStatusFlags& flags)
{
    // With flag 4 the minimum does not apply: the width is the whole base amount if one of the two
    // lowest bits is set, otherwise 0.
    if (flags.isFlag(4))
        return (flags.flags() & 3) ? b : 0.0;
    if (b >= 0)
        return 0.1 * b > 10000 ? 0.1 * b : 10000;
    return 0.1 * b < -10000 ? 0.1 * b : -10000;
}

// With a null computation the map still has its records, but their amounts, limits and ranges stay
// 0. QMap sorts by path, so iterating does not follow the table's order.
VezaveSchieberKategorieMap* buildTaxCategoryMap(TVezave* computation)
{
    auto* map = new VezaveSchieberKategorieMap;
    for (const Row* row = kRows; *row->path; ++row) {
        auto* r = new VezaveSchieberKategorie;
        r->path = QString::fromUtf8(row->path);
        r->person = row->person;
        r->label = QString::fromUtf8(row->label);
        r->deltaPath = QString::fromUtf8(row->deltaPath);
        r->deltaKind = row->deltaKind;
        lookupTaxVariable(r, computation, TaxLookupMode::Fill);
        // insert would overwrite the pointer of an equal path and leak that record. For a new path
        // value returns null, which delete ignores.
        delete map->value(r->path);
        map->insert(r->path, r);
    }
    return map;
}

// Pointers to the records held elsewhere, such as those in TaxTable, dangle after this call. A
// null map is accepted.
void deleteTaxCategoryMap(VezaveSchieberKategorieMap* map)
{
    if (!map)
        return;
    // qDeleteAll deletes the records only; the map itself goes in the next step.
    qDeleteAll(*map);
    delete map;
}

// Fill sets a new reference point, Update compares with it. An Update therefore needs an earlier
// Fill, or it works with a base of 0 and empty flags. A null record or computation changes
// nothing.
void lookupTaxVariable(VezaveSchieberKategorie* r, TVezave* computation, TaxLookupMode mode)
{
    if (!r || !computation)
        return;
    double t1 = 0, t2 = 0;
    if (mode == TaxLookupMode::Fill) {
        if (Variable* v = amountVariable(r, computation)) {
            // The new amount starts equal to the base, so the change is 0 until something alters
            // it.
            r->baseAmount = r->newAmount = v->toDouble();
            r->change = 0;
        }
        // The flags are taken before the range is worked out below, since the range depends on
        // them. This also happens when the variable is missing.
        r->flags = rsStatusFlags(computation->get_delta_Schwellwert(r->deltaKind, r->person, t1, t2));
    } else {
        // The refund row and records with flag 16 take their result from the computation. A refund
        // base of 800 and a new value of 1250 give a change of 450, which TaxTable shows as a
        // saving.
        if (!r->hasDeltaVariable() || r->flags.isFlag(16)) {
            if (Variable* v = amountVariable(r, computation)) {
                r->newAmount = v->toDouble();
                r->change = r->newAmount - r->baseAmount;
            }
        } else {
            // Here the change is the input and is not touched: a base of 40000 and a change of
            // -1500 give 38500.
            r->newAmount = r->change + r->baseAmount;
        }
        // The flag word of the fill stays; only the limits follow the recomputation.
        computation->get_delta_Schwellwert(r->deltaKind, r->person, t1, t2);
    }
    r->threshold1 = t1;
    r->threshold2 = t2;
    // An Update alters neither the base nor the flags, so the range stays the same until the next
    // Fill.
    r->range = taxCategoryRange(r->baseAmount, r->flags);
}

void refreshTaxCategories(VezaveSchieberKategorieMap* map, TVezave* computation, TaxLookupMode mode)
{
    if (!map)
        return;
    // Each record is worked out from its own fields and the computation, so the order does not
    // matter.
    for (VezaveSchieberKategorie* r : *map)
        lookupTaxVariable(r, computation, mode);
}

// The first matching test wins, so the order is part of the result. Keys must be spelled exactly
// as the paths in kRows, because those are the map keys. Only the [0] rows of the per-person
// amounts are selected here, and an unknown path gives an empty list.
QStringList taxCategoryKeysForPath(const QorServices::NaviPath& path)
{
    const int n = path.count();
    // The count is checked first, so a short path simply fails to match and getPart is not asked
    // for an absent part.
    auto part = [&](int i, const char* word) { return n > i && path.getPart(i) == QorServices::NaviPathPart(QLatin1String(word)); };
    // Indexes start at 0, so p1 looks at the second part of the path and p2 at the third; the
    // first part is not examined.
    auto p1 = [&](const char* w) { return part(1, w); };
    auto p2 = [&](const char* w) { return part(2, w); };
    if (p2("WK_AN") || p2("WK"))
        return {QStringLiteral("NichtselbstaendigeArbeit[0].SummeWerbungskosten")};
    if (p2("WK_RE"))
        return {QStringLiteral("NichtselbstaendigeArbeit[0].Werbungskosten.WerbungskostenVersorgungsbezuege")};
    if (p2("EA"))
        return {QStringLiteral("NichtselbstaendigeArbeit[0].Bruttoarbeitslohn")};
    // Must come after the tests on the third part: RE followed by WK_RE has a category, RE with
    // another third part such as AV has none.
    if (p1("RE"))
        return {};
    if (p1("LF"))
        return {QStringLiteral("LandUndForstwirtschaft[0].Einkuenfte")};
    if (p1("GE"))
        return {QStringLiteral("Gewerbebetrieb[0].Einkuenfte")};
    if (p1("FB"))
        return {QStringLiteral("SelbstaendigeArbeit[0].Einkuenfte")};
    if (p1("VV"))
        return {QStringLiteral("VermietungUndVerpachtung[0].Einkuenfte")};
    // Ends the search before the tests on the third part below, so KV followed by AV also gives no
    // slider.
    if (p1("KV"))
        return {};
    if (p2("AV"))
        return {QStringLiteral("Sonderausgaben.Aktuell.BeguenstigteAltersvorsorgeaufwendungen")};
    if (p2("KBK"))
        return {QStringLiteral("Sonderausgaben.Aktuell.KinderbetreuungskostenPar10Nr5_Aufwand")};
    if (p2("VORSORGE"))
        return {QStringLiteral("Sonderausgaben.Aktuell.UebrigeVersicherungsbeitraege")};
    if (p2("SPENDEN"))
        return {QStringLiteral("Sonderausgaben.Aktuell.Spenden.Vezavebeguenstigt"), QStringLiteral("Sonderausgaben.Aktuell.Spenden.Partei")};
    // Not the same as falling through to the end: AB followed by SONDER stops here with no key
    // instead of reaching the AB test.
    if (p2("SONDER"))
        return {};
    if (p2("SPE"))
        return {QStringLiteral("SonstigeEinkuenfte[0].Veraeusserungsgeschaefte.ZuBevezaven")};
    if (p2("LE"))
        return {QStringLiteral("SonstigeEinkuenfte[0].Leistungen.ZuBevezaven")};
    if (p1("AB"))
        return {QStringLiteral("AussergewoehnlicheBelastungen.Aktuell.ZwischensummeMitZumutbarerEigenbelastung")};
    if (p1("HND"))
        return {QStringLiteral("Par35a.AufwendungenMiniJobsSumme"), QStringLiteral("Par35a.AufwendungenPflegeUndDienstleisterSumme"),
                QStringLiteral("Par35a.AufwendungenHandwerkerSumme")};
    return {};
}
