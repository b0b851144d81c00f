#pragma once
#include <QFontMetrics>
#include <QStringList>

// Breaks a text into lines no wider than width at blanks; a word wider than the width stands on
// a line of its own. At least one line.
QStringList rs_lineBreakText(const QString& text, const QFontMetrics& metrics, int width);
// A pixel metric of the application's style (no widget).
int rs_pixelMetric(int metric);
