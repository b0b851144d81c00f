#include "rowtable.h"
#include <QFontMetrics>
#include <QPainter>
#include <QPixmapCache>
#include <QTextLayout>
#include <QtMath>
#include <algorithm>

namespace QOR {

// Named, not anonymous: the file shares its compiler run with others.
namespace rowtable_detail {

const QString tableOpen = QStringLiteral("<table width=\"100%\"><tr>");
const QString tableClose = QStringLiteral("</tr></table>");

// Text of a cell as HTML shows it: entities resolved, runs of white space one blank, none at the
// ends; false for markup or an entity it does not know.
bool plainText(const QString& html, QString& out)
{
    out.clear();
    out.reserve(html.size());
    bool blank = false;
    for (int i = 0; i < html.size(); ++i) {
        QChar c = html.at(i);
        if (c == QLatin1Char('<') || c == QLatin1Char('>'))
            return false;
        if (c == QLatin1Char('&')) {
            const int semi = html.indexOf(QLatin1Char(';'), i);
            if (semi < 0)
                return false;
            const QStringRef name = html.midRef(i + 1, semi - i - 1);
            if (name == QLatin1String("amp"))
                c = QLatin1Char('&');
            else if (name == QLatin1String("lt"))
                c = QLatin1Char('<');
            else if (name == QLatin1String("gt"))
                c = QLatin1Char('>');
            else if (name == QLatin1String("quot"))
                c = QLatin1Char('"');
            else if (name == QLatin1String("#39") || name == QLatin1String("apos"))
                c = QLatin1Char('\'');
            else if (name == QLatin1String("nbsp"))
                c = QChar(0x00A0);
            else
                return false;
            i = semi;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            blank = true;
            continue;
        }
        if (blank && !out.isEmpty())
            out += QLatin1Char(' ');
        blank = false;
        out += c;
    }
    return true;
}

// name="value" pairs; false for anything else.
bool attributes(const QString& text, QVector<QPair<QString, QString>>& out)
{
    int i = 0;
    const int n = text.size();
    while (i < n) {
        while (i < n && text.at(i).isSpace())
            ++i;
        if (i >= n)
            break;
        const int eq = text.indexOf(QLatin1Char('='), i);
        if (eq < 0 || eq + 1 >= n || text.at(eq + 1) != QLatin1Char('"'))
            return false;
        const int close = text.indexOf(QLatin1Char('"'), eq + 2);
        if (close < 0)
            return false;
        out.append({text.mid(i, eq - i).trimmed(), text.mid(eq + 2, close - eq - 2)});
        i = close + 1;
    }
    return true;
}

// The widest piece rich text cannot break and the whole text's width (in fractions of a pixel,
// rounded up as rich text does), from one shaping of the text laid out on one line.
void measureText(const QString& text, const QFont& font, int& widest, int& whole)
{
    widest = whole = 0;
    if (text.isEmpty())
        return;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(1e6);
    layout.endLayout();
    if (!line.isValid())
        return;
    widest = qCeil(layout.minimumWidth());
    whole = qCeil(line.naturalTextWidth());
}

QFont cellFont(const QFont& font, bool bold)
{
    if (!bold)
        return font;
    QFont f(font);
    f.setBold(true);
    return f;
}

// Lines of a wrapped text as rich text breaks and places them.
void layoutLines(QTextLayout& layout, int width, int lineSpacing)
{
    layout.beginLayout();
    qreal y = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += lineSpacing;
    }
    layout.endLayout();
}

} // namespace rowtable_detail

using namespace rowtable_detail;

bool RowTable::parseCell(const QString& attrs, const QString& content, Cell& cell)
{
    QVector<QPair<QString, QString>> list;
    if (!attributes(attrs, list))
        return false;
    for (const auto& a : list) {
        if (a.first == QLatin1String("width")) {
            bool ok = false;
            cell.width = a.second.toInt(&ok);
            if (!ok || cell.width < 0)
                return false;
        } else if (a.first == QLatin1String("align")) {
            if (a.second == QLatin1String("right"))
                cell.align = Qt::AlignRight;
            else if (a.second == QLatin1String("center"))
                cell.align = Qt::AlignHCenter;
            else if (a.second == QLatin1String("left"))
                cell.align = Qt::AlignLeft;
            else
                return false;
        } else {
            return false;
        }
    }
    QString inner = content;
    if (inner.startsWith(QLatin1String("<b>")) && inner.endsWith(QLatin1String("</b>"))) {
        cell.bold = true;
        inner = inner.mid(3, inner.size() - 7);
    }
    if (inner.startsWith(QLatin1String("<img "))) {
        int end = inner.size() - 1;
        if (!inner.endsWith(QLatin1Char('>')))
            return false;
        if (inner.endsWith(QLatin1String("/>")))
            --end;
        QVector<QPair<QString, QString>> img;
        if (!attributes(inner.mid(5, end - 5), img))
            return false;
        for (const auto& a : img) {
            if (a.first == QLatin1String("src"))
                cell.image = a.second;
            else if (a.first == QLatin1String("width"))
                cell.imageSize.setWidth(a.second.toInt());
            else if (a.first == QLatin1String("height"))
                cell.imageSize.setHeight(a.second.toInt());
            else
                return false;
        }
        return !cell.image.isEmpty() && cell.imageSize.width() > 0 && cell.imageSize.height() > 0;
    }
    return plainText(inner, cell.text);
}

