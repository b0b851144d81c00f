#pragma once
#include "kcore20/data/datentyp.h"
#include <QList>
#include <QVector>

// A table of values that the framework hands to the program to fill: rows of columns.
class TabListeSum
{
public:
    explicit TabListeSum(int columns = 0) : m_columns(columns) {}

    int columnCount() const { return m_columns; }
    int getNumRows() const { return m_rows.size(); }
    // Appends an empty row and answers its index.
    int addRow();
    // Sets a cell of an existing row; the row grows to the column; false for a row that is not there.
    bool setValue(int row, int column, const DatenTyp& value);
    DatenTyp value(int row, int column) const;
    // One row's cells (empty for a row that is not there).
    QVector<DatenTyp> zeile(int row) const { return row >= 0 && row < m_rows.size() ? m_rows[row] : QVector<DatenTyp>(); }
    // The sum row: per column the sum of the number and money cells (a column of texts only
    // stays empty).
    QVector<DatenTyp> getSumZeile() const;
    void clear() { m_rows.clear(); }

private:
    int m_columns;
    QList<QVector<DatenTyp>> m_rows;
};
