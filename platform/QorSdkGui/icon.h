#pragma once
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace QOR {

// Icons of the styled widget set by name ("ICON_NEU", "AVATAR", "pixmap:VIDEO_EST", "icon:PLAY").
// An image in the resources (":/icons/<name>.png" or ".svg") is used when there is one; otherwise
// a plain drawn glyph stands for the name.
class Icon : public QIcon
{
public:
    explicit Icon(const QString& name, int style = 0);
    static QPixmap pixmap(const QString& name, const QSize& size, int style = 0);
    // The name without its "pixmap:" or "icon:" kind.
    static QString bareName(const QString& name);
    // Lets rich texts load "pixmap:<name>" images from the resources (<img src="pixmap:OK_16">).
    static void registerPixmapScheme();
};

} // namespace QOR
