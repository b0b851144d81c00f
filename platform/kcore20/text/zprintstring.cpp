#include "kcore20/text/zprintstring.h"
#include <QRegularExpression>
#include <algorithm>

namespace {
// Millimetres to twips.
int twips(int mm) { return int(mm * 56.6929 + 0.5); }
} // namespace

void zPrintString::setFont(int size, int font) { m_body += QStringLiteral("\\f%1\\fs%2 ").arg(font).arg(size * 2); }

void zPrintString::bold(bool on) { m_body += on ? QStringLiteral("\\b ") : QStringLiteral("\\b0 "); }

void zPrintString::append(const QString& text) { m_body += escape(text); }

void zPrintString::doctitle(const QString& title, int) { m_title = title; }

void zPrintString::resetPar() { m_body += QStringLiteral("\\pard\\plain "); }

void zPrintString::setTab(int mm, int alignment)
{
    m_body += (alignment == 1 ? QStringLiteral("\\tqr\\tx%1 ") : QStringLiteral("\\tx%1 ")).arg(twips(mm));
}

void zPrintString::tab(int) { m_body += QStringLiteral("\\tab "); }

void zPrintString::lf() { m_body += QStringLiteral("\\par\n"); }

void zPrintString::starthline(int weight) { m_body += QStringLiteral("\\pard\\brdrb\\brdrs\\brdrw%1 ").arg(qMax(1, weight) * 10); }

void zPrintString::endline(int, const QPoint&) { m_body += QStringLiteral("\\par\\pard "); }

int zPrintString::colorIndex(const QColor& color)
{
    if (!color.isValid())
        return 0;
    for (int i = 0; i < m_colors.size(); ++i)
        if (m_colors.at(i).rgb() == color.rgb())
            return i + 1;
    m_colors.append(color);
    return m_colors.size();
}

QString zPrintString::toString() const
{
    QString colors = QStringLiteral("{\\colortbl;");
    for (const QColor& c : m_colors)
        colors += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c.red()).arg(c.green()).arg(c.blue());
    colors += QLatin1Char('}');
    const QString info = m_title.isEmpty() ? QString() : QStringLiteral("{\\info{\\title ") + escape(m_title) + QStringLiteral("}}");
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}") + colors + info + QLatin1Char('\n') +
           m_body + QLatin1Char('}');
}

QString zPrintString::escape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}'))
            out += QLatin1Char('\\') + QString(c);
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\line ");
        else if (u == '\r')
            continue;
        else if (u < 0x20)
            out += QLatin1Char(' ');
        else if (u > 0x7f)
            out += QStringLiteral("\\u%1?").arg(short(u));
        else
            out += c;
    }
    return out;
}

psRow::psRow(const QString& layout, const QColor& background, int weight, int, const QColor& fontColor, int)
    : m_layout(layout), m_background(background), m_fontColor(fontColor), m_weight(weight)
{
}

psRow& psRow::operator<<(const QString& cell)
{
    m_cells << cell;
    return *this;
}

psRow& psRow::addCode(const QString& codes)
{
    m_codes << m_cells.size();
    m_cells << codes;
    return *this;
}

psTable::psTable(const QString& layout, int, int, int, int)
{
    for (const QString& column : layout.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString c = column.trimmed();
        m_widths.append(c.size() > 1 ? c.mid(1).toInt() : 0);
        m_right.append(c.startsWith(QLatin1Char('R'), Qt::CaseInsensitive));
    }
}

