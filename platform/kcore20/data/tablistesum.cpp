/*
 * Stores rows of cells that may differ in length and adds up their numeric columns. A row has to
 * be added before its cells can be set.
 */
#include <algorithm>
#include "kcore20/data/tablistesum.h"

int TabListeSum::addRow()
{
    m_rows.append(QVector<DatenTyp>(m_columns));
    return m_rows.size() - 1;
}

bool TabListeSum::setValue(int row, int column, const DatenTyp& value)
{
    if (row < 0 || row >= m_rows.size() || column < 0)
        return false;
    QVector<DatenTyp>& cells = m_rows[row];
    if (column >= cells.size())
        cells.resize(column + 1);
    // Rows added later start with the wider count; existing shorter rows stay short, and value
    // answers an empty DatenTyp beyond their end.
    if (column >= m_columns)
        m_columns = column + 1;
    cells[column] = value;
    return true;
}

DatenTyp TabListeSum::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_rows.at(row).size())
        return DatenTyp();
    return m_rows.at(row).at(column);
}

QVector<DatenTyp> TabListeSum::getSumZeile() const
{
    int width = m_columns;
    for (const QVector<DatenTyp>& r : m_rows)
        width = std::max(width, static_cast<int>(r.size()));
    QVector<DatenTyp> sums(width);
    for (int c = 0; c < width; ++c) {
        double sum = 0;
        // Tells a column without numbers, which stays empty, from one whose numbers add up to 0.
        // Cells holding 2, a text and 3 give 5.
        bool any = false;
        for (const QVector<DatenTyp>& r : m_rows)
            if (c < r.size() && (r[c].typ() == DatenTyp::Zahl || r[c].typ() == DatenTyp::Euro)) {
                sum += r[c].toDouble();
                any = true;
            }
        if (any)
            sums[c] = DatenTyp(sum);
    }
    return sums;
}
