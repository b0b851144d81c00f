/*
 * Renders the VAT and trade-tax pages as page XML from a list of entries and the variables of one
 * data element in the active case. The constructors of both pages call reload, which fills the
 * entry list; toXML then walks it once with a running row number and a hide flag that a block
 * start sets and a block end clears. The two subclasses supply the definition name, the element
 * and the amounts of the result row. Without an element the page shrinks to a single message.
 */
#include "tachoustdata.h"
#include "tachogstdata.h"
#include "kbae20/ust_.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/tablistesum.h"
#include "kcore20/data/variable.h"
#include "kcore20/data/vezave.h"
#include "qorplatformapi512/rslog.h"
#include <cmath>

namespace {
const char* const kSource = "services/tacho/core/tachoustdata";
const QString kBold = QStringLiteral("$SEMIBOLD_ON()");
const QString kBoldOff = QStringLiteral("$SEMIBOLD_OFF()");

// Looks the element up without creating it: opening the gauge never changes the case.
DatenBase* lookUp(const QString& path)
{
    Vezave* fall = GetVezavePtrGlobal(ProjektIndex::activeIndex());
    return fall ? fall->GetDB(path, false, false, true) : nullptr;
}
} // namespace

namespace QOR {

void TachoElementData::reload()
{
    m_entries.clear();
    TachoDataParser(m_entries, m_document);
    // The result entry goes in after the definition's entries, so the result row closes the page;
    // the income-tax page puts it ahead of them.
    m_entries << TachoEntry(Result, {}, {});
}

QString TachoElementData::toXML()
{
    // With this flag set, the entry list is rebuilt on every call; otherwise the one from
    // construction stays in use.
    if (testFlag(0x400000))
        reload();
    DatenBase* e = element();
    if (!e) {
        return prologue(QStringLiteral("Steuertacho"))
               + label(QStringLiteral("label_fehler"), QString(), 0, 0, 0,
                       kBold + QStringLiteral("Sie haben noch keine Daten erfasst.") + kBoldOff)
               + epilogue();
    }
    const bool showAll = testFlag(0x800);
    const int columns = 3;
    QString page = prologue(QStringLiteral("Steuertacho"));
    int row = 0;
    bool hide = false;
    // Walks a const copy, so a change to m_entries during the loop cannot disturb it.
    const TachoEntryList entries = m_entries;
    for (const TachoEntry& entry : entries) {
        switch (entry.type) {
        case BlockStart:
            // The flag holds for all entries up to the next block end. Showing everything
            // overrides the block's condition.
            hide = !conditionVisible(entry.condition());
            if (showAll)
                hide = false;
            break;
        case Headline:
            if (!hide) {
                page += label(QStringLiteral("label_headline%1_text").arg(row), QString(), row, 0, columns, kBold + entry.text(TachoEntry::Text) + kBoldOff);
                ++row;
            }
            break;
        case BlockEnd:
            // The rule must be decided before hide is cleared below, or hidden blocks would leave
            // their hairlines behind.
            if (!hide && entry.flag(TachoEntry::HairlineFlag)) {
                page += hairline(row, columns);
                ++row;
                page += separator(row, columns);
                ++row;
            }
            hide = false;
            break;
        // The result row ignores hide. A positive chooser gives "Nachzahlung", zero or less
        // "Erstattung", so the sign runs opposite to the income-tax page.
        case Result: {
            page += hairline(row, columns);
            ++row;
            double chooser = 0, shown = 0;
            resultAmounts(e, chooser, shown);
            const QString word = chooser > 0.0 ? QStringLiteral("Nachzahlung") : QStringLiteral("Erstattung");
            page += label(QStringLiteral("label_erg_text"), QString(), row, 0, 2, kBold + word + kBoldOff);
            page += label(QStringLiteral("label_erg_aktuell"), QStringLiteral("right"), row, 2, 0, nowrap(kBold + amountText(shown, 2) + kBoldOff));
            ++row;
            break;
        }
        default: {
            if (hide)
                break;
            // A line appears if forced, or if its value is found and is not zero or empty. Showing
            // everything lifts only the second test: a variable that is not found still needs
            // ForceShow, and then has a blank value.
            bool shownLine = entry.flag(TachoEntry::ForceShow);
            const int decimals = entry.flag(TachoEntry::ZweiNachkommastellen) ? 2 : 0;
            const QString pre = entry.type == Sumline ? kBold : QString(), post = entry.type == Sumline ? kBoldOff : QString();
            QString valueText;
            QString name = entry.text(TachoEntry::Variable);
            int rowIndex = 0, columnIndex = 0;
            // A table value is named "name,row,column": "X,-1,2" means the third column of the sum
            // row of X.
            if (entry.flag(TachoEntry::TableValue)) {
                const QStringList parts = name.split(QLatin1Char(','));
                if (parts.size() == 3) {
                    name = parts[0];
                    rowIndex = parts[1].toInt();
                    columnIndex = parts[2].toInt();
                } else {
                    qor_logAssert(kSource, __LINE__, QStringLiteral("Ungültige Anzahl an Parametern!"));
                }
            }
            const Variable* v = name.isEmpty() ? nullptr : e->vars().find(name);
            bool haveValue = false;
            DatenTyp source;
            if (v) {
                // The value's own type decides here, not the entry flag, so a table named without
                // indices yields its cell 0,0. A row or column out of range leaves haveValue
                // false.
                if (v->value().typ() == DatenTyp::Tabelle) {
                    const TabListeSum* t = v->value().getTable();
                    QVector<DatenTyp> cells;
                    if (t && rowIndex == -1)
                        cells = t->getSumZeile();
                    else if (t && rowIndex >= 0 && rowIndex < t->getNumRows())
                        cells = t->zeile(rowIndex);
                    if (columnIndex >= 0 && columnIndex < cells.size()) {
                        source = cells[columnIndex];
                        haveValue = true;
                    }
                } else {
                    source = v->value();
                    haveValue = true;
                }
            }
            if (haveValue) {
                if (source.typ() == DatenTyp::Text) {
                    // Texts of the case are shown as they stand, never expanded.
                    valueText = dataText(source.toQString());
                    if (showAll || !source.toQString().isEmpty())
                        shownLine = true;
                } else {
                    double n = source.toDouble();
                    if (showAll || n != 0.0)
                        shownLine = true;
                    // The sign turns after the zero test and affects the display only. Percentages
                    // ignore the decimals setting.
                    if (entry.flag(TachoEntry::ShowNegativ))
                        n = -n;
                    valueText = entry.flag(TachoEntry::PercentValue) ? QStringLiteral("%1 %").arg(n, 0, 'g', -1) : amountText(n, decimals);
                }
            }
            if (shownLine) {
                page += label(QStringLiteral("label_sumline%1_text").arg(row), QString(), row, 0, 2, pre + entry.text(TachoEntry::Text) + post);
                page += label(QStringLiteral("label_aktuellval%1_text").arg(row), QStringLiteral("right"), row, 2, 0, nowrap(pre + valueText + post));
                ++row;
            }
            break;
        }
        }
    }
    return page + epilogue();
}

TachoUstData& TachoUstData::instance()
{
    static TachoUstData data;
    return data;
}

// reload needs only the document name, which the base constructor has already stored.
TachoUstData::TachoUstData() : TachoElementData(QStringLiteral("TACHOUSTDATA")) { reload(); }

DatenBase* TachoUstData::element() const
{
    DatenBase* e = lookUp(Ust_::modulePath());
    // An element of another name counts as absent, since resultAmounts wraps whatever comes back
    // in Ust_.
    return e && e->name() == QLatin1String("Ust0001_") ? e : nullptr;
}

void TachoUstData::resultAmounts(DatenBase* e, double& chooser, double& shown) const
{
    // One figure serves both purposes: -120.5 chooses "Erstattung" and is shown as 120.5.
    const double a = Ust_(e).getErgebnis().Get();
    chooser = a;
    shown = std::fabs(a);
}

TachoGstData& TachoGstData::instance()
{
    static TachoGstData data;
    return data;
}

TachoGstData::TachoGstData() : TachoElementData(QStringLiteral("TACHOGSTDATA")) { reload(); }

DatenBase* TachoGstData::element() const
{
    DatenBase* e = lookUp(Gst_::modulePath());
    return e && e->name() == QLatin1String("Gst0001_") ? e : nullptr;
}

// Word and amount come from two different figures here, and the shown one keeps whatever sign it
// has.
void TachoGstData::resultAmounts(DatenBase* e, double& chooser, double& shown) const
{
    const Gst_ g(e);
    chooser = g.getSaldo().Get();
    shown = g.getAnzeigeBetrag().Get();
}

} // namespace QOR
