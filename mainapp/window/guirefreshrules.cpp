#include "mainapp/window/guirefreshrules.h"
#include <QSet>
#include <QStringList>

bool GuiRefreshRules::nameSkipsRecalculation(const QString& dialogName)
{
    static const QSet<QString> names = [] {
        const QStringList list{
            "MUSTERBRIEFE001", "MUSTERBRIEFE002", "MUSTERBRIEFE003", "MUSTERBRIEFE004", "Pl0060_ID", "ES0001_ID",
            "ALG0001_ID", "Bnr0100_ID", "Pl0090_ID", "Gs0001_ID", "Pl0070_ID", "Pl0003_ID", "Avmg0001_ID",
            "Pl0055_ID", "Pl0005_ID", "Pl0006_ID", "Pl0010_ID", "Pl0030_ID", "Pl0040_ID", "Pl0050a_ID",
            "Pl0001_ID", "Pl0001a_ID", "Pl0009_ID", "Pl0011_ID", "Pl0260_ID", "Pl0007_ID", "Pl0020_ID",
            "Pl0021_ID", "Pl0022_ID", "Pl0023_ID", "Pl0024_ID", "Pl0026_ID", "Pl0027_ID", "Pl0028_ID",
            "Pl0029_ID", "Pl0004_ID", "Ust1baa1_ID"};
        return QSet<QString>(list.begin(), list.end());
    }();
    return names.contains(dialogName);
}

bool GuiRefreshRules::idSkipsRecalculation(int id, int parentType)
{
    static const QSet<int> ids = [] {
        QSet<int> s{8082,  17400, 17402, 17410, 17412, 17414, 17425, 17427, 17429, 17480, 17485, 17490, 17495,
                    17501, 17505, 17510, 17520, 17532, 17549, 17572, 17700, 17955, 17960, 17965};
        for (int i = 17440; i <= 17444; ++i)
            s.insert(i);
        for (int i = 17446; i <= 17449; ++i)
            s.insert(i);
        for (int i = 22020; i <= 22023; ++i)
            s.insert(i);
        return s;
    }();
    if (ids.contains(id))
        return true;
    if (id == 7534)
        return parentType < 0 || (parentType & 0xFFFF) == 148;
    return false;
}

GuiRefreshRules::AfterClose GuiRefreshRules::afterClose(int id)
{
    switch (id) {
    case 0: case 1045: case 12000: case 12800: case 15000: case 20000: case 20100:
        return NaviViewerToolbar;
    case 1075:
        return ViewerToolbar;
    case 1097:
        return ToolbarOnly;
    case 1080: case 1082: case 1140: case 1160: case 7529: case 7534:
        return CleanUpNaviViewer;
    case 12640: case 12655: case 12735: case 12780:
        return EurGui;
    default:
        return Nothing;
    }
}
