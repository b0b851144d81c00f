/*
 * Builds the income-tax page from the current computation of the active case and, if there is one,
 * a remembered computation to compare it with. toXML fetches both, walks the entry list and asks
 * the static helpers for the assessment type, the result figures, the line amounts and whether a
 * block is hidden. A remembered computation adds the earlier value, the difference and a trend
 * image to the rows. Variable conditions run from applyVarCondition through evaluateTerm and
 * compareTerm down to operandValue, which reads a number or a named value. The hide flag lasts
 * from a block's start to its end.
 */
#include "tachovezavedata.h"
#include "kcore20/casefile/projektindex.h"
#include "kreli20/tvezave.h"
#include "kreli20/zeigevezave.h"
#include "qorplatformapi512/rslog.h"
#include <QLocale>
#include <cmath>

namespace {
const char* const kSource = "services/tacho/core/tachovezavedata";

// Tries the operand as a number first, in the C locale, so "0.5" reads the same under any system
// language. Everything else is taken as the name of a value. Without a computation a name counts
// as 0, so "x==0" holds there.
double operandValue(TVezave* st, const QString& operand)
{
    bool ok = false;
    const double number = QLocale::c().toDouble(operand, &ok);
    if (ok)
        return number;
    if (!st)
        return 0;
    // The joint computation takes precedence where there is one, as in the last step of
    // lineAmount.
    TVezave* in = st->getZusammenveranlagung() ? st->getZusammenveranlagung() : st;
    return in->getWert(operand);
}

// Compares with a tolerance, because sums of doubles seldom match exactly: 0.1 + 0.2 and 0.3 count
// as equal. Values must differ by more than 1e-7 to count as different.
bool holds(double l, double r, bool equal)
{
    const double eps = 1e-7;
    return equal ? (l > r - eps && l < r + eps) : (l > r + eps || l < r - eps);
}

// A term's result, or false in ok when it has none.
bool evaluateTerm(const QString& term, TVezave* current, TVezave* remembered, bool combineAnd, bool& ok)
{
    ok = false;
    // A split gives two parts exactly when the operator occurs once. "a==b" is compared at once,
    // "a!=b" stays whole here and is split below, and "a==b==c" or a bare "a" ends at the log call
    // with ok still false.
    const QStringList eq = term.split(QStringLiteral("=="));
    if (eq.size() == 2) {
        ok = true;
        return QOR::compareTerm(current, remembered, eq[0], eq[1], true, combineAnd);
    }
    if (eq.size() == 1) {
        const QStringList ne = term.split(QStringLiteral("!="));
        if (ne.size() == 2) {
            ok = true;
            return QOR::compareTerm(current, remembered, ne[0], ne[1], false, combineAnd);
        }
    }
    qor_logAssert(kSource, __LINE__, QStringLiteral("Zu viele Operatoren in einem Vergleich"));
    return false;
}

const QString kBold = QStringLiteral("$SEMIBOLD_ON()");
const QString kBoldOff = QStringLiteral("$SEMIBOLD_OFF()");

// No change gives an empty string, so the trend cell stays without an image.
QString tendency(double diff)
{
    return diff > 0 ? QStringLiteral("$IMAGE(HOCH2_16,16,16)") : diff < 0 ? QStringLiteral("$IMAGE(RUNTER2_16,16,16)") : QString();
}
} // namespace

