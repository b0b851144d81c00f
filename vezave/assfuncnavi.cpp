// Navigation theme relevance, the main filter and the navigation's person conditions.
#include "vezave/assfunccall.h"
#include "kcore20/globalinst.h"
#include "kcore20/data/personenlist.h"
#include "kcore20/program/project.h"
#include "kcore20/data/vezave.h"
#include "kgui20/navigation/rsordermode.h"
#include <QHash>

using namespace ParserFunctionNames;

namespace {

// One main filter with the names it can be asked for by; secondCode is null where there is no
// second short name. bit may combine several filters: the "SO" row, 0x1FC00E0, is the union of
// EA8, FB, GE, LF, UNT1, PO1, WBZ1, LE1, AUS0 and SPE0.
struct FilterCode
{
    unsigned int bit;
    const char* shortCode;
    const char* secondCode;
    const char* longName;
};

// Tested in this order.
const FilterCode filterCodes[] = {
    {0x2000, "KI", nullptr, "MAINFILTER_KI"},
    {0x1, "EA", "AN", "MAINFILTER_EA"},
    {0x1000000, "EA8", nullptr, "MAINFILTER_EA8"},
    {0x8, "KV", nullptr, "MAINFILTER_KAP"},
    {0x20, "FB", nullptr, "MAINFILTER_FB_FB"},
    {0x40, "GE", nullptr, "MAINFILTER_FB_GE"},
    {0x80, "LF", nullptr, "MAINFILTER_FB_LF"},
    {0x100, "VV", "FW", "MAINFILTER_IMM"},
    {0x800, "RE", nullptr, "MAINFILTER_RE"},
    {0x1FC00E0, "SO", nullptr, "MAINFILTER_SO"},
    {0x2, "AB7", nullptr, "MAINFILTER_AB7"},
    {0x4, "SA12", nullptr, "MAINFILTER_SA12"},
    {0x10, "SA19", nullptr, "MAINFILTER_SA19"},
    {0x200, "SA4", nullptr, "MAINFILTER_SA4"},
    {0x400, "SA7", nullptr, "MAINFILTER_SA7"},
    {0x1000, "AB23", nullptr, "MAINFILTER_AB23"},
    {0x4000, "AB25", nullptr, "MAINFILTER_AB25"},
    {0x8000, "SA17", nullptr, "MAINFILTER_SA17"},
    {0x10000, "SA18", nullptr, "MAINFILTER_SA18"},
    {0x40000, "UNT1", nullptr, "MAINFILTER_UNT1"},
    {0x80000, "PO1", nullptr, "MAINFILTER_PO1"},
    {0x100000, "WBZ1", nullptr, "MAINFILTER_WBZ1"},
    {0x200000, "LE1", nullptr, "MAINFILTER_LE1"},
    {0x400000, "AUS0", nullptr, "MAINFILTER_AUS0"},
    {0x800000, "SPE0", nullptr, "MAINFILTER_SPE0"},
};

// The bits of filterCodes once more, as constants for the node table in isNaviNodeRelevant. Both
// lists must be changed together, or a node and the filter code of the same name would test
// different bits.
enum : unsigned int {
    KI = 0x2000, EA = 0x1, EA8 = 0x1000000, KV = 0x8, FB = 0x20, GE = 0x40, LF = 0x80, VV = 0x100, RE = 0x800,
    AB7 = 0x2, SA12 = 0x4, SA19 = 0x10, SA4 = 0x200, SA7 = 0x400, AB23 = 0x1000, AB25 = 0x4000, SA17 = 0x8000,
    SA18 = 0x10000, UNT1 = 0x40000, PO1 = 0x80000, WBZ1 = 0x100000, LE1 = 0x200000, AUS0 = 0x400000, SPE0 = 0x800000,
};

} // namespace

bool isCaseFlagSet(unsigned int mask)
{
    // Always the active case: the navigation shows that one.
    const Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    if (!v)
        return false;
    // In mode 0x2 a case whose filter flags lack 0x2 has no filter set at all, whatever its main
    // filter says.
    if (QOR::Project::isModiActive(0x2) && !(v->getFilterFlags() & 0x2))
        return false;
    // One common bit is enough, so a combined mask such as FB | GE | LF means "at least one of
    // these".
    return (v->getMainFilter() & mask) != 0;
}

