#pragma once
#include <QMap>
#include <QString>
#include <QVector>

class TVezave;

// What one entry of a tax-gauge definition stands for.
enum TachoEntryType {
    CompareHeader = 0,
    AssessmentType = 1,
    Result = 2,
    BlockStart = 3,
    BlockEnd = 4,
    Headline = 5,
    Sumline = 6,
    Line = 7,
    Kontblock = 8,
    Hairline = 9,
};

// One entry of a tax-gauge definition: its type, texts and switches by key.
struct TachoEntry
{
    enum TextKey { Text = 0, VarCondition = 1, Variable = 2, Condition = 3, Kategorien = 4 };
    enum FlagKey {
        ForceShow = 0,
        ZweiNachkommastellen = 1,
        AddiereEinzelveranlagung = 2,
        HairlineFlag = 3,
        ShowNegativ = 4,
        IsGatteValue = 5,
        HabenPositiv = 6,
        ImGewinn = 7,
        ShowKategorieTitel = 8,
        PercentValue = 9,
        TableValue = 10,
    };

    TachoEntry() = default;
    TachoEntry(TachoEntryType t, const QMap<int, QString>& x, const QMap<int, bool>& f) : type(t), texts(x), flags(f) {}

    QString text(int key) const { return texts.value(key); }
    bool flag(int key) const { return flags.value(key, false); }
    QString condition() const { return text(Condition); }
    QString varCondition() const { return text(VarCondition); }

    TachoEntryType type = Line;
    QMap<int, QString> texts;
    QMap<int, bool> flags;
};

using TachoEntryList = QVector<TachoEntry>;

// Reads the named definition and appends its entries (faults go to the assertion log).
void TachoDataParser(TachoEntryList& entries, const QString& documentName);

namespace QOR {

// Base of the tax-gauge page generators: the entry list of a definition and the page
// document (page-description XML) built from it.
class TachoData
{
public:
    virtual ~TachoData();
    virtual QString toXML();
    const TachoEntryList& entries() const { return m_entries; }

    // Pieces of the page document shared by the pages.
    // A CDATA section; "]]>" inside the text is split so that it cannot end the section.
    static QString cdata(const QString& text);
    // A text taken from case data (names, text variables): shown literally, never expanded.
    static QString dataText(const QString& text);
    static QString prologue(const QString& title, int verticalSpacing = 10);
    static QString epilogue();
    static QString label(const QString& name, const QString& align, int row, int column, int columnspan, const QString& text);
    static QString hairline(int row, int columnCount);
    static QString separator(int row, int columnCount);
    static QString nowrap(const QString& text);
    // Amount text of the page (format flags 12).
    static QString amountText(double amount, int decimals);
    // Whether a block condition leaves its block visible.
    static bool conditionVisible(const QString& condition);
    static bool testFlag(unsigned long flag);

protected:
    TachoEntryList m_entries;
};

} // namespace QOR