void psTable::toPrintString(zPrintString& out) const
{
    for (const Entry& e : m_rows) {
        QString r = QStringLiteral("\\trowd\\trgaph0");
        if (e.header)
            r += QStringLiteral("\\trhdr");
        QVector<int> widths = m_widths;
        QVector<bool> right = m_right;
        if (!e.row.layout().isEmpty()) {
            const psTable own(e.row.layout());
            widths = own.m_widths;
            right = own.m_right;
        }
        const int background = out.colorIndex(e.row.background());
        int x = 0;
        for (int w : widths) {
            x += twips(w);
            if (background)
                r += QStringLiteral("\\clcbpat%1").arg(background);
            r += QStringLiteral("\\cellx%1").arg(x);
        }
        r += QStringLiteral("\\pard\\intbl ");
        const int color = out.colorIndex(e.row.fontColor());
        const QStringList cells = e.row.cells();
        for (int i = 0; i < widths.size(); ++i) {
            r += QLatin1Char('{');
            if (right.value(i))
                r += QStringLiteral("\\qr ");
            if (color)
                r += QStringLiteral("\\cf%1 ").arg(color);
            r += (e.row.isCode(i) ? cells.value(i) : zPrintString::escape(cells.value(i))) + QStringLiteral("}\\cell ");
        }
        r += QStringLiteral("\\row\n");
        out.appendRtf(r);
    }
}

