#pragma once
#include <QColor>
#include <QString>

namespace QOR {

// Named colours of the styled widget set ("COLOR_MAINMENU_BACKGROUND" ...).
class Palette
{
public:
    static QColor color(const QString& name);
    static bool hasColor(const QString& name);
};

} // namespace QOR
