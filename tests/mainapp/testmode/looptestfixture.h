#pragma once
// What the tests share whose step runs the Qt event loop and ends it (the GUI and print tests of
// the run). Ending the loop ends every later loop of the process too (QCoreApplication::exit), so
// each such test has a process, and a tst_ file, of its own.
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/testflags.h"
#include "testkit/testkit.h"
#include <QCoreApplication>
#include <QTimer>

namespace looptest {

// Ends a loop that the test under way left running, so that a fault fails instead of hanging.
struct LoopWatchdog
{
    bool fired = false;
    QTimer timer;
    explicit LoopWatchdog(int ms)
    {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            fired = true;
            QCoreApplication::exit(0);
        });
        timer.start(ms);
    }
};

// The start of each test: test mode, the income-tax modes, a fresh case and an empty log.
inline void freshStart()
{
    rs_setAnyTest(true);
    testkit::resetProgram(0x10037);
    testkit::freshIncomeTaxCase();
    QorPlatformApi::LogSink::clear();
}

} // namespace looptest
