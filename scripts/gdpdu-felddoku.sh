#!/usr/bin/env bash
# Renders the GDPdU field documentation PDFs in resources/gdpdu/ from their HTML sources.
# Run after editing resources/gdpdu/*-felddokumentation.html; needs qtbase5-dev (scripts/deps.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cat >"$work/render.cpp" <<'EOF'
#include <QFile>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QTextDocument>

// render <html> <pdf> <title>
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 4)
        return 2;
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly))
        return 1;
    QTextDocument doc;
    doc.setHtml(QString::fromUtf8(in.readAll()));
    QPdfWriter pdf(QString::fromLocal8Bit(argv[2]));
    pdf.setTitle(QString::fromUtf8(argv[3]));
    pdf.setCreator(QStringLiteral("Tellumar"));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    doc.print(&pdf);
    return 0;
}
EOF
# shellcheck disable=SC2046
g++ -std=c++17 -fPIC -o "$work/render" "$work/render.cpp" $(pkg-config --cflags --libs Qt5Gui)

g="$root/resources/gdpdu"
QT_QPA_PLATFORM=offscreen "$work/render" "$g/eur-felddokumentation.html" "$g/EUR-Felddokumentation-2020-09-22.pdf" \
  "EÜR Felddokumentation"
QT_QPA_PLATFORM=offscreen "$work/render" "$g/fahrtenbuch-felddokumentation.html" \
  "$g/Fahrtenbuch-Felddokumentation-20-03-2019.pdf" "Fahrtenbuch Felddokumentation"
echo "gdpdu: PDFs rendered in $g"
