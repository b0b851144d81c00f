/*
 * Shows a long vertical list with widgets for little more than the visible rows. The adapter
 * supplies the row count and fills widgets; rows that leave the view go to a pool and are offered
 * to it again. Scrolling, resizing and adapter signals all end in relayout, which places the rows,
 * records their measured heights and derives the scroll range from them. Heights of rows not yet
 * measured are estimated, so the range can shift while scrolling.
 */
#include "recyclinglist.h"
#include <QLayout>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace {
constexpr int kDefaultHeight = 40;
}

RecyclingList::RecyclingList(QWidget* parent)
    : QWidget(parent), m_area(new QWidget(this)), m_scrollBar(new QScrollBar(Qt::Vertical, this))
{
    m_scrollBar->setRange(0, 0);
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this] { relayout(false); });
}

RecyclingList::~RecyclingList() = default;

void RecyclingList::setAdapter(RecyclingListAdapter* adapter)
{
    if (m_adapter)
        disconnect(m_adapter, nullptr, this, nullptr);
    m_adapter = adapter;
    if (adapter) {
        connect(adapter, &RecyclingListAdapter::signalUpdateRecyclingListOne, this, &RecyclingList::slotUpdateOne);
        connect(adapter, &RecyclingListAdapter::signalUpdateRecyclingListAll, this, &RecyclingList::slotUpdateAll_Caller);
    }
    // Widgets filled by the former adapter go to the pool and are offered to the new one, which
    // must be able to refuse them.
    slotResetAll();
}

void RecyclingList::setSpacing(int spacing)
{
    m_spacing = spacing;
    relayout(false);
}

void RecyclingList::setMarginTopBottom(int margin)
{
    m_margin = margin;
    relayout(false);
}

QList<int> RecyclingList::visiblePositions() const
{
    QList<int> out = m_shown.keys();
    std::sort(out.begin(), out.end());
    return out;
}

void RecyclingList::slotResetAll()
{
    for (QWidget* w : qAsConst(m_shown)) {
        w->hide();
        m_pool << w;
    }
    m_shown.clear();
    m_heights.clear();
    m_scrollBar->setValue(0);
    // Needed even after setValue, which emits nothing when the bar already stands at 0.
    relayout(false);
}

void RecyclingList::slotUpdateAll_Caller() { slotUpdateAll_Worker(); }

void RecyclingList::slotUpdateAll_Worker() { relayout(true); }

void RecyclingList::slotUpdateOne(int position)
{
    // A row out of view counts with the estimate again until it is next shown and measured.
    m_heights.remove(position);
    relayout(false);
}

// Offsets of positions not measured yet are estimates; each pass measures what it shows.
void RecyclingList::scrollToPosition(int position)
{
    for (int pass = 0; pass < 4 && !m_shown.contains(position); ++pass) {
        const int target = offsetOf(position);
        // Widened for the moment, since a range built on older estimates would clamp the target;
        // relayout then sets the range that fits the content.
        if (target > m_scrollBar->maximum())
            m_scrollBar->setRange(0, target);
        m_scrollBar->setValue(target);
        relayout(false);
    }
}

void RecyclingList::showNullWidget(bool, QWidget*) {}

void RecyclingList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout(false);
}

void RecyclingList::wheelEvent(QWheelEvent* event)
{
    // A usual wheel notch is 120 units and so moves 60 pixels; turning up is positive and lowers
    // the value.
    m_scrollBar->setValue(m_scrollBar->value() - event->angleDelta().y() / 2);
    event->accept();
}

// Positions not measured yet count with the mean of the measured ones.
int RecyclingList::heightOf(int position) const
{
    return m_heights.value(position, m_estimate);
}

void RecyclingList::updateEstimate()
{
    if (m_heights.isEmpty()) {
        m_estimate = kDefaultHeight;
        return;
    }
    qint64 sum = 0;
    for (int h : qAsConst(m_heights))
        sum += h;
    // Integer mean: heights 30, 50 and 41 give 40.
    m_estimate = int(sum / m_heights.size());
}

// Adds up all rows before the position, so the cost grows with it. With margin 8, spacing 4 and
// rows of 40, position 2 starts at 96.
int RecyclingList::offsetOf(int position) const
{
    int y = m_margin;
    for (int p = 0; p < position; ++p)
        y += heightOf(p) + m_spacing;
    return y;
}

int RecyclingList::contentHeight() const
{
    const int n = m_adapter ? m_adapter->itemCount() : 0;
    // offsetOf(n) includes a spacing after the last row, which is replaced by the bottom margin:
    // two rows in that example give 96 - 4 + 8 = 100.
    return n == 0 ? 0 : offsetOf(n) - m_spacing + m_margin;
}

