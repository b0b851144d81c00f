#include "palette.h"
#include <QHash>

namespace QOR {

namespace {
const QHash<QString, QColor>& colours()
{
    static const QHash<QString, QColor> c{
        {QStringLiteral("COLOR_MAINMENU_BACKGROUND"), QColor(0x1f, 0x4e, 0x79)},
        {QStringLiteral("COLOR_NAVITREE_SELECTED"), QColor(0xd6, 0xe6, 0xf5)},
        {QStringLiteral("COLOR_IMPORTANT_TEXT"), QColor(0xc0, 0x00, 0x00)},
        {QStringLiteral("COLOR_TEXT"), QColor(0x33, 0x33, 0x33)},
        {QStringLiteral("COLOR_BACKGROUND"), QColor(0xff, 0xff, 0xff)},
    };
    return c;
}
} // namespace

QColor Palette::color(const QString& name) { return colours().value(name, QColor(Qt::black)); }
bool Palette::hasColor(const QString& name) { return colours().contains(name); }

} // namespace QOR
