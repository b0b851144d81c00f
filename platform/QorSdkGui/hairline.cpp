#include "hairline.h"
#include "palette.h"
#include <QPainter>

namespace QOR {

HairLine::HairLine(Qt::Orientation orientation, QWidget* parent) : QWidget(parent), m_orientation(orientation) { applyWeight(); }

void HairLine::setWeight(int weight)
{
    m_weight = qMax(1, weight);
    applyWeight();
}

void HairLine::setColor(const QString& colorName)
{
    m_colorName = colorName;
    update();
}

void HairLine::applyWeight()
{
    if (m_orientation == Qt::Horizontal) {
        setFixedHeight(m_weight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedWidth(m_weight);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
    update();
}

void HairLine::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Palette::color(m_colorName));
}

} // namespace QOR
