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
        {QStringLiteral("COLOR_TEXT_GRAY"), QColor(0x80, 0x80, 0x80)},
        {QStringLiteral("COLOR_TEXT_GREEN"), QColor(0x2e, 0x7d, 0x32)},
        {QStringLiteral("COLOR_TEXT_BLUE"), QColor(0x1f, 0x4e, 0x79)},
        {QStringLiteral("COLOR_TEXT_HIGHLIGHT"), QColor(0x00, 0x5a, 0x9c)},
        {QStringLiteral("COLOR_TEXT_ON_DARK"), QColor(0xff, 0xff, 0xff)},
        {QStringLiteral("COLOR_FOCUS"), QColor(0xe0, 0x7b, 0x00)},
        {QStringLiteral("COLOR_HEADER_BACKGROUND"), QColor(0xf2, 0xf2, 0xf2)},
        {QStringLiteral("COLOR_BOOKINGS_COMMON_BLUE"), QColor(0x1f, 0x6f, 0xb5)},
        {QStringLiteral("COLOR_BRAND"), QColor(0x00, 0x8c, 0x8c)},
    };
    return c;
}
} // namespace

QColor Palette::color(const QString& name) { return colours().value(name, QColor(Qt::black)); }
bool Palette::hasColor(const QString& name) { return colours().contains(name); }

} // namespace QOR
