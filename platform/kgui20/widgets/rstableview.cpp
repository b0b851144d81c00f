/*
 * A table model and its view, through which cells are read and written as text values by row and
 * column. Both directions use the edit role, and positions outside the table are turned away by
 * the index check.
 */
#include "kgui20/widgets/rstableview.h"
#include <QHeaderView>

void rsTableModel::setColHeader(const QStringList& headers)
{
    // The table only grows here: three headers on five columns keep the five columns and leave the
    // last two headers as they were.
    if (columnCount() < headers.size())
        setColumnCount(headers.size());
    setHorizontalHeaderLabels(headers);
}

void rsTableModel::setRowCount(int count, bool keep)
{
    // Removing the rows first makes the new ones start empty. With keep, surplus rows drop off at
    // the end.
    if (!keep)
        removeRows(0, rowCount());
    QStandardItemModel::setRowCount(qMax(0, count));
}

rsTableView::rsTableView(rsTableModel* model, QWidget* parent) : QTableView(parent), m_model(model)
{
    // A view does not take ownership of its model, so the model must stay alive while this view is
    // used.
    setModel(model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Clicks and keys start no editor; persistent editors and setData() still work.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

DatenTyp rsTableView::data(int row, int column, bool display) const
{
    Q_UNUSED(display)
    const QModelIndex i = m_model->index(row, column);
    if (!i.isValid())
        return DatenTyp();
    return DatenTyp(m_model->data(i, Qt::EditRole).toString());
}

bool rsTableView::setData(int row, int column, const DatenTyp& value)
{
    const QModelIndex i = m_model->index(row, column);
    if (!i.isValid())
        return false;
    return m_model->setData(i, value.getText(), Qt::EditRole);
}

void rsTableView::setVisibleRows(int rows)
{
    const int rowHeight = verticalHeader()->defaultSectionSize();
    const int header = horizontalHeader()->isVisible() ? horizontalHeader()->sizeHint().height() : 0;
    // Between 1 and 8 rows count. Twelve rows of 30 with a header of 25 and a frame of 1 give 25 +
    // 240 + 2 = 267.
    setMinimumHeight(header + rowHeight * qBound(1, rows, 8) + 2 * frameWidth());
}

void rsTableView::adjustTable(int mode)
{
    Q_UNUSED(mode)
    resizeRowsToContents();
}

// Columns and their headers stay.
void rsTableView::clearControl() { m_model->removeRows(0, m_model->rowCount()); }

void rsTableView::closeAndDeletePersitentEditor(const QModelIndex& index)
{
    // Fetched before closing, after which the view no longer knows the widget.
    QWidget* editor = indexWidget(index);
    closePersistentEditor(index);
    delete editor;
}
