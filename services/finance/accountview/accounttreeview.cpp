#include "accounttreeview.h"
#include "QorSdkGui/scrollbar.h"
#include "kgui20/dataview/rsdialogobserver.h"
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <memory>

namespace QOR {

AccountTreeView::AccountTreeView(QWidget* parent) : QTreeView(parent)
{
    setAnimated(true);
    setHeaderHidden(true);
    setSortingEnabled(false);
    setIndentation(15);
    setExpandsOnDoubleClick(true);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setFrameStyle(0);
    setVerticalScrollBar(new ScrollBar(this, 0));
    setHorizontalScrollBar(new ScrollBar(this, 0));
    setProperty("DRAWHINT_ACCOUNTVIEW", true);
    connect(this, &QAbstractItemView::doubleClicked, this, &AccountTreeView::accountSelected);
}

QModelIndex AccountTreeView::selectedIndex() const
{
    const QModelIndexList s = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    return s.size() == 1 ? s.first() : QModelIndex();
}

QModelIndex AccountTreeView::selectedParentIndex() const
{
    const QModelIndex p = selectedIndex().parent();
    return p.isValid() ? p : QModelIndex();
}

void AccountTreeView::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex selected = selectedIndex();
    switch (event->key()) {
    case Qt::Key_Enter:
    case Qt::Key_Return:
    case Qt::Key_Space:
        if (selected.isValid())
            emit doubleClicked(selected);
        break;
    case Qt::Key_Up:
        if (selected.isValid() && !indexAbove(selected).isValid()) {
            emit setFocusToSearch();
            return;
        }
        break;
    default:
        break;
    }
    QTreeView::keyPressEvent(event);
}

void AccountTreeView::accountSelected(QModelIndex p_index)
{
    if (!model())
        return;
    const std::unique_ptr<QMimeData> data(model()->mimeData({p_index}));
    if (data && !data->text().isEmpty())
        emit rsDialogObserver::getDialogObserver()->accountDoubleClicked(data->text());
}

} // namespace QOR
