/*
 * Links the themes of the navigation with the bits of the case's main-filter word. A fixed table
 * gives each theme its bit, node name and group; buildThemeFilterEntries turns the rows into
 * entries, and an entry looks up its navigation node, its title and whether the case holds data
 * for it. In the other direction themeFilterMask folds entries back into a word, which is stored
 * by applyThemeFilter or merely logged by logThemeFilter. The hidden themes are also offered as
 * findings, through a source registered at program start.
 */
#include "themefilterentry.h"
#include "kcore20/program/project.h"
#include "kgui20/dialogs/qorplausilistendialog.h"
#include "kcore20/data/protokoll_.h"
#include "kcore20/parser/replacedefbase.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/parser/rsparser.h"
#include "kcore20/data/vezave.h"
#include "kgui20/navigation/rsnavibasenode.h"
#include "kgui20/navigation/rsnaviview.h"
#include "kgui20/help/rstooltips.h"
#include "kgui20/dataview/verwaltung.h"
#include "kgui20/dataview/zwindialog.h"
#include "qorplatformapi512/rslog.h"
#include "qorservices512/navipath.h"

namespace {

// The sister edition whose navigation leaves some themes out on purpose.
const char* const QuietEdition = "VQ_*";
// A constant, not taken from the case: every protocol entry of the theme filter carries this
// number.
const int ThemeYear = 2020;

// A node counts if it has no condition or its condition evaluates to 0, and if its type is not 10.
// Note the direction: any result other than 0 rules the node out.
bool isEligible(const rsNaviBaseNode& node)
{
    const QString condition = node.getModusCondition();
    return (condition.isEmpty() || rs_execute(condition) == 0) && node.getType() != 10;
}

// The root's children and their children, nothing deeper.
rsNaviBaseNode findBaseNode(const QString& name, const rsNaviBaseNode& start)
{
    if (start.isNull())
        return rsNaviBaseNode();
    // All direct children are checked before the search goes deeper, so a match on the upper level
    // wins over one of the same name below.
    for (rsNaviBaseNode c = start.getFirstChild(); c.isNotNull(); c = start.getNextChild(c))
        if (c.getName() == name && isEligible(c))
            return c;
    // Ends the recursion: a node of level 1 still has its own children searched above, but not
    // their children.
    if (start.getLevel() >= 1)
        return rsNaviBaseNode();
    for (rsNaviBaseNode c = start.getFirstChild(); c.isNotNull(); c = start.getNextChild(c)) {
        // A node that is not eligible hides everything below it, even nodes that would be eligible
        // themselves.
        if (!isEligible(c))
            continue;
        const rsNaviBaseNode hit = findBaseNode(name, c);
        if (hit.isNotNull())
            return hit;
    }
    return rsNaviBaseNode();
}

void writeProtocol(const ProjektIndex& index, unsigned int word)
{
    // A case without a protocol gets no entry. The word is written in decimal, so 0xFE000009
    // appears as 4261412873.
    if (Protokoll_* p = index.GetProtokoll())
        p->Add(Protokoll_::ThemeFilterAction, ThemeYear, QString::number(word));
}

struct ThemeRow
{
    unsigned int bit;
    const char* name;
    int group;        // in the order modes "rv" and "wm"
    int otherGroup;   // in every other order mode
    int when;         // 0 always, 1 only in "rv"/"wm", 2 only outside them
};

// The order of the rows is the order on screen, and the dialog opens a new box at each change of
// group, so rows of one group must stay together in both group columns. AB0007 and AB0025 appear
// twice because their position depends on the order mode; the last column lets only one of the two
// rows through. SA0012, for example, is in group 2 under "rv" and in group 4 under "kq".
const ThemeRow themeRows[] = {
    {ThemeFilterEntry::MAINFILTER_EA, "EA", 7, 7, 0},         {ThemeFilterEntry::MAINFILTER_KAP, "KV", 7, 7, 0},
    {ThemeFilterEntry::MAINFILTER_IMM, "VV", 7, 7, 0},        {ThemeFilterEntry::MAINFILTER_RE, "RE", 7, 7, 0},
    {ThemeFilterEntry::MAINFILTER_FB_FB, "FB0001", 7, 7, 0},  {ThemeFilterEntry::MAINFILTER_FB_GE, "GE0001", 7, 7, 0},
    {ThemeFilterEntry::MAINFILTER_FB_LF, "LF0001", 7, 7, 0},  {ThemeFilterEntry::MAINFILTER_EA8, "EA0008", 7, 7, 0},
    {ThemeFilterEntry::MAINFILTER_UNT1, "UNT0001", 7, 7, 0},  {ThemeFilterEntry::MAINFILTER_PO1, "PO0001", 7, 7, 0},
    {ThemeFilterEntry::MAINFILTER_WBZ1, "WBZ0001", 7, 7, 0},  {ThemeFilterEntry::MAINFILTER_LE1, "LE0001", 7, 7, 0},
    {ThemeFilterEntry::MAINFILTER_AUS0, "AUS0000", 7, 7, 0},  {ThemeFilterEntry::MAINFILTER_SPE0, "SPE0000", 7, 7, 0},
    {ThemeFilterEntry::MAINFILTER_KI, "KI0000", 1, 1, 0},     {ThemeFilterEntry::MAINFILTER_AB7, "AB0007", 2, 2, 1},
    {ThemeFilterEntry::MAINFILTER_AB25, "AB0025", 2, 2, 1},   {ThemeFilterEntry::MAINFILTER_SA12, "SA0012", 2, 4, 0},
    {ThemeFilterEntry::MAINFILTER_SA19, "SA0019", 2, 4, 0},   {ThemeFilterEntry::MAINFILTER_SA4, "SA0004", 2, 4, 0},
    {ThemeFilterEntry::MAINFILTER_SA7, "SA0007", 2, 4, 0},    {ThemeFilterEntry::MAINFILTER_AB23, "AB0023", 2, 5, 0},
    {ThemeFilterEntry::MAINFILTER_AB7, "AB0007", 3, 3, 2},    {ThemeFilterEntry::MAINFILTER_AB25, "AB0025", 3, 3, 2},
    {ThemeFilterEntry::MAINFILTER_SA17, "SA0017", 6, 6, 0},   {ThemeFilterEntry::MAINFILTER_SA18, "SA0018", 6, 6, 0},
};

} // namespace

