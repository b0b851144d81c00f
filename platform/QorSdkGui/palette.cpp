/*
 * Resolves colour and palette names to values through two layers: a fixed table of standard
 * colours and a table of overrides that is consulted first. Palettes hold colour names and not
 * values, so they are resolved through the same two layers when asked for. Changing the scheme
 * refills the overrides from the standard table and then tells Css. A counter rises with each
 * change of the overrides, so that callers can notice that something they derived from the colours
 * is out of date.
 */
#include "palette.h"
#include <QApplication>
#include "css.h"
#include <QHash>
#include <QWidget>

namespace QOR {

namespace {
// Built on first use and constant afterwards; overrides never touch it, which is why resetColors
// can bring these values back simply by clearing the other table.
const QHash<QString, QColor>& standardColours()
{
    static const QHash<QString, QColor> c{
        {QStringLiteral("COLOR_MAINMENU_BACKGROUND"), QColor(0x1f, 0x4e, 0x79)},
        {QStringLiteral("COLOR_NAVITREE_SELECTED"), QColor(0xd6, 0xe6, 0xf5)},
        {QStringLiteral("COLOR_NAVITREE_HOVER"), QColor(0xe3, 0xec, 0xf5)},
        {QStringLiteral("COLOR_NAVITREE_BACKGROUND"), QColor(0xf2, 0xf2, 0xf2)},
        {QStringLiteral("COLOR_NAVITREE_SEPERATOR"), QColor(0xd0, 0xd7, 0xde)},
        {QStringLiteral("COLOR_BOOKINGS_TREEVIEW_BACKGROUND"), QColor(0xf7, 0xf8, 0xfa)},
        {QStringLiteral("COLOR_BOOKINGS_TREEVIEW_HEADER_BACKGROUND"), QColor(0xe8, 0xee, 0xf5)},
        {QStringLiteral("COLOR_BOOKINGS_TREEVIEW_HEADER_FONTCOLOR"), QColor(0x1f, 0x4e, 0x79)},
        {QStringLiteral("COLOR_BOOKINGS_TREEVIEW_NODE_BACKGROUND_SELECTED"), QColor(0xd6, 0xe6, 0xf5)},
        {QStringLiteral("COLOR_BOOKINGS_TREEVIEW_NODE_BACKGROUND_HOVER"), QColor(0xe8, 0xef, 0xf7)},
        {QStringLiteral("COLOR_BOOKINGS_COUNT_BACKGROUND"), QColor(0xe1, 0xe4, 0xe8)},
        {QStringLiteral("COLOR_BOOKINGS_COUNT_BACKGROUND_SELECTED"), QColor(0xb8, 0xd0, 0xea)},
        {QStringLiteral("COLOR_DIALOG_HAIRLINE"), QColor(0xd0, 0xd7, 0xde)},
        {QStringLiteral("COLOR_BESCHEIDPRUEFUNG_INFOWIDGETSEPARATOR"), QColor(0xd0, 0xd7, 0xde)},
        {QStringLiteral("COLOR_BESCHEIDPRUEFUNG_SEPARATOR"), QColor(0xd0, 0xd7, 0xde)},
        {QStringLiteral("COLOR_CONTROL_BORDER"), QColor(0xa8, 0xb0, 0xb8)},
        {QStringLiteral("COLOR_TACHO_HAIRLINE"), QColor(0x33, 0x33, 0x33)},
        {QStringLiteral("COLOR_IMPORTANT_TEXT"), QColor(0xc0, 0x00, 0x00)},
        {QStringLiteral("COLOR_TEXT"), QColor(0x33, 0x33, 0x33)},
        {QStringLiteral("COLOR_BACKGROUND"), QColor(0xff, 0xff, 0xff)},
        {QStringLiteral("COLOR_TEXT_GRAY"), QColor(0x80, 0x80, 0x80)},
        {QStringLiteral("COLOR_TAXSLIDER_BACKGROUND"), QColor(0xff, 0xff, 0xff)},
        {QStringLiteral("COLOR_TAXSLIDER_GREEN"), QColor(0x8c, 0xc6, 0x3f)},
        {QStringLiteral("COLOR_TAXSLIDER_YELLOW"), QColor(0xf5, 0xc2, 0x42)},
        {QStringLiteral("COLOR_TAXSLIDER_RED"), QColor(0xe0, 0x5a, 0x4f)},
        {QStringLiteral("COLOR_RESULT_POSITIVE_BACKGROUND"), QColor(0x2e, 0x7d, 0x32)},
        {QStringLiteral("COLOR_RESULT_NEGATIVE_BACKGROUND"), QColor(0xc0, 0x00, 0x00)},
        {QStringLiteral("COLOR_TEXT_GREEN"), QColor(0x2e, 0x7d, 0x32)},
        {QStringLiteral("COLOR_TEXT_BLUE"), QColor(0x1f, 0x4e, 0x79)},
        {QStringLiteral("COLOR_TEXT_HIGHLIGHT"), QColor(0x00, 0x5a, 0x9c)},
        {QStringLiteral("COLOR_TEXT_ON_DARK"), QColor(0xff, 0xff, 0xff)},
        {QStringLiteral("COLOR_FOCUS"), QColor(0xe0, 0x7b, 0x00)},
        {QStringLiteral("COLOR_HEADER_BACKGROUND"), QColor(0xf2, 0xf2, 0xf2)},
        {QStringLiteral("COLOR_BOOKINGS_COMMON_BLUE"), QColor(0x1f, 0x6f, 0xb5)},
        {QStringLiteral("COLOR_BRAND"), QColor(0x00, 0x8c, 0x8c)},
        {QStringLiteral("COLOR_STARTCENTER_BUTTON_BACKGROUND"), QColor(0x1f, 0x4e, 0x79)},
        {QStringLiteral("COLOR_STARTCENTER_BUTTON_HOVER"), QColor(0x2b, 0x63, 0x96)},
        {QStringLiteral("COLOR_STARTCENTER_BUTTON_SELECTED"), QColor(0x00, 0x8c, 0x8c)},
        {QStringLiteral("COLOR_STARTCENTER_BUTTON_PRESSED"), QColor(0x00, 0x6a, 0x6a)},
        {QStringLiteral("COLOR_STARTCENTER_SEPARATOR"), QColor(0xd0, 0xd7, 0xde)},
        {QStringLiteral("COLOR_STARTCENTER_BAR"), QColor(0x17, 0x3b, 0x5c)},
        {QStringLiteral("COLOR_WIZZARD_BACKGROUND"), QColor(0x14, 0x33, 0x50)},
        {QStringLiteral("COLOR_HAIRLINE"), QColor(0xd0, 0xd7, 0xde)},
        {QStringLiteral("COLOR_HAIRLINE_ON_DARK"), QColor(0x6f, 0x8f, 0xad)},
        {QStringLiteral("COLOR_BUTTON_BACKGROUND"), QColor(0xf2, 0xf2, 0xf2)},
        {QStringLiteral("COLOR_BUTTON_HOVER"), QColor(0xe3, 0xec, 0xf5)},
        {QStringLiteral("COLOR_BUTTON_BORDER"), QColor(0xb8, 0xc4, 0xd0)},
    };
    return c;
}

// The one mutable colour table, shared by the whole program. Change it through setColor and
// resetColors, because they also advance the generation counter.
QHash<QString, QColor>& overrides()
{
    static QHash<QString, QColor> o;
    return o;
}

// Names of entries in the colour tables. Keeping names here lets a palette follow an override
// without being changed itself.
struct PaletteColours
{
    const char* window;
    const char* text;
};

const QHash<QString, PaletteColours>& palettes()
{
    static const QHash<QString, PaletteColours> p{
        {QStringLiteral("PALETTE_WIZZARD"), {"COLOR_WIZZARD_BACKGROUND", "COLOR_TEXT_ON_DARK"}},
        {QStringLiteral("PALETTE_STARTCENTER_BAR"), {"COLOR_STARTCENTER_BAR", "COLOR_TEXT_ON_DARK"}},
        {QStringLiteral("PALETTE_DLG_MANN"), {"COLOR_BACKGROUND", "COLOR_TEXT"}},
        {QStringLiteral("PALETTE_NAVITREE"), {"COLOR_HEADER_BACKGROUND", "COLOR_TEXT"}},
        {QStringLiteral("PALETTE_CENTRAL_VIEWER"), {"COLOR_BACKGROUND", "COLOR_TEXT"}},
        // Dark, as the light help button on it expects.
        {QStringLiteral("PALETTE_BUTTON_BAR"), {"COLOR_STARTCENTER_BAR", "COLOR_TEXT_ON_DARK"}},
    };
    return p;
}
} // namespace

// An override wins over the standard colour, and a name found in neither table gives black. A
// caller that must tell an unknown name from a real black asks hasColor.
QColor Palette::color(const QString& name)
{
    const auto o = overrides().constFind(name);
    if (o != overrides().constEnd())
        return *o;
    return standardColours().value(name, QColor(Qt::black));
}

bool Palette::hasColor(const QString& name) { return overrides().contains(name) || standardColours().contains(name); }
namespace {
// Compared for equality with a remembered value; the amount it grows by has no meaning, since one
// change of scheme advances it many times.
int paletteGeneration = 0;
}

// Accepts names outside the standard table too. Such a name is then known to color and hasColor,
// but colorNames does not list it. The counter moves even if the colour is the same as before.
void Palette::setColor(const QString& name, const QColor& colour)
{
    overrides().insert(name, colour);
    ++paletteGeneration;
}

void Palette::resetColors()
{
    overrides().clear();
    ++paletteGeneration;
}

int Palette::generation() { return paletteGeneration; }
bool Palette::hasPalette(const QString& name) { return palettes().contains(name); }

// The result is a snapshot: a widget that was given it keeps the old colours after setColor or
// rs_setStyle until it is given the palette again.
QPalette Palette::palette(const QString& name)
{
    QPalette pal = QApplication::palette();
    const auto it = palettes().constFind(name);
    if (it == palettes().constEnd())
        return pal;
    const QColor window = color(QLatin1String(it->window));
    const QColor text = color(QLatin1String(it->text));
    // Base and Button get the window colour as well, so that input fields and buttons blend into
    // the surface.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(g, QPalette::Window, window);
        pal.setColor(g, QPalette::Base, window);
        pal.setColor(g, QPalette::Button, window);
        pal.setColor(g, QPalette::WindowText, text);
        pal.setColor(g, QPalette::Text, text);
        pal.setColor(g, QPalette::ButtonText, text);
    }
    // Only the backgrounds are set for the disabled group; its text colours stay those of the
    // application palette, so disabled text can still look different from enabled text.
    pal.setColor(QPalette::Disabled, QPalette::Window, window);
    pal.setColor(QPalette::Disabled, QPalette::Base, window);
    return pal;
}

} // namespace QOR

