// Windows the framework opens stay on the screen: the print preview with its buttons, a document's
// maximise button that says what it does next.
#include "kgui20/dataview/rsformprint.h"
#include "kgui20/documents/documentviewer.h"
#include "kgui20/mainwindow/guihelper.h"
#include "testkit/testkit.h"
#include <QDialog>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QtTest>

class TestWindowFit : public QObject
{
    Q_OBJECT

    static QRect screenArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

private slots:
    void fitInto_data()
    {
        QTest::addColumn<QRect>("wanted");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("fits") << QRect(10, 10, 100, 100) << QRect(0, 0, 800, 600) << QRect(10, 10, 100, 100);
        QTest::newRow("too tall: shrunk, moved up") << QRect(0, 100, 800, 1000) << QRect(0, 0, 800, 600) << QRect(0, 0, 800, 600);
        QTest::newRow("off the right edge") << QRect(700, 50, 300, 200) << QRect(0, 0, 800, 600) << QRect(500, 50, 300, 200);
        QTest::newRow("above a panel at the top") << QRect(50, 0, 200, 200) << QRect(0, 30, 800, 570) << QRect(50, 30, 200, 200);
    }
    void fitInto()
    {
        QFETCH(QRect, wanted);
        QFETCH(QRect, area);
        QFETCH(QRect, expected);
        QCOMPARE(GuiHelper::fitInto(wanted, area), expected);
    }

    // A print preview wants a page's height; on any screen its buttons stay on it.
    void printPreviewStaysOnTheScreen()
    {
        testkit::TempHome home;
        testkit::InteractionScript script;
        QRect shown;
        bool buttonsInside = false;
        script.answerDialog([&](QDialog* d) {
            d->show();
            QVERIFY(QTest::qWaitForWindowExposed(d));
            QTRY_VERIFY(screenArea().contains(d->frameGeometry()));
            shown = d->frameGeometry();
            buttonsInside = true;
            for (QPushButton* b : d->findChildren<QPushButton*>())
                buttonsInside = buttonsInside && screenArea().contains(QRect(b->mapToGlobal(QPoint()), b->size()));
            d->reject();
        });
        QVERIFY(!rsFormPrint::preview(nullptr, {}));
        QVERIFY2(screenArea().contains(shown), qPrintable(QStringLiteral("%1x%2").arg(shown.width()).arg(shown.height())));
        QVERIFY(buttonsInside);
    }

    void maximizeButtonSaysWhatItDoes()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* viewer = new QOR::DocumentViewer(&window);
        layout->addWidget(viewer);
        viewer->hideMaximizeButton(false);
        window.resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* button = viewer->findChild<QPushButton*>(QStringLiteral("documentviewer-maximize"));
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("Maximieren"));
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(window.isMaximized());
        QCOMPARE(button->text(), QStringLiteral("Wiederherstellen"));
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!window.isMaximized());
        QCOMPARE(button->text(), QStringLiteral("Maximieren"));
        // Maximised by its frame: the button follows.
        window.showMaximized();
        QTRY_COMPARE(button->text(), QStringLiteral("Wiederherstellen"));
    }
};

QTEST_MAIN(TestWindowFit)
#include "tst_windowfit.moc"