QString zPrintString::toHtml(const QString& rtf)
{
    QString html;
    QString pending;   // text of the current paragraph or cell
    bool inTable = false, inRow = false, bold = false, rule = false;
    QVector<QColor> colors;
    QList<int> rowColors;
    int cellIndex = 0;
    int depth = 0, skipDepth = -1;
    auto flushText = [&] {
        html += pending;
        pending.clear();
    };
    // Rows of one table may cut it into different cells (a heading over all columns, a sum over
    // two): each cell spans the columns between its edges and is as wide as they are.
    QVector<QVector<int>> tableEdges;   // right edges of the cells, per row of the open table
    auto cellMark = [](int row, int cell) { return QStringLiteral("\x01%1:%2\x02").arg(row).arg(cell); };
    auto closeTable = [&] {
        if (!inTable)
            return;
        QVector<int> all;
        for (const QVector<int>& row : tableEdges)
            for (int x : row)
                if (!all.contains(x))
                    all << x;
        std::sort(all.begin(), all.end());
        const int full = all.isEmpty() ? 0 : all.last();
        for (int r = 0; r < tableEdges.size(); ++r)
            for (int c = 0; c < tableEdges[r].size(); ++c) {
                const int from = c == 0 ? 0 : tableEdges[r][c - 1], to = tableEdges[r][c];
                int span = 0;
                for (int x : all)
                    span += x > from && x <= to;
                QString attributes;
                if (span > 1)
                    attributes += QStringLiteral(" colspan=\"%1\"").arg(span);
                if (full > 0 && to > from)
                    attributes += QStringLiteral(" width=\"%1%\"").arg((to - from) * 100 / full);
                html.replace(cellMark(r, c), attributes);
            }
        html.remove(QRegularExpression(QStringLiteral("\x01\\d+:\\d+\x02")));
        html += QStringLiteral("</table>");
        tableEdges.clear();
        inTable = false;
    };
    auto openCell = [&] {
        const int c = cellIndex < rowColors.size() ? rowColors.at(cellIndex) : 0;
        const QString mark = tableEdges.isEmpty() ? QString() : cellMark(tableEdges.size() - 1, cellIndex);
        html += c > 0 && c <= colors.size() ? QStringLiteral("<td%1 bgcolor=\"%2\">").arg(mark, colors.at(c - 1).name())
                                            : QStringLiteral("<td%1>").arg(mark);
    };
    const int n = rtf.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = rtf.at(i);
        if (c == QLatin1Char('{')) {
            ++depth;
            // Tables of the header and destinations carry no text of their own.
            static const QStringList skipped{QStringLiteral("\\fonttbl"), QStringLiteral("\\info"), QStringLiteral("\\*")};
            for (const QString& s : skipped)
                if (skipDepth < 0 && rtf.midRef(i + 1, s.size()) == s)
                    skipDepth = depth;
            if (skipDepth < 0 && rtf.midRef(i + 1, 9) == QLatin1String("\\colortbl")) {
                const int end = rtf.indexOf(QLatin1Char('}'), i);
                const QString table = rtf.mid(i, end - i);
                static const QRegularExpression rgb(QStringLiteral("\\\\red(\\d+)\\\\green(\\d+)\\\\blue(\\d+);"));
                auto it = rgb.globalMatch(table);
                while (it.hasNext()) {
                    const auto m = it.next();
                    colors << QColor(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
                }
                i = end;
                --depth;
            }
            continue;
        }
        if (c == QLatin1Char('}')) {
            if (depth == skipDepth)
                skipDepth = -1;
            --depth;
            continue;
        }
        if (skipDepth >= 0)
            continue;
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            continue;
        if (c != QLatin1Char('\\')) {
            pending += QString(c).toHtmlEscaped();
            continue;
        }
        // A control symbol or word.
        if (i + 1 < n && !rtf.at(i + 1).isLetter()) {
            const QChar s = rtf.at(++i);
            if (s == QLatin1Char('\\') || s == QLatin1Char('{') || s == QLatin1Char('}'))
                pending += s;
            continue;
        }
        int j = i + 1;
        while (j < n && rtf.at(j).isLetter())
            ++j;
        const QString word = rtf.mid(i + 1, j - i - 1);
        int k = j;
        if (k < n && (rtf.at(k) == QLatin1Char('-') || rtf.at(k).isDigit()))
            ++k;
        while (k < n && rtf.at(k).isDigit())
            ++k;
        const QString number = rtf.mid(j, k - j);
        if (k < n && rtf.at(k) == QLatin1Char(' '))
            ++k;
        i = k - 1;
        if (word == QLatin1String("par")) {
            if (inTable && !inRow)
                closeTable();
            flushText();
            if (rule) {
                html += QStringLiteral("<hr>");
                rule = false;
            } else {
                html += QStringLiteral("<br>");
            }
        } else if (word == QLatin1String("line")) {
            pending += QStringLiteral("<br>");
        } else if (word == QLatin1String("tab")) {
            pending += QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;");
        } else if (word == QLatin1String("b")) {
            const bool on = number != QLatin1String("0");
            if (on != bold)
                pending += on ? QStringLiteral("<b>") : QStringLiteral("</b>");
            bold = on;
        } else if (word == QLatin1String("u")) {
            pending += QChar(ushort(number.toShort()));
            if (i + 1 < n && rtf.at(i + 1) == QLatin1Char('?'))
                ++i;
        } else if (word == QLatin1String("brdrb")) {
            rule = true;
        } else if (word == QLatin1String("trowd")) {
            flushText();
            if (!inTable)
                html += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\">");
            inTable = inRow = true;
            rowColors.clear();
            tableEdges.append(QVector<int>());
            cellIndex = 0;
        } else if (word == QLatin1String("clcbpat")) {
            rowColors << number.toInt();
        } else if (word == QLatin1String("cellx")) {
            if (rowColors.size() <= cellIndex)
                rowColors << 0;
            if (!tableEdges.isEmpty())
                tableEdges.last() << number.toInt();
            ++cellIndex;
        } else if (word == QLatin1String("qr") && inRow) {
            const int open = html.lastIndexOf(QStringLiteral("<td"));
            if (open >= 0 && html.indexOf(QLatin1Char('>'), open) == html.size() - 1)
                html.insert(open + 3, QStringLiteral(" align=\"right\""));
        } else if (word == QLatin1String("intbl")) {
            html += QStringLiteral("<tr>");
            cellIndex = 0;
            openCell();
        } else if (word == QLatin1String("cell")) {
            if (bold)
                pending += QStringLiteral("</b>");
            flushText();
            html += QStringLiteral("</td>");
            ++cellIndex;
            openCell();
            if (bold)
                pending += QStringLiteral("<b>");
        } else if (word == QLatin1String("row")) {
            if (html.endsWith(QStringLiteral("</td>")) == false) {
                const int open = html.lastIndexOf(QStringLiteral("<td"));
                if (open >= 0)
                    html.truncate(open);
            }
            html += QStringLiteral("</tr>");
            inRow = false;
        } else if (word == QLatin1String("pard")) {
            if (inTable && !inRow)
                closeTable();
        }
        // Fonts, sizes, colours, tab stops and the header mark leave the text as it is.
    }
    flushText();
    closeTable();
    if (bold)
        html += QStringLiteral("</b>");
    html.replace(QStringLiteral("%pgn"), QStringLiteral("1"));
    return html;
}
