#pragma once
#include <QModelIndex>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QAbstractItemView;
class QMouseEvent;
class QPainter;
class QWheelEvent;

// What a view hands the hover popup: the popup passes mouse input back to it.
class NaviHoverWidgetMouseInterface
{
public:
    virtual ~NaviHoverWidgetMouseInterface() = default;
    virtual void hoverMouseMoveEvent(QMouseEvent* event) = 0;
    virtual void hoverMousePressEvent(QMouseEvent* event) = 0;
    virtual void hoverMouseDoubleClickEvent(QMouseEvent* event) = 0;
    virtual void hoverMouseReleaseEvent(QMouseEvent* event) = 0;
    virtual void hoverWheelEvent(QWheelEvent* event) = 0;
};

// What the view's delegate answers the hover popup.
class NaviHoverWidgetItemDelegateInterface
{
public:
    virtual ~NaviHoverWidgetItemDelegateInterface() = default;
    virtual bool hoverHasOwnBackground(const QModelIndex& index) const = 0;
    virtual void hoverShown(const QModelIndex& index) = 0;
    // The width the node needs to show everything; 0 when it fits.
    virtual int hoverFullWidth(const QModelIndex& index) const = 0;
    virtual QRect hoverButtonRect(const QModelIndex& index) const = 0;
    virtual bool hoverHasButton(const QModelIndex& index) const = 0;
    virtual void hoverPaint(QPainter* painter, const QModelIndex& index, const QRect& target) = 0;
    virtual QWidget* hoverEditor(const QModelIndex& index) const = 0;
    virtual QWidget* hoverExtraWidget(const QModelIndex& index) const = 0;
};

Q_DECLARE_INTERFACE(NaviHoverWidgetMouseInterface, "NaviHoverWidgetMouseInterface")

// A borderless popup over a node of a navigation view whose text is shortened: it shows the
// node at its full width and hands mouse input to the view.
class NaviHoverWidget : public QWidget
{
    Q_OBJECT
public:
    explicit NaviHoverWidget(QWidget* parent = nullptr);

    // Shows the node of index over the view, at the view row's left edge; globalPos is the
    // mouse position.
    void setItem(QAbstractItemView* view, const QModelIndex& index, const QPoint& globalPos);
    QModelIndex item() const { return m_index; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    NaviHoverWidgetMouseInterface* mouseTarget() const;
    NaviHoverWidgetItemDelegateInterface* delegate() const;
    QMouseEvent mapped(QMouseEvent* event) const;

    QPointer<QAbstractItemView> m_view;
    QPersistentModelIndex m_index;
};
