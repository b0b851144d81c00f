#pragma once
#include <QBrush>
#include <QColor>
#include <QPalette>
#include <QString>
#include <QStringList>

class QWidget;

namespace QOR {

// Named colours ("COLOR_MAINMENU_BACKGROUND" ...) and named palettes ("PALETTE_WIZZARD" ...) of the
// styled widget set.
class Palette
{
public:
    static QColor color(const QString& name);
    static bool hasColor(const QString& name);
    static QColor namedColor(const QString& name) { return color(name); }
    static QBrush namedBrush(const QString& name) { return QBrush(color(name)); }
    // Replaces a colour for the run (an interface mode change); announce it with Css::interfaceModeChanged.
    static void setColor(const QString& name, const QColor& colour);
    static void resetColors();
    // Counts the changes of the colours, so that texts made from them can be kept until the next.
    static int generation();
    // The names of the standard colours.
    static QStringList colorNames();

    // A named palette on top of the application palette; an unknown name gives that palette.
    static QPalette palette(const QString& name);
    static bool hasPalette(const QString& name);
};

} // namespace QOR

// Gives the widget the named palette; with autoFill its background is painted from it.
void rs_setPalette(QWidget* widget, const QString& paletteName, bool autoFill);

// The colour scheme of the dialogs' skin: 0 the standard colours, 1 dark (every standard colour
// with its lightness turned over); other values count as 0. The styled widgets take their
// sheets anew (QOR::Css::interfaceModeChanged).
void rs_setStyle(int scheme);
int rs_getStyle();
