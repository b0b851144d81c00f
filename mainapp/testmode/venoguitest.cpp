// The GUI test and the print test of the regression run: the loaded case is handed to the
// running user interface, and the run waits in the event loop until the framework's dialog test
// or the print slot ends it.
#include "mainapp/testmode/venotest.h"
#include "mainapp/rsdromainwindow.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/testflags.h"
#include <QEventLoop>
#include <QTimer>

namespace {
void guiTestLogTry(const QString& step) { rs_logInfo(QStringLiteral("try %1").arg(step, 0, QLatin1Char(' '))); }

// The application's loop is already running (the test run starts from it), so the test runs a
// loop of its own; QCoreApplication::exit and quit end it as they end the application's.
void guiTestRunEventLoop()
{
    QEventLoop loop;
    loop.exec();
}
} // namespace

void runGuiTest(rsDroMainWindow* window)
{
    if (!window)
        return;
    if (rs_isSubTest(QStringLiteral("1280"))) {
        window->showNormal();
        window->resize(1280, 1024);
        if (window->width() != 1280)
            rs_logError(QStringLiteral("MainWidget kann nicht auf 1280'er Weite gesetzt werden. width: %1").arg(window->width()));
        else
            rs_logInfo(QStringLiteral("MainWidget auf 1280'er Weite gesetzt!"));
    } else {
        window->showMaximized();
        rs_logInfo(QStringLiteral("MainWidget maximized!"));
    }
    window->doCheckGuiAfterClose(0, 0, true);
    guiTestLogTry(QStringLiteral("try Open"));
    window->tryOpenDialogsStart(0);
    guiTestLogTry(QStringLiteral("exec"));
    guiTestRunEventLoop();
    guiTestLogTry(QStringLiteral("DB-Baum Konsistent(2)"));
    if (Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex()))
        v->invariantAll();
}

void runPrintTest(rsDroMainWindow* window, const QString& subMode)
{
    if (!window)
        return;
    rs_logInfo(subMode);
    window->doCheckGuiAfterClose(0, 0, true);
    QTimer::singleShot(0, window, SLOT(printTest()));
    guiTestLogTry(QStringLiteral("exec Printtest"));
    guiTestRunEventLoop();
}