ThemeFilterEntry::ThemeFilterEntry(unsigned int bit, int group, const QString& name, const ProjektIndex& index)
    : m_bit(bit), m_group(group), m_name(name)
{
    const rsNaviBaseNode node = findBaseNode(name, rsNaviBaseNode::getTree());
    if (node.isNull()) {
        if (!rsOptionsGlobal::isProg(QLatin1String(QuietEdition)))
            qor_logAssert("mainapp/filter/themefilterentry", 38, QStringLiteral("l_baseNode"));
        // The title stays empty, which makes the entry invalid, and buildThemeFilterEntries drops
        // it.
        return;
    }
    m_title = rs_replaceMacroText(node.getThemeFilterTitle(rsNaviView::getOrderMode()));
    m_tooltip = rs_replaceMacroText(rsTooltips::getInstance()->getTooltip(QStringLiteral("themefilter"), QString::number(bit), QString()));
    // Has to run before m_shown is set, because isLocked depends on the two flags it fills.
    readDataState(index);
    const Vezave* v = GetVezavePtrGlobal(index);
    // A locked theme is shown even if its bit is clear in the stored word. Without a Vezave for
    // the case, no theme is shown.
    m_shown = isLocked() || (v && (v->getMainFilter() & bit) != 0);
}

void ThemeFilterEntry::readDataState(const ProjektIndex& index)
{
    m_dataPaths.clear();
    const Vezave* v = GetVezavePtrGlobal(index);
    if (!v)
        return;
    m_hasData = v->isFilterFilled(m_bit, false);
    // Read before the early return, so that themes with data have their paths too.
    m_dataPaths = v->getDBPathesOfFilter(m_bit);
    if (m_hasData)
        return;
    // The open dialog matters only for a theme without data, as data alone locks it already. Hence
    // hasData and openInTopDialog are never both true for one entry.
    const zWinDialog* top = GetFensterStack(1)->GetTop();
    const DatenBase* edited = top ? top->GetEditDatenPtr() : nullptr;
    if (!edited)
        return;
    const QorServices::NaviPath open(edited->path());
    // The theme is locked if the record being edited lies at or below one of its paths.
    for (const QString& path : m_dataPaths)
        if (open.startsWith(QorServices::NaviPath(path))) {
            m_openInTopDialog = true;
            return;
        }
}

// The title is set only when the navigation node was found, so a valid entry has a node.
bool ThemeFilterEntry::isValid() const { return m_bit != 0 && m_group != 0 && !m_name.isEmpty() && !m_title.isEmpty(); }

