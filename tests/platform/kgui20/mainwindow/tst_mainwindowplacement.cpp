// Where the main window opens: filling the screen on a first start, then as the user left it,
// never larger than the screen.
#include "kgui20/mainwindow/rscommonmainwindow.h"
#include "kgui20/mainwindow/rsprofilechangeaction.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "testkit/testkit.h"
#include <QScreen>
#include <QtTest>

class TestMainWindowPlacement : public QObject
{
    Q_OBJECT

    static QRect screenArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

private slots:
    void firstStartFillsTheScreenMaximised()
    {
        testkit::TempHome home;
        rsCommonMainWindow w;
        w.resize(640, 400);
        QVERIFY(!w.restoreMainWindow());
        QVERIFY(w.windowState() & Qt::WindowMaximized);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.frameGeometry(), screenArea());
        // Un-maximised it still fits: the normal geometry is the screen too.
        w.showNormal();
        QVERIFY(screenArea().contains(w.geometry()));
    }

    // What the user left is stored at quit; the next start takes it, fitted to the screen now.
    void storedGeometryComesBackInsideTheScreen_data()
    {
        QTest::addColumn<QRect>("left");
        QTest::addColumn<bool>("maximised");
        const QRect area = screenArea();
        QTest::newRow("fits") << QRect(area.topLeft() + QPoint(30, 20), area.size() / 2) << false;
        QTest::newRow("larger than the screen") << QRect(area.topLeft(), area.size() * 2) << false;
        QTest::newRow("beyond the right edge") << QRect(area.topRight() - QPoint(100, -10), area.size() / 2) << false;
        QTest::newRow("maximised") << QRect(area.topLeft() + QPoint(30, 20), area.size() / 2) << true;
    }
    void storedGeometryComesBackInsideTheScreen()
    {
        QFETCH(QRect, left);
        QFETCH(bool, maximised);
        testkit::TempHome home;
        {
            rsCommonMainWindow before;
            before.setGeometry(left);
            if (maximised)
                before.setWindowState(Qt::WindowMaximized);
            QCOMPARE(before.saveMainWindow(), 1);
        }
        QVERIFY(rsProfileChangeAction::hasWidgetGeometry(QStringLiteral("MainWindow")));

        rsCommonMainWindow w;
        QVERIFY(w.restoreMainWindow());
        QCOMPARE(bool(w.windowState() & Qt::WindowMaximized), maximised);
        const QRect area = screenArea();
        QVERIFY2(area.contains(w.geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(w.x()).arg(w.y()).arg(w.width()).arg(w.height())));
        if (area.contains(left))
            QCOMPARE(w.geometry(), left);
        else
            QCOMPARE(w.size(), left.size().boundedTo(area.size()));
    }
};

QTEST_MAIN(TestMainWindowPlacement)
#include "tst_mainwindowplacement.moc"
