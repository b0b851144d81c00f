#include "zprintstring.h"

namespace {
// Millimetres to twips.
int twips(int mm) { return int(mm * 56.6929 + 0.5); }
} // namespace

void zPrintString::setFont(int size, int font) { m_body += QStringLiteral("\\f%1\\fs%2 ").arg(font).arg(size * 2); }

void zPrintString::bold(bool on) { m_body += on ? QStringLiteral("\\b ") : QStringLiteral("\\b0 "); }

void zPrintString::append(const QString& text) { m_body += escape(text); }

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
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}") + colors + QLatin1Char('\n') + m_body +
           QLatin1Char('}');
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

psRow::psRow(const QString& text, const QColor& background, int, int, const QColor& fontColor, int)
    : m_background(background), m_fontColor(fontColor)
{
    if (!text.isEmpty())
        m_cells << text;
}

psRow& psRow::operator<<(const QString& cell)
{
    m_cells << cell;
    return *this;
}

psTable::psTable(const QString& layout, int, int, int, int)
{
    for (const QString& column : layout.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString c = column.trimmed();
        m_widths.append(c.size() > 1 ? c.mid(1).toInt() : 0);
    }
}

void psTable::toPrintString(zPrintString& out) const
{
    for (const Entry& e : m_rows) {
        QString r = QStringLiteral("\\trowd\\trgaph0");
        if (e.header)
            r += QStringLiteral("\\trhdr");
        int x = 0;
        for (int w : m_widths) {
            x += twips(w);
            r += QStringLiteral("\\cellx%1").arg(x);
        }
        r += QStringLiteral("\\pard\\intbl ");
        const int color = out.colorIndex(e.row.fontColor());
        const QStringList cells = e.row.cells();
        for (int i = 0; i < m_widths.size(); ++i) {
            r += QLatin1Char('{');
            if (color)
                r += QStringLiteral("\\cf%1 ").arg(color);
            r += zPrintString::escape(cells.value(i)) + QStringLiteral("}\\cell ");
        }
        r += QStringLiteral("\\row\n");
        out.appendRtf(r);
    }
}
