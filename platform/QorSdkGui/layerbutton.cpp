/*
 * Paints two named images on top of each other, a background filling the widget and a smaller icon
 * in its middle, with a translucent white veil between them on hover or press. The setters only
 * store names and schedule a repaint; the pixmaps are requested in paintEvent.
 */
#include "layerbutton.h"
#include "icon.h"
#include "palette.h"
#include <QPainter>

namespace QOR {

LayerButton::LayerButton(const QString& backgroundImage, const QString& layerIcon, QWidget* parent, int stylingMethod)
    : AbstractButton(parent)
    , m_background(backgroundImage)
    , m_layer(layerIcon)
    , m_styling(stylingMethod)
{
    setFixedSize(sizeHint());
}

void LayerButton::setBackgroundImage(const QString& iconName)
{
    m_background = iconName;
    update();
}

void LayerButton::setLayerIcon(const QString& iconName, const QSize& size)
{
    m_layer = iconName;
    m_layerSize = size;
    update();
}

void LayerButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(rect(), Icon::pixmap(m_background, size()));
    if (underMouse() || isDown())
        p.fillRect(rect(), QColor(255, 255, 255, isDown() ? 60 : 30));
    if (!Icon::bareName(m_layer).isEmpty()) {
        const QRect r(QPoint(0, 0), m_layerSize);
        // With the 240x135 button and a 32x32 icon the centres are (119, 67) and (15, 15), so the
        // icon starts at (104, 52).
        p.drawPixmap(QRect(rect().center() - r.center(), m_layerSize), Icon::pixmap(m_layer, m_layerSize));
    }
}

} // namespace QOR
