// The grid of file buttons (recent files, cloud cases, sample cases) in pages of any width.
#include "kgui20/backstage/rscloudfilegridwidget.h"
#include "kgui20/backstage/rsfilebutton.h"
#include "testkit/testkit.h"
#include <QVBoxLayout>
#include <QtTest>

class TestCloudFileGrid : public QObject
{
    Q_OBJECT

private slots:
    // A page narrower than four buttons puts fewer to a row: no button covers another or
    // reaches past the grid.
    void buttonsNeverOverlap_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("wide") << 900 << 4;
        QTest::newRow("open dialog of a case") << 560 << 3;
        QTest::newRow("narrow") << 380 << 2;
        QTest::newRow("very narrow") << 200 << 1;
    }
    void buttonsNeverOverlap()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        testkit::TempHome home;
        QWidget page;   // the page the grid sits in sets its width
        auto* layout = new QVBoxLayout(&page);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* g = new rsCloudFileGridWidget(0, &page);
        rsCloudFileGridWidget& grid = *g;
        layout->addWidget(g);
        grid.setMusterfaelle();
        page.resize(900, 400);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.resize(width, 800);
        QCoreApplication::processEvents();
        QCOMPARE(grid.columns(), columns);
        const QList<rsFileButton*> buttons = grid.buttons();
        QCOMPARE(buttons.size(), 5);
        for (int i = 0; i < buttons.size(); ++i) {
            if (width >= 200)
                QVERIFY2(buttons[i]->geometry().right() < grid.width(), qPrintable(QString::number(i)));
            for (int j = i + 1; j < buttons.size(); ++j)
                QVERIFY2(!buttons[i]->geometry().intersects(buttons[j]->geometry()), qPrintable(QStringLiteral("%1/%2").arg(i).arg(j)));
        }
        QVERIFY(grid.minimumSizeHint().width() < 250);
    }
};

QTEST_MAIN(TestCloudFileGrid)
#include "tst_cloudfilegrid.moc"