// Turns a filter name or a decimal text into the bit mask: "VV", "FW", "MAINFILTER_IMM" and "256"
// all give 0x100. Names are compared exactly, including case.
unsigned int mapMainFilterCode(const QString& code)
{
    // A code may also be the bit's decimal text, exactly as QString::number writes it; read once
    // instead of writing every bit of the table as text.
    bool decimal = !code.isEmpty() && code.size() <= 10 && (code.size() == 1 || code.at(0) != QLatin1Char('0'));
    // Only the ASCII digits pass, so signs and blanks rule out the decimal reading, as a leading
    // zero already has: "8" gives 0x8, "08" does not.
    for (const QChar c : code)
        decimal = decimal && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    // Ten digits can exceed 32 bits, so the value is kept in 64 bits; a large number then matches
    // no row instead of wrapping round to a valid bit.
    const qulonglong value = decimal ? code.toULongLong() : 0;
    // Every name of the table, the first row that names it winning; looked up once per call.
    static const QHash<QString, unsigned int> byName = [] {
        QHash<QString, unsigned int> h;
        for (const FilterCode& f : filterCodes)
            for (const char* n : {f.shortCode, f.secondCode, f.longName})
                if (n && !h.contains(QLatin1String(n)))
                    h.insert(QLatin1String(n), f.bit);
        return h;
    }();
    // A name wins over a decimal text only when its row comes first, as the rows are tried in order.
    const auto named = byName.constFind(code);
    for (const FilterCode& f : filterCodes) {
        if (named != byName.constEnd() && named.value() == f.bit)
            return f.bit;
        if (decimal && value == f.bit)
            return f.bit;
    }
    // The 0 returned for an unknown code has no bit in common with any main filter, so
    // mainFilterBody answers false.
    assfuncAssert(__LINE__, QStringLiteral("Parameter %1 kann nicht gemappt werden.").arg(code));
    return 0;
}

// Decides whether a navigation node is shown for the active case. Nodes that are not listed are
// relevant, so a new node stays visible until it gets a case here.
bool isNaviNodeRelevant(int nodeId)
{
    const QString orderMode = rs_getOrderMode();
    const bool spPh = orderMode == QLatin1String("sp") || orderMode == QLatin1String("ph");
    const bool mode2 = QOR::Project::isModiActive(0x2);
    const bool mode4 = QOR::Project::isModiActive(0x4);
    // The value -1 marks an inactive mode, for which the allowance kind is not queried.
    const int submode2 = mode2 ? QOR::global::GetGlobal()->getWelcherFreibetrag() : -1;
    const int submode4 = mode4 ? QOR::global::GetGlobal()->getWelcherFreibetrag() : -1;
    const bool kleinerFreibetrag = mode2 && submode2 == 1;
    const bool gesonderteFeststellung = mode4 && submode4 == 3;
    auto filter = [](unsigned int mask) { return isCaseFlagSet(mask); };

    switch (nodeId) {
    case 3067: case 8840: case 8848: case 8856: case 9024: case 9032: case 9048: case 9056: case 9064: case 9072:
    case 9792: case 9800:
        return false;
    case 4368: case 4464: return filter(KI) || kleinerFreibetrag;
    case 4608: case 4624: return filter(EA) || kleinerFreibetrag;
    case 4736: case 4744: return filter(EA8);
    case 4768: case 4784: case 4792: case 4800: return filter(EA);
    case 4840: return kleinerFreibetrag;
    case 5120: case 7568: return filter(SA19);
    // In mode 0x4 the submode alone decides and the main filter is ignored; the same pattern
    // applies to the other nodes that test mode4.
    case 5376: return mode4 ? gesonderteFeststellung : filter(FB | GE | LF);
    case 5424: return mode4 ? gesonderteFeststellung : filter(FB);
    case 5632: case 5648: case 5696: case 5896: case 5904: case 5920: return filter(VV);
    case 6144:
        if (mode4)
            return gesonderteFeststellung;
        // In the order modes "sp" and "ph" SPE0 counts towards this node. Node 6912 leaves it out
        // in just these modes, so outside mode 0x4 the filter makes one of the two relevant in
        // either arrangement.
        return spPh ? filter(KV | SPE0) : filter(KV);
    case 6160: case 6224: return mode4 ? gesonderteFeststellung : filter(KV);
    case 6432: return mode4 ? gesonderteFeststellung : filter(GE);
    case 6672: return mode4 ? gesonderteFeststellung : filter(LF);
    case 6912:
        // The mask holds KV, FB, GE, LF, VV, RE, UNT1, PO1, WBZ1, LE1, AUS0 and EA8. SPE0
        // (0x800000) is missing on purpose, as it depends on the order mode and is tested
        // separately below.
        if (filter(0x17C09E8))
            return true;
        return spPh ? false : filter(SPE0);
    case 6944: return filter(WBZ1);
    case 6960: return filter(UNT1);
    case 6976: return filter(SPE0);
    case 7008: return filter(LE1);
    case 7040: return filter(PO1);
    case 7168: return filter(AUS0);
    case 7424: case 7544: case 7680: case 7928: case 7968: case 24832: return !kleinerFreibetrag;
    case 7472: return filter(SA4);
    case 7504: return filter(SA7);
    case 7600: case 7808: case 7840: case 7888: case 7920: return filter(KI);
    case 7616: return filter(SA12);
    case 7648: return filter(SA18);
    case 7664: return filter(SA17);
    case 7760: return filter(AB25);
    case 7776: return filter(AB7);
    case 7792: return filter(AB23);
    case 7824: return filter(AB7) || filter(AB25);
    case 8448: case 8464: case 8592: case 8608: case 8624: return filter(RE);
    case 9256: {
        PersonenList* pn = PN(ProjektIndex::activeIndex());
        return pn && pn->beideEintragenFuerAbgabe();
    }
    case 9424: return !QOR::global::GetGlobal()->isVELMOVersion();
    // These nodes and 11264 split mode 0x4 between them: submode 3 shows 11264, any other submode
    // shows these, and outside the mode neither appears.
    case 10032: case 10240: case 10496: case 10752: case 11008: return mode4 && !gesonderteFeststellung;
    case 11264: return gesonderteFeststellung;
    default: return true;
    }
}

