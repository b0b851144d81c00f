#pragma once
#include "kcore20/data/datentyp.h"
#include <QStandardItemModel>
#include <QTableView>

// The framework's table model: rows of cells with column headers.
class rsTableModel : public QStandardItemModel
{
    Q_OBJECT
public:
    explicit rsTableModel(QObject* parent = nullptr) : QStandardItemModel(parent) {}
    void setColHeader(const QStringList& headers);
    // Sizes the table; keep: the rows that stay keep their cells (else all cells are emptied).
    void setRowCount(int count, bool keep);
    using QStandardItemModel::setRowCount;
};

// The framework's table control over an rsTableModel: cells read and written as values.
class rsTableView : public QTableView
{
    Q_OBJECT
public:
    rsTableView(rsTableModel* model, QWidget* parent);
    rsTableModel* tableModel() const { return m_model; }
    // The cell's value (empty outside the table); setData writes a cell inside the table only.
    DatenTyp data(int row, int column, bool display) const;
    bool setData(int row, int column, const DatenTyp& value);
    // Shows this many rows without scrolling (as far as the screen allows).
    void setVisibleRows(int rows);
    void adjustTable(int mode);
    // Closes the cell's persistent editor and deletes its widget at once.
    void closeAndDeletePersitentEditor(const QModelIndex& index);
    // Empties the control: no rows.
    void clearControl();

private:
    rsTableModel* m_model;
};