namespace QOR {

// Evaluates the same term in both computations and joins the two answers. If x is 0 now and was
// 500 in the remembered one, "x!=0" is false with AND and true without it.
bool compareTerm(TVezave* current, TVezave* remembered, const QString& left, const QString& right, bool equal, bool combineAnd)
{
    const bool now = holds(operandValue(current, left), operandValue(current, right), equal);
    if (!remembered)
        return now;
    const bool before = holds(operandValue(remembered, left), operandValue(remembered, right), equal);
    return combineAnd ? now && before : now || before;
}

TachoVezaveData& TachoVezaveData::instance()
{
    static TachoVezaveData data;
    return data;
}

TachoVezaveData::TachoVezaveData() { reload(); }

void TachoVezaveData::reload()
{
    m_entries.clear();
    // These three must go in before the definition is parsed: their place in the list is their
    // place on the page, so header, assessment type and result stand above the blocks.
    m_entries << TachoEntry(CompareHeader, {}, {}) << TachoEntry(AssessmentType, {}, {}) << TachoEntry(Result, {}, {});
    TachoDataParser(m_entries, QStringLiteral("TACHOVEZAVEDATA"));
}

// The order of the tests decides: unmarried or no computation gives 1, then the individual types
// are tried before the joint one. A married case with none of these types also ends at 1.
int TachoVezaveData::veranlagungsart(TVezave* st)
{
    if (!st || !st->grunddaten().IstVerheiratet())
        return 1;
    // Each spouse on their own: the separate (8) and the special assessment (4) alike.
    if (st->grunddaten().IstVeranlagungsartAbgabe(TVezave::BV) || st->grunddaten().IstVeranlagungsartAbgabe(TVezave::GV))
        return 4;
    if (st->grunddaten().IstVeranlagungsartAbgabe(2))
        return 2;
    return 1;
}

// Both figures are zeroed first, so every early return leaves defined values. The second one is
// filled only when the church tax flag is 1, from result parts 0 and 1.
void TachoVezaveData::resultFigures(TVezave* st, double& total, double& ohne)
{
    total = ohne = 0;
    if (!st || st->grunddaten().IstLeer())
        return;
    const bool kirche = st->getKirchensteuerFlag() == 1;
    // Adds one partial computation to both figures and skips a missing one. Spouses with 300 and
    // -120 give a total of 180.
    auto add = [&](TVezave* t) {
        if (!t)
            return;
        total += t->getErgebnis();
        if (kirche)
            ohne += t->getErgebnisTeil(0) + t->getErgebnisTeil(1);
    };
    // An unmarried case carries its result itself; a married one is read from its individual or
    // joint computations below.
    if (!st->grunddaten().IstVerheiratet()) {
        total = st->getErgebnis();
        if (kirche)
            ohne = st->getErgebnisTeil(0) + st->getErgebnisTeil(1);
        return;
    }
    switch (veranlagungsart(st)) {
    case 4:
        add(st->getEinzelveranlagung(0));
        add(st->getEinzelveranlagung(1));
        break;
    case 2: add(st->getZusammenveranlagung()); break;
    // A married case of type 1 has no computation to add, so both figures stay 0.
    default: break;
    }
}

double TachoVezaveData::lineAmount(TVezave* st, const TachoEntry& e)
{
    if (!st)
        return 0;
    const QString name = e.text(TachoEntry::Variable);
    if (name.isEmpty())
        return 0;
    // With individual assessment the flags choose whose value counts, and the sum goes before the
    // spouse. For 400 and 250 the line shows 650 with AddiereEinzelveranlagung, 250 with
    // IsGatteValue and 400 with neither.
    if (veranlagungsart(st) == 4) {
        TVezave* a = st->getEinzelveranlagung(0);
        TVezave* b = st->getEinzelveranlagung(1);
        if (e.flag(TachoEntry::AddiereEinzelveranlagung))
            return (a ? a->getWert(name) : 0) + (b ? b->getWert(name) : 0);
        if (e.flag(TachoEntry::IsGatteValue))
            return b ? b->getWert(name) : 0;
        return a ? a->getWert(name) : 0;
    }
    TVezave* in = st->getZusammenveranlagung() ? st->getZusammenveranlagung() : st;
    return in->getWert(name);
}

// Expects text such as "AND#T#a==1&&b!=0". The word before #T# says how the current and the
// remembered computation combine, while && and || join the terms of the expression itself. Empty
// text leaves hide as it was.
void TachoVezaveData::applyVarCondition(const QString& varCondition, TVezave* current, TVezave* remembered, bool& hide)
{
    QString v = varCondition;
    v.remove(QLatin1Char(' '));
    if (v.isEmpty())
        return;
    const QStringList parts = v.split(QStringLiteral("#T#"));
    bool combineAnd = false;
    QString expr;
    if (parts.size() != 2) {
        qor_logAssert(kSource, __LINE__, QStringLiteral("Kein Operator festgelegt!"));
        // value(1) gives an empty string when there is no separator, where an index would run out
        // of range. The empty expression then has no result, and hide keeps its value.
        expr = parts.value(1);
    } else {
        // Any word other than exactly "AND" means that one of the two computations is enough.
        combineAnd = parts[0] == QLatin1String("AND");
        expr = parts[1];
    }
    const bool hasAnd = expr.contains(QLatin1String("&&")), hasOr = expr.contains(QLatin1String("||"));
    // No precedence between the two operators is defined, so a mixed expression is logged and hide
    // stays unchanged.
    if (hasAnd && hasOr) {
        qor_logAssert(kSource, __LINE__, QStringLiteral("&& und || in einer Bedingung werden nicht unterstützt"));
        return;
    }
    bool ok = false;
    if (hasAnd) {
        // Starts from the neutral value of &&, and below from that of ||, so a term without a
        // result is skipped and does not sway the others.
        hide = true;
        for (const QString& term : expr.split(QStringLiteral("&&"))) {
            const bool r = evaluateTerm(term, current, remembered, combineAnd, ok);
            if (ok)
                hide = hide && r;
        }
    } else if (hasOr) {
        hide = false;
        for (const QString& term : expr.split(QStringLiteral("||"))) {
            const bool r = evaluateTerm(term, current, remembered, combineAnd, ok);
            if (ok)
                hide = hide || r;
        }
    } else {
        const bool r = evaluateTerm(expr, current, remembered, combineAnd, ok);
        if (ok)
            hide = !r;
    }
}

QString TachoVezaveData::toXML()
{
    if (testFlag(0x400000))
        reload();
    // Both computations may be missing: without a current one the amounts count as 0, and without
    // a remembered one the page has no comparison.
    ZeigeVezave* holder = ProjektIndex::activeIndex().getVezaveberechnungPtr();
    TVezave* current = holder ? holder->VezaveBerechnungAusFall(true) : nullptr;
    TVezave* remembered = rs_getGemerkteVezaveberechnung(ProjektIndex::activeIndex());
    const bool compare = remembered != nullptr;
    const int columns = compare ? 4 : 3;
    // Without a comparison the text also covers column 1, which otherwise holds the remembered
    // value. The current value therefore stands in column 2 in both layouts.
    const int textSpan = compare ? 0 : 2;
    const bool showAll = testFlag(0x800);
    auto typeName = [](int art) {
        return art == 4 ? QStringLiteral("Einzel") : art == 2 ? QStringLiteral("Zusammen") : QStringLiteral("Grund");
    };
    auto married = [](TVezave* st) { return st && st->grunddaten().IstVerheiratet(); };

    QString page = prologue(QStringLiteral("Steuertacho"));
    int row = 0;
    bool hide = false;
    // A hairline and its separator take one row each, so the row number moves on by two.
    auto hairlinePair = [&] {
        page += hairline(row, columns);
        ++row;
        page += separator(row, columns);
        ++row;
    };
    const TachoEntryList entries = m_entries;
    for (const TachoEntry& e : entries) {
        switch (e.type) {
        case CompareHeader:
            if (compare) {
                page += label(QStringLiteral("label_comp_empty"), QStringLiteral("left"), row, 0, 0, QString());
                page += label(QStringLiteral("label_comp_original"), QStringLiteral("right"), row, 1, 0, kBold + QStringLiteral("Original") + kBoldOff);
                page += label(QStringLiteral("label_comp_aktuell"), QStringLiteral("right"), row, 2, 0,
                              kBold + QStringLiteral("$IF(isVELMOVersion();Änderung;Planspiel)") + kBoldOff);
                page += label(QStringLiteral("label_comp_diff"), QStringLiteral("right"), row, 3, 0, kBold + QStringLiteral("Differenz") + kBoldOff);
                ++row;
            }
            break;
        case AssessmentType:
            // One married computation is enough for this row; the cell of an unmarried one is
            // simply left out.
            if (married(current) || (compare && married(remembered))) {
                page += label(QStringLiteral("label_veranlagung_text"), QString(), row, 0, textSpan,
                              kBold + QStringLiteral("Veranlagungsart") + kBoldOff);
                if (compare && married(remembered))
                    page += label(QStringLiteral("label_veranlagung_original"), QStringLiteral("right"), row, 1, 0,
                                  kBold + typeName(veranlagungsart(remembered)) + kBoldOff);
                if (married(current))
                    page += label(QStringLiteral("label_veranlagung_aktuell"), QStringLiteral("right"), row, 2, 0,
                                  kBold + typeName(veranlagungsart(current)) + kBoldOff);
                ++row;
                hairlinePair();
            }
            break;
        case Result: {
            double total = 0, ohne = 0;
            resultFigures(current, total, ohne);
            const bool kirche = current && current->getKirchensteuerFlag() == 1;
            if (!compare) {
                // An empty case gets a row with blank word and value, so that it does not read as
                // a refund of 0.
                const bool empty = !current || current->grunddaten().IstLeer();
                auto resultRow = [&](double amount, const QString& suffix) {
                    // The word carries the sign and the amount is shown without it: -75.4 becomes
                    // "Nachzahlung" with 75.4, while 0 counts as "Erstattung".
                    const QString word = empty ? QString() : (amount >= 0 ? QStringLiteral("Erstattung") : QStringLiteral("Nachzahlung")) + suffix;
                    const QString value = empty ? QString() : amountText(std::fabs(amount), 2);
                    page += label(QStringLiteral("label_erg_text"), QString(), row, 0, 2, kBold + word + kBoldOff);
                    page += label(QStringLiteral("label_erg_aktuell"), QStringLiteral("right"), row, 2, 0, nowrap(kBold + value + kBoldOff));
                    ++row;
                };
                resultRow(total, QString());
                if (kirche)
                    resultRow(ohne, QStringLiteral(" ohne Kirchensteuer"));
            } else {
                double rTotal = 0, rOhne = 0;
                resultFigures(remembered, rTotal, rOhne);
                if (remembered->getKirchensteuerFlag() != 1)
                    rOhne = 0;
                const QString trend = tendency(current && remembered ? current->getErgebnis() - remembered->getErgebnis() : 0);
                // In the comparison the amounts keep their sign, because one fixed text names both
                // outcomes. From -200 to 150 the difference is 350. Both result rows share the
                // same trend image.
                auto resultRow = [&](double before, double now, const QString& text) {
                    page += label(QStringLiteral("label_erg_text"), QString(), row, 0, 0, kBold + text + kBoldOff);
                    page += label(QStringLiteral("label_erg_original"), QStringLiteral("right"), row, 1, 0, nowrap(kBold + amountText(before, 2) + kBoldOff));
                    page += label(QStringLiteral("label_erg_aktuell"), QStringLiteral("right"), row, 2, 0, nowrap(kBold + amountText(now, 2) + kBoldOff));
                    page += label(QStringLiteral("label_erg_diff"), QStringLiteral("right"), row, 3, 0, nowrap(kBold + amountText(now - before, 2) + kBoldOff));
                    page += label(QStringLiteral("label_erg_tendenz"), QStringLiteral("right"), row, 4, 0, trend);
                    ++row;
                };
                resultRow(rTotal, total, QStringLiteral("Erstattung / Nachzahlung (-)"));
                // The current computation alone decides whether the row without church tax
                // appears.
                if (kirche)
                    resultRow(rOhne, ohne, QStringLiteral("Erstattung / Nachzahlung (-) ohne Kirchensteuer"));
            }
            hairlinePair();
            break;
        }
        case BlockStart:
            hide = !conditionVisible(e.condition());
            // The variable condition runs only for a block that passed the first one, since it
            // overwrites hide and could bring a rejected block back. Showing everything comes last
            // so that it wins over both.
            if (!hide)
                applyVarCondition(e.varCondition(), current, remembered, hide);
            if (showAll)
                hide = false;
            break;
        case Headline:
            if (!hide) {
                page += label(QStringLiteral("label_headline%1_text").arg(row), QString(), row, 0, columns, kBold + e.text(TachoEntry::Text) + kBoldOff);
                ++row;
            }
            break;
        case BlockEnd:
            // Must come before the reset of hide, which would otherwise let a hidden block draw
            // its hairline.
            if (!hide && e.flag(TachoEntry::HairlineFlag))
                hairlinePair();
            hide = false;
            break;
        case Hairline:
            if (!hide)
                hairlinePair();
            break;
        case Sumline:
        case Line:
        // The three line types share one path; only a Sumline is set in bold.
        case Kontblock: {
            if (hide)
                break;
            bool show = e.flag(TachoEntry::ForceShow);
            const int decimals = e.flag(TachoEntry::ZweiNachkommastellen) ? 2 : 0;
            double now = lineAmount(current, e);
            // Tested before the sign is turned, and again for the remembered amount below. A line
            // with 0 now and 80 remembered is therefore shown, with a difference of -80.
            if (showAll || now != 0)
                show = true;
            if (e.flag(TachoEntry::ShowNegativ))
                now = -now;
            double before = 0;
            if (compare) {
                before = lineAmount(remembered, e);
                if (before != 0)
                    show = true;
                // Both amounts are negated, so difference and trend turn as well: a rise from 100
                // to 130 shows as -100 and -130, with -30 and the falling image.
                if (e.flag(TachoEntry::ShowNegativ))
                    before = -before;
            }
            if (!show)
                break;
            const QString pre = e.type == Sumline ? kBold : QString(), post = e.type == Sumline ? kBoldOff : QString();
            page += label(QStringLiteral("label_sumline%1_text").arg(row), QString(), row, 0, textSpan, pre + e.text(TachoEntry::Text) + post);
            if (compare)
                page += label(QStringLiteral("label_gemerktval%1_text").arg(row), QStringLiteral("right"), row, 1, 0,
                              nowrap(pre + amountText(before, decimals) + post));
            page += label(QStringLiteral("label_aktuellval%1_text").arg(row), QStringLiteral("right"), row, 2, 0, nowrap(pre + amountText(now, decimals) + post));
            if (compare) {
                // The difference asks for two decimals even where the amounts beside it have none.
                page += label(QStringLiteral("label_diffval%1_text").arg(row), QStringLiteral("right"), row, 3, 0, nowrap(pre + amountText(now - before, 2) + post));
                page += label(QStringLiteral("label_tendenz%1_text").arg(row), QStringLiteral("right"), row, 4, 0, tendency(now - before));
            }
            ++row;
            break;
        }
        }
    }
    return page + epilogue();
}

} // namespace QOR