bool RowTable::parse(const QString& html)
{
    m_cells.clear();
    for (Height& h : m_heights)
        h.width = -1;
    if (!html.startsWith(tableOpen) || !html.endsWith(tableClose))
        return false;
    const int end = html.size() - tableClose.size();
    int i = tableOpen.size();
    QVector<Cell> cells;
    int free = 0;
    while (i < end) {
        if (!html.midRef(i, 3).startsWith(QLatin1String("<td")))
            return false;
        const int tagEnd = html.indexOf(QLatin1Char('>'), i);
        const int close = html.indexOf(QLatin1String("</td>"), i);
        if (tagEnd < 0 || close < 0 || close > end || tagEnd > close)
            return false;
        Cell cell;
        if (!parseCell(html.mid(i + 3, tagEnd - i - 3), html.mid(tagEnd + 1, close - tagEnd - 1), cell))
            return false;
        free += cell.width < 0;
        cells.append(cell);
        i = close + 5;
    }
    if (cells.isEmpty() || free > 1)
        return false;
    m_cells = cells;
    return true;
}

const RowTable::Cell& RowTable::measured(const Cell& c, const QFont& base)
{
    if (c.widestWord < 0 || !(c.measuredIn == base)) {
        c.measuredIn = base;
        measureText(c.text, cellFont(base, c.bold), c.widestWord, c.textWidth);
    }
    return c;
}

int RowTable::fixedWidth() const
{
    int w = 0;
    for (const Cell& c : m_cells)
        if (c.width >= 0)
            w += c.width;
    return w;
}

QVector<int> RowTable::widths(int width, const QFont& font, bool wrap) const
{
    QVector<int> out(m_cells.size());
    int used = spacing * (m_cells.size() + 1);
    int freeIndex = -1;
    for (int k = 0; k < m_cells.size(); ++k) {
        const Cell& c = m_cells.at(k);
        if (c.width < 0) {
            freeIndex = k;
            continue;
        }
        // A column is at least as wide as its content needs.
        const int content = c.image.isEmpty() ? measured(c, font).widestWord : c.imageSize.width();
        out[k] = std::max(c.width, content);
        used += out[k];
    }
    if (freeIndex >= 0) {
        const Cell& c = m_cells.at(freeIndex);
        int least = c.imageSize.width();
        if (c.image.isEmpty())
            least = wrap ? measured(c, font).widestWord : measured(c, font).textWidth;
        // An empty cell keeps the pixel of its cursor.
        least = std::max(least, 1);
        out[freeIndex] = std::max(width - used, least);
    }
    return out;
}

int RowTable::cellHeight(const Cell& c, int width, const QFont& font, bool wrap) const
{
    const QFont f = cellFont(font, c.bold);
    const QFontMetrics fm(f);
    if (!c.image.isEmpty())
        return std::max(fm.height(), c.imageSize.height() + fm.descent());
    if (c.text.isEmpty() || !wrap || measured(c, font).textWidth <= width)
        return fm.height();
    QTextLayout layout(c.text, f);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layoutLines(layout, width, fm.lineSpacing());
    // Rich text steps from line to line by the line spacing; the last line is a whole line high.
    return (std::max(layout.lineCount(), 1) - 1) * fm.lineSpacing() + fm.height();
}

int RowTable::heightForWidth(int width, const QFont& font, bool wrap) const
{
    for (const Height& h : m_heights)
        if (h.width == width && h.wrap == wrap && h.font == font)
            return h.height;
    const QVector<int> w = widths(width, font, wrap);
    int row = 0;
    for (int k = 0; k < m_cells.size(); ++k)
        row = std::max(row, cellHeight(m_cells.at(k), w.at(k), font, wrap));
    Height& h = m_heights[m_nextHeight];
    m_nextHeight = (m_nextHeight + 1) % 2;
    h = Height{font, width, wrap, row + 2 * spacing};
    return h.height;
}

int RowTable::minimumWidth(const QFont& font, bool wrap) const
{
    const QVector<int> w = widths(0, font, wrap);
    int sum = spacing * (m_cells.size() + 1);
    for (const int x : w)
        sum += x;
    return sum;
}

QPixmap RowTable::pixmap(const Cell& c) const
{
    const QString key = QStringLiteral("qorRowTable:%1:%2x%3").arg(c.image).arg(c.imageSize.width()).arg(c.imageSize.height());
    QPixmap pm;
    if (QPixmapCache::find(key, &pm))
        return pm;
    pm = QPixmap(c.image);
    if (!pm.isNull() && pm.size() != c.imageSize)
        pm = pm.scaled(c.imageSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPixmapCache::insert(key, pm);
    return pm;
}

void RowTable::paint(QPainter& p, const QRect& rect, const QFont& font, const QColor& colour, bool wrap) const
{
    const QVector<int> w = widths(rect.width(), font, wrap);
    int x = rect.x() + spacing;
    const int y = rect.y() + spacing;
    p.save();
    p.setPen(colour);
    for (int k = 0; k < m_cells.size(); ++k) {
        const Cell& c = m_cells.at(k);
        const QFont f = cellFont(font, c.bold);
        const QFontMetrics fm(f);
        if (!c.image.isEmpty()) {
            const QPixmap pm = pixmap(c);
            int left = x;
            if (c.align & Qt::AlignRight)
                left = x + w.at(k) - c.imageSize.width();
            else if (c.align & Qt::AlignHCenter)
                left = x + (w.at(k) - c.imageSize.width()) / 2;
            // On the base line, as an inline image sits.
            const int top = y + std::max(0, fm.ascent() - c.imageSize.height());
            if (!pm.isNull())
                p.drawPixmap(QRect(QPoint(left, top), c.imageSize), pm);
        } else if (!c.text.isEmpty()) {
            p.setFont(f);
            QTextLayout layout(c.text, f);
            QTextOption option;
            option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
            option.setAlignment(c.align);
            layout.setTextOption(option);
            layoutLines(layout, w.at(k), fm.lineSpacing());
            layout.draw(&p, QPointF(x, y));
        }
        x += w.at(k) + spacing;
    }
    p.restore();
}

} // namespace QOR
