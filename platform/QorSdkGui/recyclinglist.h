#pragma once
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class QScrollBar;

// Supplies the widgets of a RecyclingList: one per visible position, reusing widgets that
// scrolled out of view.
class RecyclingListAdapter : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // recycled: a widget no longer shown (or null) to be refilled for position; parent: the list's
    // item area. Null shows nothing at that position.
    virtual QWidget* createOrRecycleWidget(int position, QWidget* recycled, QWidget* parent) = 0;
    virtual int itemCount() = 0;

signals:
    // The widget at one position (or every shown widget) changed its height: lay out again.
    void signalUpdateRecyclingListOne(int position);
    void signalUpdateRecyclingListAll();
};

// A vertical list that keeps widgets only for the visible positions.
class RecyclingList : public QWidget
{
    Q_OBJECT
public:
    explicit RecyclingList(QWidget* parent = nullptr);
    ~RecyclingList() override;

    void setAdapter(RecyclingListAdapter* adapter);
    RecyclingListAdapter* adapter() const { return m_adapter; }
    void setSpacing(int spacing);
    void setMarginTopBottom(int margin);
    QWidget* itemArea() const { return m_area; }
    QScrollBar* scrollBar() const { return m_scrollBar; }
    // The widget shown at a position, null when that position is not visible.
    QWidget* widgetAt(int position) const { return m_shown.value(position); }
    QList<int> visiblePositions() const;
    void scrollToPosition(int position);

public slots:
    // Drops every shown widget (for reuse) and every remembered height; starts at the top.
    void slotResetAll();
    virtual void slotUpdateAll_Caller();
    virtual void slotUpdateAll_Worker();
    void slotUpdateOne(int position);

protected:
    // Called with true and the item area while the adapter has no items, with false otherwise.
    virtual void showNullWidget(bool show, QWidget* area);
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void relayout(bool refill);
    int heightOf(int position) const;
    int offsetOf(int position) const;
    int contentHeight() const;
    void updateEstimate();

    QPointer<RecyclingListAdapter> m_adapter;
    QWidget* m_area;
    QScrollBar* m_scrollBar;
    int m_spacing = 0;
    int m_margin = 0;
    QHash<int, QWidget*> m_shown;
    QList<QWidget*> m_pool;
    QHash<int, int> m_heights;
    int m_estimate = 40;
    bool m_nullShown = false;
    bool m_layingOut = false;
};
