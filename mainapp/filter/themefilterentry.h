#pragma once
#include "kcore20/casefile/projektindex.h"
#include <QList>
#include <QString>
#include <QStringList>

// One navigation theme as the theme filter shows it: its bit of the case's main-filter word,
// its group, the navigation node that stands for it and its state in the case.
class ThemeFilterEntry
{
public:
    // The bits of the themes (the names the parser functions know as well).
    enum : unsigned int {
        MAINFILTER_EA = 0x1, MAINFILTER_AB7 = 0x2, MAINFILTER_SA12 = 0x4, MAINFILTER_KAP = 0x8, MAINFILTER_SA19 = 0x10,
        MAINFILTER_FB_FB = 0x20, MAINFILTER_FB_GE = 0x40, MAINFILTER_FB_LF = 0x80, MAINFILTER_IMM = 0x100,
        MAINFILTER_SA4 = 0x200, MAINFILTER_SA7 = 0x400, MAINFILTER_RE = 0x800, MAINFILTER_AB23 = 0x1000,
        MAINFILTER_KI = 0x2000, MAINFILTER_AB25 = 0x4000, MAINFILTER_SA17 = 0x8000, MAINFILTER_SA18 = 0x10000,
        MAINFILTER_UNT1 = 0x40000, MAINFILTER_PO1 = 0x80000, MAINFILTER_WBZ1 = 0x100000, MAINFILTER_LE1 = 0x200000,
        MAINFILTER_AUS0 = 0x400000, MAINFILTER_SPE0 = 0x800000, MAINFILTER_EA8 = 0x1000000,
    };
    // Bits every computed word carries.
    static constexpr unsigned int AlwaysSet = 0xFE000000u;
    // The group of the kinds of income.
    static constexpr int IncomeGroup = 7;

    ThemeFilterEntry() = default;
    // Binds the theme to its navigation node and reads its state in the case.
    ThemeFilterEntry(unsigned int bit, int group, const QString& name, const ProjektIndex& index);

    unsigned int bit() const { return m_bit; }
    int group() const { return m_group; }
    QString name() const { return m_name; }
    QString title() const { return m_title; }
    QString tooltip() const { return m_tooltip; }
    bool hasData() const { return m_hasData; }
    bool openInTopDialog() const { return m_openInTopDialog; }
    // Input or an open dialog: the theme cannot be switched off.
    bool isLocked() const { return m_hasData || m_openInTopDialog; }
    QStringList dataPaths() const { return m_dataPaths; }
    bool shown() const { return m_shown; }
    void setShown(bool shown) { m_shown = shown; }
    bool isValid() const;

private:
    void readDataState(const ProjektIndex& index);

    unsigned int m_bit = 0;
    int m_group = 0;
    QString m_name;
    QString m_title;
    QString m_tooltip;
    bool m_hasData = false;
    bool m_openInTopDialog = false;
    QStringList m_dataPaths;
    bool m_shown = false;
};

typedef QList<ThemeFilterEntry> ThemeFilterEntries;

// The valid theme entries of the case, in the fixed order of the theme table.
ThemeFilterEntries buildThemeFilterEntries(const ProjektIndex& index);
// The main-filter word the entries stand for.
unsigned int themeFilterMask(const ThemeFilterEntries& entries);
// Stores that word in the case (with a protocol entry when it changed); always true.
bool applyThemeFilter(const ProjektIndex& index, const ThemeFilterEntries& entries);
// Writes the protocol entry of that word; the case's filter stays as it is.
void logThemeFilter(const ProjektIndex& index, const ThemeFilterEntries& entries);
// How many themes of the case are hidden.
int countThemefilterEntries(const ProjektIndex& index);
// Title of a theme group ("" for a number of no group).
QString themeGroupTitle(int group);