// With autoFill false the flag is left as it is, so a widget that already fills its background
// goes on doing so.
void rs_setPalette(QWidget* widget, const QString& paletteName, bool autoFill)
{
    if (!widget)
        return;
    widget->setPalette(QOR::Palette::palette(paletteName));
    if (autoFill)
        widget->setAutoFillBackground(true);
}

// Sorted because the key order of a QHash is arbitrary and may differ between runs.
QStringList QOR::Palette::colorNames()
{
    QStringList names = standardColours().keys();
    names.sort();
    return names;
}

namespace {
int& currentStyle()
{
    static int s = 0;
    return s;
}
} // namespace

// Starts from the standard colours on each call, so choosing dark twice does not turn the colours
// back to light. The reset also drops overrides that were set individually through setColor; they
// have to be set again after a change of scheme.
void rs_setStyle(int scheme)
{
    currentStyle() = scheme == 1 ? 1 : 0;
    QOR::Palette::resetColors();
    if (currentStyle() == 1)
        for (const QString& name : QOR::Palette::colorNames()) {
            // Read before its own override goes in: resetColors left the standard colour.
            const QColor c = QOR::Palette::color(name).toHsl();
            // Hue, saturation and alpha stay and only lightness is mirrored: white goes from 255
            // to 0 and becomes black, and the text grey 0x33 goes from 51 to 204, which is 0xcc.
            // Greys have hue -1, which fromHsl accepts.
            QOR::Palette::setColor(name, QColor::fromHsl(c.hslHue(), c.hslSaturation(), 255 - c.lightness(), c.alpha()));
        }
    // Comes last, so that sheets taken anew see the complete set of colours and not a mixture of
    // both schemes.
    QOR::Css::interfaceModeChanged();
}

int rs_getStyle() { return currentStyle(); }
