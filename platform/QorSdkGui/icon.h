#pragma once
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace QOR {

// Icons of the styled widget set by name ("ICON_NEU", "AVATAR", "pixmap:VIDEO_EST", "icon:PLAY").
// An image of the resources (":/icons/<name>.png") comes first, then the drawing of the bundled
// Breeze theme that the icon table (":/icons/icons.txt") names; style 1 and the _HELL and _WHITE
// names draw it light, for dark backgrounds. A name missing from both is drawn as a lettered box
// and logged once.
class Icon : public QIcon
{
public:
    explicit Icon(const QString& name, int style = 0);
    static QPixmap pixmap(const QString& name, const QSize& size, int style = 0);
    // The name without its "pixmap:" or "icon:" kind.
    static QString bareName(const QString& name);
    // The theme icon the table gives the name ("document-save" for "ICON_SPEICHERN_16"), empty for a
    // blank entry; found tells whether the table has the name at all.
    static QString themeName(const QString& name, bool* found = nullptr);
    // The bundled drawing of a theme icon for the size (":/icons/breeze/16/document-save.svg"),
    // empty when none is bundled.
    static QString themeFile(const QString& themeName, const QSize& size);
    // Whether the name is drawn by a shipped image or a bundled theme drawing, not by the fallback.
    static bool isBundled(const QString& name);
    // Lets rich texts load "pixmap:<name>" images from the resources (<img src="pixmap:OK_16">).
    static void registerPixmapScheme();
};

} // namespace QOR
