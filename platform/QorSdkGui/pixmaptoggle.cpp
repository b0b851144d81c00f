/*
 * Draws a check box as a rounded track with a white knob, left for off and right for on; state,
 * keyboard and signals remain those of QCheckBox.
 */
#include "pixmaptoggle.h"
#include "palette.h"
#include <QPainter>

namespace QOR {

PixmapToggle::PixmapToggle(QWidget* parent, int) : QCheckBox(parent)
{
    setObjectName(QStringLiteral("PixmapToggle"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

QSize PixmapToggle::sizeHint() const { return QSize(40, 22); }

void PixmapToggle::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 3, -1, -3);
    QColor on = Palette::color(QStringLiteral("COLOR_FOCUS"));
    QColor off = palette().color(QPalette::Mid);
    QColor fill = isChecked() ? on : off;
    if (!isEnabled())
        fill = fill.lighter(140);
    p.setPen(hasFocus() ? QPen(palette().color(QPalette::Highlight), 1.5) : Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // The knob keeps 2 pixels from the track's edge. At 40x22 the track runs from x 1 to 39 and is
    // 16 high, so the knob is 12 wide and starts at 3 when off, at 25 when on.
    const qreal d = track.height() - 4;
    const qreal x = isChecked() ? track.right() - 2 - d : track.left() + 2;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, track.top() + 2, d, d));
}

} // namespace QOR
