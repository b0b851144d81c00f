/*
 * Draws the category tree of the bookings overview and runs the popup that shows names too long
 * for their row. Both paint() and hoverPaint() end in paintItem(), once for the row in the tree
 * and once for its copy in the popup. The tree pass also records each row whose name had to be
 * cut, and viewportEvent() looks there to decide whether to show the popup, so a row must have
 * been painted before it can get one. The view's event() tells the delegate whether the mouse is
 * inside, which decides if hovered rows are highlighted.
 */
#include "bookingoverviewtreeview.h"
#include "bookingoverviewfiltermodel.h"
#include "bookingoverviewmodel.h"
#include "QorSdkCore/customevent.h"
#include "QorSdkGui/font.h"
#include "QorSdkGui/palette.h"
#include "QorSdkGui/pixmap.h"
#include "kcore20/parser/replacedefbase.h"
#include "kgui20/bookings/bookingoverviewshared.h"
#include "qorplatformapi512/rslog.h"
#include <QAbstractProxyModel>
#include <QHoverEvent>
#include <QPainter>
#include <QPainterPath>

namespace QOR {

BookingOverviewTreeViewDelegate::BookingOverviewTreeViewDelegate(QTreeView* parent) : QStyledItemDelegate(parent) {}

QSize BookingOverviewTreeViewDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(100, 30);
}

void BookingOverviewTreeViewDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const
{
    paintItem(painter, option, index, true);
}

void BookingOverviewTreeViewDelegate::hoverPaint(QPainter* painter, const QModelIndex& index, const QRect& target)
{
    // The style option kept by the last tree pass gives the popup the row's font and state; just
    // the rectangle is replaced. A row without a stored option gets a default one.
    QStyleOptionViewItem option = m_elidedOptions.value(index, QStyleOptionViewItem());
    option.rect = target;
    paintItem(painter, option, index, false);
}

namespace {
// The overview's filter model behind a row of the view, and the row's index in it: the view may
// sit on that model or on a proxy of its categories.
const BookingOverviewFilterModel* overviewOf(const QModelIndex& index, QModelIndex* inOverview)
{
    if (!index.isValid())
        return nullptr;
    if (const auto* m = qobject_cast<const BookingOverviewFilterModel*>(index.model())) {
        *inOverview = index;
        return m;
    }
    // One proxy level is looked through. The index must be mapped as well, because bookingCount()
    // is asked with an index of the filter model. inOverview is written when a model is found and
    // stays untouched otherwise.
    const auto* proxy = qobject_cast<const QAbstractProxyModel*>(index.model());
    const auto* m = proxy ? qobject_cast<const BookingOverviewFilterModel*>(proxy->sourceModel()) : nullptr;
    if (m)
        *inOverview = proxy->mapToSource(index);
    return m;
}
} // namespace

