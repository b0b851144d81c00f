#pragma once
#include <QColor>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVector>

// Print texts of the framework, as RTF: a document with font and colour tables around a body
// of paragraphs and tables.
class zPrintStringBase
{
public:
    virtual ~zPrintStringBase() = default;
    // The whole document.
    virtual QString toString() const = 0;
};

class zPrintString : public zPrintStringBase
{
public:
    zPrintString() = default;
    // Font size in points for what follows; font 0 is the document's text font.
    void setFont(int size, int font = 0);
    void bold(bool on);
    // The document's title (kept in its info block); the level is the framework's.
    void doctitle(const QString& title, int level = 0);
    // Print codes kept as they stand ("\\f4 J \\f0", "\\header {").
    zPrintString& operator+=(const QString& codes)
    {
        m_body += codes;
        return *this;
    }
    // A new paragraph with default settings and no tab stops.
    void resetPar();
    // A tab stop at the position in millimetres; alignment 1 right, else left.
    void setTab(int mm, int alignment);
    // Moves to the next tab stop (the stop's number is the framework's; one stop per call).
    void tab(int stop);
    void lf();
    // A rule across the page: starthline opens a paragraph with a bottom rule, endline closes it.
    void starthline(int weight);
    void endline(int weight, const QPoint& end);
    // Plain text, escaped.
    void append(const QString& text);
    // RTF already formed by a builder of this module.
    void appendRtf(const QString& rtf) { m_body += rtf; }
    // The index of a colour in the document's colour table (added on first use; 0 is "auto").
    int colorIndex(const QColor& color);
    QString toString() const override;

    // Text escaped for RTF: control characters, line breaks, characters beyond ASCII.
    static QString escape(const QString& text);
    // A print text (the RTF this module writes) as HTML for a preview: paragraphs, bold, tables,
    // rules; fonts, sizes and colours are left to the view; "%pgn" reads 1.
    static QString toHtml(const QString& rtf);

private:
    QString m_body;
    QString m_title;
    QVector<QColor> m_colors;
};

// One row of a table: its cells, its own column layout (empty: the table's), its background and
// the font colour of its text (the weight is the framework's and not used here).
class psRow
{
public:
    psRow(const QString& layout = QString(), const QColor& background = QColor(), int weight = 0, int span = 0,
          const QColor& fontColor = QColor(), int style = 0);
    QString layout() const { return m_layout; }
    bool isBold() const { return m_weight != 0; }
    psRow& operator<<(const QString& cell);
    // A cell that already holds print codes (such as a font switch).
    psRow& addCode(const QString& codes);
    void setFontColor(const QColor& color) { m_fontColor = color; }
    QColor fontColor() const { return m_fontColor; }
    QStringList cells() const { return m_cells; }
    QColor background() const { return m_background; }
    bool isCode(int cell) const { return m_codes.contains(cell); }

private:
    QStringList m_cells;
    QList<int> m_codes;
    QString m_layout;
    QColor m_background;
    QColor m_fontColor;
    int m_weight = 0;
};

// A table: columns from a layout text ("L0,L300": alignment letter and width in millimetres
// per column), header rows and rows.
class psTable
{
public:
    explicit psTable(const QString& layout, int border = 0, int padding = 0, int spacing = 0, int indent = 3);
    void append(const psRow& row) { m_rows.append({row, false}); }
    void appendHeader(const psRow& row) { m_rows.append({row, true}); }
    int columnCount() const { return m_widths.size(); }
    // Writes the table into the print text.
    void toPrintString(zPrintString& out) const;

private:
    struct Entry
    {
        psRow row;
        bool header;
    };
    QVector<int> m_widths;   // millimetres
    QVector<bool> m_right;   // right-aligned columns
    QVector<Entry> m_rows;
};