ThemeFilterEntries buildThemeFilterEntries(const ProjektIndex& index)
{
    const QString orderMode = rsNaviView::getOrderMode();
    const bool allExpensesTogether = orderMode == QLatin1String("rv") || orderMode == QLatin1String("wm");
    ThemeFilterEntries out;
    // The themes are pages of the income-tax returns' navigation; other modes have none of them.
    if (!QOR::Project::isModiActive(0x10035ul))
        return out;
    for (const ThemeRow& row : themeRows) {
        // Under "rv" and "wm" this skips the rows marked 2, in the other order modes those marked
        // 1, so no bit comes up twice.
        if ((row.when == 1 && !allExpensesTogether) || (row.when == 2 && allExpensesTogether))
            continue;
        const ThemeFilterEntry entry(row.bit, allExpensesTogether ? row.group : row.otherGroup, QLatin1String(row.name), index);
        if (entry.isValid())
            out.append(entry);
    }
    return out;
}

unsigned int themeFilterMask(const ThemeFilterEntries& entries)
{
    unsigned int word = 0;
    // The word is built from nothing, not from the stored one: a theme that is missing from the
    // entries ends up with its bit clear. EA and KV alone give 0x1 | 0x8, and with AlwaysSet
    // 0xFE000009.
    for (const ThemeFilterEntry& e : entries)
        if (e.isValid() && (e.isLocked() || e.shown()))
            word |= e.bit();
    return word | ThemeFilterEntry::AlwaysSet;
}

bool applyThemeFilter(const ProjektIndex& index, const ThemeFilterEntries& entries)
{
    Vezave* v = GetVezavePtrGlobal(index);
    if (!v)
        return true;
    const unsigned int word = themeFilterMask(entries);
    // An unchanged choice neither marks the case for saving nor writes a protocol entry. The
    // AlwaysSet bits take part in the comparison, so a stored 0x9 differs from a computed
    // 0xFE000009 and is replaced.
    if (word != v->getMainFilter()) {
        v->setMainFilter(word);
        v->SetSichernNoetig();
        writeProtocol(index, word);
    }
    return true;
}

void logThemeFilter(const ProjektIndex& index, const ThemeFilterEntries& entries)
{
    writeProtocol(index, themeFilterMask(entries));
}

namespace {
// The overview of unmarked themes (1210) lists the themes the theme filter hides.
const bool themeFilterFindingsRegistered = [] {
    // Runs during static initialization, so no other code has to call it. The inner function runs
    // later, for the case it is given, and builds the entries afresh each time.
    qorPlausiPruefung::addQuelle(qorPlausiEintrag::NichtMarkiertesThema, [](const ProjektIndex& index) {
        QList<qorPlausiEintrag> out;
        // Locked themes count as shown and are therefore not reported. value(0) yields an empty
        // path if the theme has none.
        for (const ThemeFilterEntry& e : buildThemeFilterEntries(index))
            if (!e.shown())
                out.append({qorPlausiEintrag::NichtMarkiertesThema,
                            QStringLiteral("Das Thema \"%1\" ist im Themenfilter nicht ausgewählt.").arg(e.title()), e.dataPaths().value(0)});
        return out;
    });
    return true;
}();
} // namespace

int countThemefilterEntries(const ProjektIndex& index)
{
    int hidden = 0;
    // Counts by the stored filter word, not by the switches of an open dialog. The result is 0
    // when the income-tax modes are not active, as there are no entries then.
    for (const ThemeFilterEntry& e : buildThemeFilterEntries(index))
        if (!e.shown())
            ++hidden;
    return hidden;
}

QString themeGroupTitle(int group)
{
    // The numbers are those of the two group columns in themeRows. Groups 3, 4 and 5 occur only
    // outside "rv" and "wm", where group 2 takes in their themes.
    switch (group) {
    case 1: return QStringLiteral("Persönliche Angaben");
    case 2: return QStringLiteral("Allgemeine Ausgaben");
    case 3: return QStringLiteral("Pflege und Heimunterbringung");
    case 4: return QStringLiteral("Sonderausgaben");
    case 5: return QStringLiteral("Außergewöhnliche Belastungen");
    case 6: return QStringLiteral("Sonstige Angaben");
    case 7: return QStringLiteral("Einkünfte");
    default: return QString();
    }
}