void BookingOverviewTreeViewDelegate::paintItem(QPainter* painter, const QStyleOptionViewItem& option,
                                                const QModelIndex& index, bool treePass) const
{
    QModelIndex inOverview;
    const auto* model = overviewOf(index, &inOverview);
    if (!model)
        return;
    const QVariant type = index.data(TypeRole);
    // Rows of another type stay blank, since the base class's paint() is not called for them.
    if (!type.canConvert<ItemData::Type>() || type.value<ItemData::Type>() != ItemData::CategoryData)
        return;
    // The popup pass keeps level 0, so its content starts at the left edge; viewportEvent() moves
    // the popup itself by the indent instead.
    int level = 0;
    if (treePass) {
        bool ok = false;
        level = index.data(LevelRole).toInt(&ok);
        if (!ok) {
            qor_logAssert("bookingoverviewtreeview", __LINE__, QStringLiteral("level is not an integer"));
            level = 0;
        }
    }
    const QString categoryId = index.data(CategoryIdRole).toString();
    const QString name = index.data(CategoryNameRole).toString();
    const bool selected = option.state & QStyle::State_Selected;
    const bool mouseOver = option.state & QStyle::State_MouseOver;
    const bool highlighted = selected || (mouseOver && m_viewHovered);

    painter->save();
    QRect r = option.rect;
    // This category gets a line along its top edge. The rectangle then starts one pixel lower, so
    // that the background fill below does not paint over the line.
    if (categoryId == TaxCategory_AlleBuchungen) {
        const QPen old = painter->pen();
        painter->setPen(QPen(Palette::color(QStringLiteral("COLOR_NAVITREE_SEPERATOR")), 1));
        painter->drawLine(r.topLeft(), r.topRight());
        painter->setPen(old);
        r.setTop(r.top() + 1);
    }
    if (treePass) {
        if (selected)
            painter->fillRect(r, Palette::color(QStringLiteral("COLOR_BOOKINGS_TREEVIEW_NODE_BACKGROUND_SELECTED")));
        else if (mouseOver && m_viewHovered)
            painter->fillRect(r, Palette::color(QStringLiteral("COLOR_BOOKINGS_TREEVIEW_NODE_BACKGROUND_HOVER")));
        else
            painter->fillRect(r, option.palette.color(QPalette::Window));
    }
    // Just the left and right margins take effect; top and bottom are not used in painting.
    r.adjust(m_margins.left(), 0, -m_margins.right(), 0);

    const QString count = QString::number(model->bookingCount(inOverview));
    // The badge is measured in the fonts its count is drawn in, the wider of the plain and the
    // highlighted one, so that no count is cut off and the badge keeps its width on hover.
    auto countFontOf = [&option](bool strong) {
        QFont f = strong ? option.font : Font::semibold(3);
        if (strong)
            f.setBold(true);
        // Qt reports a pixel size of -1 for a font that was set in points, so the size is reduced
        // in whichever unit the font uses.
        if (f.pixelSize() > 0)
            f.setPixelSize(f.pixelSize() - 2);
        else
            f.setPointSizeF(f.pointSizeF() - 1.5);
        return f;
    };
    const QFont countFont = countFontOf(selected || mouseOver);
    const int countWidth = qMax(QFontMetrics(countFontOf(false)).horizontalAdvance(count),
                                QFontMetrics(countFontOf(true)).horizontalAdvance(count));
    // At least 5 pixels of padding go on each side of the count. The lower bound equals the
    // badge's final height, so short counts get a square: in a 30 pixel row a count 6 wide needs
    // 16 and gets 18, while one 20 wide gets 30.
    const int badgeWidth = qMax(countWidth + 2 * qMax(m_itemSpacing / 2, 5), r.height() - 12);
    QRect badge(QPoint(r.right() - badgeWidth + 1, r.top() + 1), QPoint(r.right(), r.bottom() - 1));
    QRect text(QPoint(r.left() + m_levelIndent * level, r.top()), QPoint(badge.left() - m_itemSpacing - 1, r.bottom()));
    // QRect includes both corner points, so this is 16 pixels wide, and 16 high in a 30 pixel row.
    const QRect icon(QPoint(text.left(), text.top() + 7), QPoint(text.left() + 15, text.bottom() - 7));

    QPixmap pixmap;
    if (categoryId == TaxCategory_AlleBuchungen)
        pixmap = Pixmap(index.data(Qt::DecorationRole).toString());
    // The decoration role is read as a pixmap name. If it yields no image, the icon of the
    // category is used, as for the other categories.
    if (pixmap.isNull())
        pixmap = Pixmap(QStringLiteral("pixmap:%1_16").arg(BookingOverviewShared::instance()->categoryIcon(categoryId)),
                        painter->device());
    painter->drawPixmap(icon, pixmap);

    QFont nameFont = option.font;
    if (highlighted)
        nameFont = Font::semibold(3);
    // The name starts after the 16 pixel icon and one spacing. Its width must be final before the
    // text is elided.
    text.setLeft(text.left() + m_itemSpacing + 16);
    painter->setPen(Palette::color(QStringLiteral("COLOR_TEXT")));
    painter->setFont(nameFont);
    const QString shown = QFontMetrics(nameFont).elidedText(name, Qt::ElideRight, text.width());
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, shown);
    if (treePass) {
        if (shown != name) {
            m_elidedOptions.insert(index, option);
            // Width the popup needs: the name in the highlighted font plus all that surrounds it,
            // without the indent. With a row of 200, level 1, indent 31 and 93 left for the name,
            // the surroundings take 200 - 31 - 93 = 76, so a name of 150 needs 226.
            m_fullWidth.insert(index, QFontMetrics(Font::semibold(3)).horizontalAdvance(name)
                                          + (option.rect.width() - m_levelIndent * level - text.width()));
        } else {
            // Once the name fits, for example in a wider view, the old record must go, or the
            // popup would still open for this row.
            m_elidedOptions.remove(index);
            m_fullWidth.remove(index);
        }
    }

    // Takes 5 pixels off top and bottom, which brings the badge to the height assumed for its
    // minimum width.
    badge.adjust(0, 5, 0, -5);
    QPainterPath path;
    path.addRoundedRect(badge, 5.0, 5.0, Qt::AbsoluteSize);
    painter->fillPath(path, Palette::color(highlighted ? QStringLiteral("COLOR_BOOKINGS_COUNT_BACKGROUND_SELECTED")
                                                       : QStringLiteral("COLOR_BOOKINGS_COUNT_BACKGROUND")));
    painter->setFont(countFont);
    painter->drawText(badge, Qt::AlignCenter, count);
    painter->restore();
}