namespace {

// Compares with the listed short codes only. It runs before the mapping, so "AUS", which
// filterCodes does not contain, gives false in mode 0x4 without an assertion.
bool excludedInMode4(const QString& code)
{
    static const char* const codes[] = {"KV", "FB", "GE", "LF", "RE", "SO", "AUS", "VV"};
    if (!QOR::Project::isModiActive(0x4))
        return false;
    for (const char* c : codes)
        if (code == QLatin1String(c))
            return true;
    return false;
}

void mainFilterBody(AssiCall& call, bool phone)
{
    if (excludedInMode4(call.args)) {
        call.setTruth(false);
        return;
    }
    const unsigned int mask = mapMainFilterCode(call.args);
    // Looks at the case of the call, unlike isCaseFlagSet, which takes the active one and also
    // applies the filter flags of mode 0x2.
    const Vezave* v = GetVezavePtrGlobal(call.pi);
    bool set = v && (v->getMainFilter() & mask) != 0;
    // The phone variant can only narrow the answer: a filter that is set must also be filled.
    if (set && phone)
        set = v->isFilterFilled(mask, true);
    call.setTruth(set);
}

void filterNodeBody(AssiCall& call)
{
    bool ok = false;
    const int id = call.args.toInt(&ok, 10);
    // Text that is no number gives false without an assertion; a number is judged for the active
    // case, not for call.pi.
    call.setTruth(ok && isNaviNodeRelevant(id));
}

// Without an open person dialog the navigation asks the case's person list.
void naviPersonBody(AssiCall& call)
{
    PersonenList* pn = PN(call.pi);
    if (call.id == naviStpflGeburtsdatum)
        call.setTruth(pn && pn->getStpflGeburtsdatum().isValid());
    else
        call.setTruth(pn && pn->DarfDatenDesEhegattenEintragen());
}

} // namespace

bool assfuncNavi(AssiCall& call)
{
    switch (call.id) {
    case isMainFilter: mainFilterBody(call, false); return true;
    case isMainFilterPhone: mainFilterBody(call, true); return true;
    case isFilterNode: filterNodeBody(call); return true;
    case naviStpflGeburtsdatum:
    case naviBeideErklaerung: naviPersonBody(call); return true;
    default: return false;
    }
}
