#pragma once
#include "kgui20/rscommonapplication.h"
#include <QMetaObject>
#include <QWidget>
#include <QtTest>

// Runs a test object inside the application's own start-up (its run hook), so the tests see the
// main window and start center that the application itself made.
template <typename App, typename Test> int runTestUnderApplication(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv, false);
    Test test;
    int rc = 0;
    rsCommonApplication::setRunHook([&](rsCommonApplication& a) {
        // The start-up cloud login would ask in the middle of these tests.
        if (QWidget* w = a.commonMainWidget())
            w->setProperty("NoAutomaticLoginDialog", true);
        rc = QTest::qExec(&test, argc, argv);
        QMetaObject::invokeMethod(&a, "quit", Qt::QueuedConnection);
    });
    app.main();
    rsCommonApplication::setRunHook(nullptr);
    return rc;
}
