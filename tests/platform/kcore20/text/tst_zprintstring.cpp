// Print texts shown as HTML in the preview: tables whose rows cut the columns differently.
#include "kcore20/text/zprintstring.h"
#include <QtTest>

class TestZPrintString : public QObject
{
    Q_OBJECT

private slots:
    // A heading over all columns, item rows of three, a sum over the first two: each cell spans
    // the columns between its edges, right-aligned columns stay right-aligned, one table.
    void tableCellsSpanTheirColumns()
    {
        zPrintString text;
        psTable table(QStringLiteral("L40,L90,R40"), 15, 0, 1, 3);
        psRow head(QStringLiteral("L170"), QColor(180, 180, 180), 2, 1, QColor(), 0);
        head << QStringLiteral("Bemessungsgrundlage für 2020");
        table.appendHeader(head);
        psRow item(QStringLiteral("L40,L90,R40"));
        item << QStringLiteral("Anlage N") << QStringLiteral("Bruttoarbeitslohn") << QStringLiteral("40.000,00");
        table.append(item);
        psRow sum(QStringLiteral("L130,R40"), QColor(180, 180, 180), 1, 1, QColor(), 0);
        sum << QStringLiteral("Bemessungsgrundlage:") << QStringLiteral("40.000,00");
        table.append(sum);
        table.toPrintString(text);
        const QString html = zPrintString::toHtml(text.toString());
        QCOMPARE(html.count(QStringLiteral("<table")), 1);
        QCOMPARE(html.count(QStringLiteral("<tr>")), 3);
        QVERIFY2(html.contains(QStringLiteral("<td colspan=\"3\" width=\"100%\"")), qPrintable(html));
        QVERIFY2(html.contains(QStringLiteral("<td align=\"right\" width=\"23%\">40.000,00</td>")), qPrintable(html));
        QVERIFY2(html.contains(QStringLiteral("<td colspan=\"2\" width=\"76%\"")), qPrintable(html));
        QVERIFY(!html.contains(QChar(1)) && !html.contains(QChar(2)));
    }
};

QTEST_APPLESS_MAIN(TestZPrintString)
#include "tst_zprintstring.moc"
