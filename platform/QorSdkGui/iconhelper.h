#pragma once
#include <QString>

namespace QOR {

// Icon names of the navigation tree.
class IconHelper
{
public:
    // The tree icon of a node by its editing status and the person it shows (1 taxpayer,
    // 2 spouse, 3 both); the last two flags are the framework's and change nothing here.
    static QString getTreeIconName(int editingStatus, int kind, int owner, bool personIcon, bool small)
    {
        Q_UNUSED(editingStatus)
        Q_UNUSED(kind)
        Q_UNUSED(personIcon)
        Q_UNUSED(small)
        switch (owner) {
        case 1: return QStringLiteral("MANN");
        case 2: return QStringLiteral("FRAU");
        case 3: return QStringLiteral("MANNFRAU");
        default: return QString();
        }
    }
};

} // namespace QOR
