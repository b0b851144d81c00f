#pragma once
// A one-row HTML table as the program's rows write it, <table width="100%"><tr><td ...>...</td>...
// </tr></table>, with cells of plain or bold text or one "pixmap:" image, widths in pixels and the
// alignments left, right and center: laid out and painted the way Qt's rich text lays out such a
// table (two pixels of cell spacing, no padding, the cell without a width takes what is left and
// wraps), at a small fraction of the cost of a rich-text document per label.
#include <QFont>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QVector>

class QPainter;
class QPalette;
class QRect;

namespace QOR {

class RowTable
{
public:
    // False (and empty) for any other text.
    bool parse(const QString& html);
    bool isEmpty() const { return m_cells.isEmpty(); }

    // Height of the table over the given width; wrap: the free cell wraps its words.
    int heightForWidth(int width, const QFont& font, bool wrap) const;
    // The narrowest width at which nothing but the free cell's words must overflow.
    int minimumWidth(const QFont& font, bool wrap) const;
    void paint(QPainter& p, const QRect& rect, const QFont& font, const QColor& colour, bool wrap) const;

    static constexpr int spacing = 2;

private:
    struct Cell
    {
        QString text;
        bool bold = false;
        int width = -1; // -1: the free cell
        Qt::Alignment align = Qt::AlignLeft;
        QString image;
        QSize imageSize;
        // The text's widths in the last font asked for: a label asks again at every layout pass.
        mutable QFont measuredIn;
        mutable int widestWord = -1;
        mutable int textWidth = -1;
    };
    // The cell's text measured in its font made from base (bold where the cell is).
    static const Cell& measured(const Cell& c, const QFont& base);
    static bool parseCell(const QString& attributes, const QString& content, Cell& cell);
    int fixedWidth() const;
    // Widths of the cells over the table width.
    QVector<int> widths(int width, const QFont& font, bool wrap) const;
    int cellHeight(const Cell& c, int width, const QFont& font, bool wrap) const;
    QPixmap pixmap(const Cell& c) const;

    QVector<Cell> m_cells;
    // The last heights asked for: a label asks at its narrowest width and at its own, again and
    // again while a page is laid out.
    struct Height
    {
        QFont font;
        int width = -1;
        bool wrap = false;
        int height = 0;
    };
    mutable Height m_heights[2];
    mutable int m_nextHeight = 0;
};

} // namespace QOR