// ---------------------------------------------------------------- tree view

BookingOverviewTreeView::BookingOverviewTreeView(QWidget* parent)
    : QTreeView(parent), m_delegate(new BookingOverviewTreeViewDelegate(this))
{
    // A view does not take ownership of its delegate; this one is deleted as a child of the view.
    setItemDelegate(m_delegate);
    setFrameStyle(0);
    setHeaderHidden(true);
    setItemMargins(10, 0, 10, 0);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setRootIsDecorated(false);
    setLevelIndent(31);
    setSortingEnabled(true);
    sortByColumn(0, Qt::DescendingOrder);
    // Qt's own indentation is off because the delegate indents by level itself. With both, rows
    // would be shifted twice.
    setIndentation(0);
    expandAll();
    setItemsExpandable(false);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    // viewportEvent() works on hover events, which Qt sends just to widgets with this attribute,
    // so the viewport needs it too.
    viewport()->setAttribute(Qt::WA_Hover);
    applyStyleSheet();
}

BookingOverviewTreeView::~BookingOverviewTreeView()
{
    // The popup has no parent, so the view has to delete it. The QPointer is null if it is already
    // gone.
    if (m_hover) {
        m_hover->hide();
        m_hover->deleteLater();
    }
}

void BookingOverviewTreeView::applyStyleSheet()
{
    // The colour macro must be replaced before Qt parses the sheet. "QOR--" is how Qt style sheets
    // write the namespace prefix "QOR::".
    setStyleSheet(rs_replaceMacroText(QStringLiteral(
        "QOR--BookingOverviewTreeView::branch { border-image: url(none.png); } QOR--BookingOverviewTreeView { "
        "background-color: $COLOR(COLOR_BOOKINGS_TREEVIEW_BACKGROUND); }")));
}

void BookingOverviewTreeView::onModelChanged() { viewport()->repaint(); }

void BookingOverviewTreeView::updateCurrentSelection()
{
    const QModelIndexList s = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    // Nothing is sent for an empty selection or for several indexes.
    if (s.size() == 1)
        emit selectionUpdated(s.first());
}

bool BookingOverviewTreeView::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::Leave:
        m_delegate->setViewHovered(event->type() == QEvent::Enter);
        viewport()->update();
        break;
    default:
        if (event->type() == CustomEvent::InterfaceModeChange) {
            // The colours were written into the sheet as text, so a change of mode has to build it
            // again.
            applyStyleSheet();
            return true;
        }
        break;
    }
    return QTreeView::event(event);
}

bool BookingOverviewTreeView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverMove) {
        const QPoint pos = static_cast<QHoverEvent*>(event)->pos();
        const QModelIndex index = indexAt(pos);
        // An invalid index has no record, so moving over empty space ends in the branch that hides
        // the popup.
        if (itemDelegate() && m_delegate->isElided(index)) {
            if (!m_hover)
                m_hover = new NaviHoverWidget(nullptr);
            m_hover->setItem(this, index, viewport()->mapToGlobal(pos));
            bool ok = false;
            const int level = index.data(LevelRole).toInt(&ok);
            // Makes up for the popup being painted without indent: level 2 at 31 pixels moves it
            // 62 to the right, over the name in the tree.
            if (ok && m_hover->isVisible() && level != 0)
                m_hover->move(m_hover->pos() + QPoint(levelIndent() * level, 0));
        } else if (m_hover) {
            // Over a row that shows its whole name (or no row), the popup of another row must go.
            m_hover->hide();
        }
    }
    return QTreeView::viewportEvent(event);
}

void BookingOverviewTreeView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    // Qt passes just the newly selected indexes here, so a pure deselection sends no signal.
    // Receivers are called before the base class has handled the change.
    if (!selected.isEmpty() && selected.indexes().size() == 1)
        emit newSelection(selected.indexes().first());
    QTreeView::selectionChanged(selected, deselected);
}

void BookingOverviewTreeView::leaveEvent(QEvent* event) { QWidget::leaveEvent(event); }

void BookingOverviewTreeView::scrollContentsBy(int dx, int dy)
{
    // The rows move under the popup: it would stand over another row.
    if (m_hover)
        m_hover->hide();
    QTreeView::scrollContentsBy(dx, dy);
}

} // namespace QOR
