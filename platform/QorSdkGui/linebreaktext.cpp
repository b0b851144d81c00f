/*
 * Wraps text greedily, word by word, and gives callers pixel metrics of the application style.
 */
#include "linebreaktext.h"
#include <QApplication>
#include <QStyle>

QStringList rs_lineBreakText(const QString& text, const QFontMetrics& metrics, int width)
{
    QStringList lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        // The first word of a line is taken unmeasured, so no empty line precedes an overlong
        // word.
        if (!line.isEmpty() && metrics.horizontalAdvance(candidate) > width) {
            lines << line;
            line = word;
        } else {
            line = candidate;
        }
    }
    // Without words this appends one empty line.
    lines << line;
    return lines;
}

int rs_pixelMetric(int metric) { return QApplication::style()->pixelMetric(static_cast<QStyle::PixelMetric>(metric)); }