// Runs in a fixed order: free the widgets no longer needed, place and measure the visible rows,
// then update the estimate and the scroll bar. With refill, visible rows are also passed to the
// adapter again; without it, a row that is already shown keeps its widget and content.
void RecyclingList::relayout(bool refill)
{
    // Changing the scroll bar below can emit valueChanged, which calls back into this method while
    // m_shown is being rebuilt.
    if (m_layingOut)
        return;
    m_layingOut = true;
    const int barWidth = m_scrollBar->sizeHint().width();
    m_scrollBar->setGeometry(width() - barWidth, 0, barWidth, height());
    m_area->setGeometry(0, 0, width() - barWidth, height());

    const int count = m_adapter ? m_adapter->itemCount() : 0;
    const bool empty = count == 0;
    // Reported on each pass while the list is empty, but only once when it fills again.
    if (empty != m_nullShown || empty) {
        m_nullShown = empty;
        showNullWidget(empty, m_area);
    }
    // Positions the list no longer has give their widgets back.
    for (auto it = m_shown.begin(); it != m_shown.end();) {
        if (it.key() >= count) {
            it.value()->hide();
            m_pool << it.value();
            it = m_shown.erase(it);
        } else {
            ++it;
        }
    }
    const int top = m_scrollBar->value();
    const int bottom = top + m_area->height();
    // Widgets that will not be shown any more are free for reuse before new ones are asked for.
    int first = 0, last = -1;
    {
        int y0 = m_margin;
        for (int p = 0; p < count && y0 < bottom; ++p) {
            const int h = heightOf(p);
            // With rows of 40, no spacing or margin, and a view from 100 to 200, first becomes 2
            // and last 4.
            if (y0 + h < top)
                first = p + 1;
            last = p;
            y0 += h + m_spacing;
        }
    }
    for (auto it = m_shown.begin(); it != m_shown.end();) {
        // Two rows past the end keep their widgets, because rows may measure smaller than assumed
        // and let these into view.
        if (it.key() < first || it.key() > last + 2) {
            it.value()->hide();
            m_pool << it.value();
            it = m_shown.erase(it);
        } else {
            ++it;
        }
    }
    QHash<int, QWidget*> keep;
    int y = m_margin;
    for (int p = 0; p < count && y < bottom; ++p) {
        const int h = heightOf(p);
        if (y + h >= top) {
            // Taken out of m_shown, so what remains there after the loop was not placed and can go
            // to the pool.
            QWidget* w = m_shown.take(p);
            if (!w || refill) {
                QWidget* recycled = w ? w : (m_pool.isEmpty() ? nullptr : m_pool.takeFirst());
                QWidget* made = m_adapter->createOrRecycleWidget(p, recycled, m_area);
                // The adapter may answer with another widget than the one offered; the offered one
                // then returns to the pool.
                if (recycled && made != recycled) {
                    recycled->hide();
                    m_pool << recycled;
                }
                w = made;
            }
            if (w) {
                if (w->parentWidget() != m_area)
                    w->setParent(m_area);
                w->show();
                // A refilled widget may have changed what it shows while it was hidden.
                for (QLayout* l : w->findChildren<QLayout*>())
                    l->invalidate();
                if (w->layout()) {
                    w->layout()->invalidate();
                    w->layout()->activate();
                }
                // At least 1, as a widget without a layout can have an invalid hint of -1.
                const int measured = qMax(1, w->sizeHint().height());
                m_heights.insert(p, measured);
                w->setGeometry(0, y - top, m_area->width(), measured);
                w->show();
                keep.insert(p, w);
                // The following rows are placed by the measured height, not by the earlier
                // estimate.
                y += measured + m_spacing;
                continue;
            }
        }
        y += h + m_spacing;
    }
    // Widgets scrolled out of view wait for reuse.
    for (QWidget* w : qAsConst(m_shown)) {
        w->hide();
        m_pool << w;
    }
    m_shown = keep;
    updateEstimate();
    const int total = contentHeight();
    // Content of 1000 in a view of 300 gives the range 0 to 700; shorter content gives 0 to 0.
    m_scrollBar->setRange(0, qMax(0, total - m_area->height()));
    m_scrollBar->setPageStep(m_area->height());
    m_scrollBar->setVisible(total > m_area->height());
    // Cleared before the check below, or the repeated call would return at once. That call is
    // needed because the guard swallowed the bar's own signal and the rows still stand at the old
    // offset.
    m_layingOut = false;
    if (m_scrollBar->value() != top)   // the range shrank under the old offset
        relayout(false);
}
