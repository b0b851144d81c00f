#include "abstractbutton.h"
#include <QEvent>
#include <QPainter>

namespace QOR {

AbstractButton::AbstractButton(QWidget* parent) : QAbstractButton(parent)
{
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
}

void AbstractButton::forceMenuIndicator(bool on)
{
    m_menuIndicator = on;
    updateGeometry();
    update();
}

bool AbstractButton::event(QEvent* e)
{
    if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave)
        update();
    return QAbstractButton::event(e);
}

void AbstractButton::drawMenuIndicator(QPainter& p, const QRect& r, const QColor& c) const
{
    const QPoint m(r.right() - 6, r.center().y());
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(QPolygon(QVector<QPoint>{QPoint(m.x() - 4, m.y() - 2), QPoint(m.x() + 4, m.y() - 2), QPoint(m.x(), m.y() + 3)}));
    p.restore();
}

} // namespace QOR
