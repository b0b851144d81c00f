/*
 * Serves dialog numbers and module names by index from one of two tables, the fixed one of the
 * program or a replacement. Both getters go through currentDlgIdTab, so a replacement changes
 * number and module together.
 */
#include "kcore20/resources/dlgidtab.h"

namespace {
// The dialogs of the program's resource module "xmlres": the pages of the takeover wizards.
const QVector<QPair<int, QString>>& programDlgIdTab()
{
    static const QVector<QPair<int, QString>> table{{31261, QStringLiteral("xmlres")}, {31262, QStringLiteral("xmlres")},
                                                    {31263, QStringLiteral("xmlres")}, {31266, QStringLiteral("xmlres")},
                                                    {31267, QStringLiteral("xmlres")}, {31268, QStringLiteral("xmlres")}};
    return table;
}

struct DlgIdTabState
{
    // Kept apart from the table, so that an empty replacement still hides the program's table.
    bool replaced = false;
    QVector<QPair<int, QString>> table;
};
DlgIdTabState& dlgIdTabState()
{
    static DlgIdTabState s;
    return s;
}

const QVector<QPair<int, QString>>& currentDlgIdTab()
{
    return dlgIdTabState().replaced ? dlgIdTabState().table : programDlgIdTab();
}
} // namespace

namespace QOR {
namespace global {
int getIdFromDlgIdTabByIndex(int index)
{
    const auto& t = currentDlgIdTab();
    // With the program's six entries, index 5 gives 31268, while 6 and -1 give 0.
    return index >= 0 && index < t.size() ? t.at(index).first : 0;
}

QString getStrFromDlgIdTabByIndex(int index)
{
    const auto& t = currentDlgIdTab();
    return index >= 0 && index < t.size() ? t.at(index).second : QString();
}

void setDlgIdTab(const QVector<QPair<int, QString>>& table)
{
    dlgIdTabState().replaced = true;
    dlgIdTabState().table = table;
}

// A fresh state clears the flag and drops the replacement in one step.
void resetDlgIdTab() { dlgIdTabState() = DlgIdTabState(); }
} // namespace global
} // namespace QOR
