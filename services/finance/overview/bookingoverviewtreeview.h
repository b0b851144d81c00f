/*
 * Declares the category tree and the delegate that paints it, both of which also serve the popup
 * for cut names. The layout values live in the delegate, and the view's setters and getters pass
 * through to it. The delegate's answers about the popup rest on what the last tree pass recorded.
 */
#pragma once
#include "kgui20/navigation/navihoverwidget.h"
#include <QHash>
#include <QPointer>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTreeView>

namespace QOR {

// Paints the category nodes of the overview's navigation: icon, name and a badge with the count.
class BookingOverviewTreeViewDelegate : public QStyledItemDelegate, public NaviHoverWidgetItemDelegateInterface
{
    Q_OBJECT
public:
    explicit BookingOverviewTreeViewDelegate(QTreeView* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The fixed answers among these overrides say that a row has no background of its own, no
    // button, no editor and no extra widget in the popup. What varies by row is the width and the
    // painting.
    bool hoverHasOwnBackground(const QModelIndex&) const override { return false; }
    void hoverShown(const QModelIndex&) override {}
    // Gives 0 for a row whose name fitted when it was last painted.
    int hoverFullWidth(const QModelIndex& index) const override { return m_fullWidth.value(index, 0); }
    QRect hoverButtonRect(const QModelIndex&) const override { return QRect(); }
    bool hoverHasButton(const QModelIndex&) const override { return false; }
    void hoverPaint(QPainter* painter, const QModelIndex& index, const QRect& target) override;
    QWidget* hoverEditor(const QModelIndex&) const override { return nullptr; }
    QWidget* hoverExtraWidget(const QModelIndex&) const override { return nullptr; }

    bool isElided(const QModelIndex& index) const { return m_elidedOptions.contains(index); }
    // The layout setters do not ask for a repaint, so a new value shows when the rows are next
    // painted.
    void setItemSpacing(int s) { m_itemSpacing = s; }
    int itemSpacing() const { return m_itemSpacing; }
    void setItemMargins(int l, int t, int r, int b) { m_margins = {l, t, r, b}; }
    QMargins itemMargins() const { return m_margins; }
    void setLevelIndent(int i) { m_levelIndent = i; }
    int levelIndent() const { return m_levelIndent; }
    void setViewHovered(bool on) { m_viewHovered = on; }
    bool viewHovered() const { return m_viewHovered; }

private:
    // treePass is true for the row in the tree, which gets background, indent and the elision
    // record, and false for the popup.
    void paintItem(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index, bool treePass) const;

    int m_itemSpacing = 5;
    QMargins m_margins{10, 0, 10, 0};
    // BookingOverviewTreeView replaces this default with 31 in its constructor.
    int m_levelIndent = 30;
    bool m_viewHovered = false;
    // Mutable because paint() is const and yet has to record. Both hashes are filled and cleared
    // together, so they hold the same rows.
    mutable QHash<QModelIndex, int> m_fullWidth;
    mutable QHash<QModelIndex, QStyleOptionViewItem> m_elidedOptions;
};

// The category tree of the overview's navigation.
class BookingOverviewTreeView : public QTreeView, public NaviHoverWidgetMouseInterface
{
    Q_OBJECT
    Q_INTERFACES(NaviHoverWidgetMouseInterface)
public:
    explicit BookingOverviewTreeView(QWidget* parent = nullptr);
    ~BookingOverviewTreeView() override;

    void setItemMargins(int l, int t, int r, int b) { m_delegate->setItemMargins(l, t, r, b); }
    QMargins itemMargins() const { return m_delegate->itemMargins(); }
    void setLevelIndent(int i) { m_delegate->setLevelIndent(i); }
    int levelIndent() const { return m_delegate->levelIndent(); }
    void setItemSpacing(int s) { m_delegate->setItemSpacing(s); }
    int itemSpacing() const { return m_delegate->itemSpacing(); }
    BookingOverviewTreeViewDelegate* delegate() const { return m_delegate; }
    NaviHoverWidget* hoverWidget() const { return m_hover; }

    // Open the view's protected handlers to callers outside, so that input over the popup can act
    // on the tree. Events are handed on unchanged, so their positions must already be in viewport
    // coordinates.
    void hoverMouseMoveEvent(QMouseEvent* e) override { mouseMoveEvent(e); }
    void hoverMousePressEvent(QMouseEvent* e) override { mousePressEvent(e); }
    void hoverMouseDoubleClickEvent(QMouseEvent* e) override { mouseDoubleClickEvent(e); }
    void hoverMouseReleaseEvent(QMouseEvent* e) override { mouseReleaseEvent(e); }
    void hoverWheelEvent(QWheelEvent* e) override { wheelEvent(e); }

signals:
    // Sent from selectionChanged() on its own, while selectionUpdated is sent on request through
    // updateCurrentSelection().
    void newSelection(QModelIndex p_newselection);
    void selectionUpdated(QModelIndex p_currentSelection);

public slots:
    void onModelChanged();
    void updateCurrentSelection();

protected:
    void scrollContentsBy(int dx, int dy) override;
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void leaveEvent(QEvent* event) override;

private:
    void applyStyleSheet();

    BookingOverviewTreeViewDelegate* m_delegate;
    // Created at the first cut name the mouse meets, so it is null until then and must be checked
    // before use.
    QPointer<NaviHoverWidget> m_hover;
};

} // namespace QOR
