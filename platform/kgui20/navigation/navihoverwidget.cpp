#include "kgui20/navigation/navihoverwidget.h"
#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

NaviHoverWidget::NaviHoverWidget(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMouseTracking(true);
}

NaviHoverWidgetItemDelegateInterface* NaviHoverWidget::delegate() const
{
    return m_view ? dynamic_cast<NaviHoverWidgetItemDelegateInterface*>(m_view->itemDelegate()) : nullptr;
}

NaviHoverWidgetMouseInterface* NaviHoverWidget::mouseTarget() const
{
    return m_view ? qobject_cast<NaviHoverWidgetMouseInterface*>(m_view.data()) : nullptr;
}

void NaviHoverWidget::setItem(QAbstractItemView* view, const QModelIndex& index, const QPoint&)
{
    m_view = view;
    m_index = index;
    NaviHoverWidgetItemDelegateInterface* d = delegate();
    if (!view || !index.isValid() || !d || d->hoverFullWidth(index) <= 0) {
        hide();
        return;
    }
    const QRect row = view->visualRect(index);
    resize(qMax(row.width(), d->hoverFullWidth(index)), row.height());
    move(view->viewport()->mapToGlobal(QPoint(0, row.top())));
    d->hoverShown(index);
    show();
    update();
}

void NaviHoverWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (NaviHoverWidgetItemDelegateInterface* d = delegate())
        if (m_index.isValid())
            d->hoverPaint(&p, m_index, rect());
}

QMouseEvent NaviHoverWidget::mapped(QMouseEvent* e) const
{
    const QPoint local = m_view ? m_view->viewport()->mapFromGlobal(e->globalPos()) : e->pos();
    return QMouseEvent(e->type(), local, e->globalPos(), e->button(), e->buttons(), e->modifiers());
}

void NaviHoverWidget::mouseMoveEvent(QMouseEvent* e)
{
    if (auto* t = mouseTarget()) {
        QMouseEvent m = mapped(e);
        t->hoverMouseMoveEvent(&m);
    }
}

void NaviHoverWidget::mousePressEvent(QMouseEvent* e)
{
    if (auto* t = mouseTarget()) {
        QMouseEvent m = mapped(e);
        t->hoverMousePressEvent(&m);
    }
}

void NaviHoverWidget::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (auto* t = mouseTarget()) {
        QMouseEvent m = mapped(e);
        t->hoverMouseDoubleClickEvent(&m);
    }
}

void NaviHoverWidget::mouseReleaseEvent(QMouseEvent* e)
{
    if (auto* t = mouseTarget()) {
        QMouseEvent m = mapped(e);
        t->hoverMouseReleaseEvent(&m);
    }
}

void NaviHoverWidget::wheelEvent(QWheelEvent* e)
{
    // The wheel scrolls the view under the popup: the popup goes, or it would cover another row.
    hide();
    if (auto* t = mouseTarget())
        t->hoverWheelEvent(e);
}

void NaviHoverWidget::leaveEvent(QEvent* e)
{
    hide();
    QWidget::leaveEvent(e);
}
