#include "testflags.h"
#include <QSet>

namespace {
struct TestState
{
    bool anyTest = false;
    unsigned long flags = 0;
    QString testId;
    QSet<int> ioTests;
    QStringList subTests;
};
TestState& state()
{
    static TestState s;
    return s;
}
} // namespace

bool rs_isAnyTest() { return state().anyTest; }
void rs_setAnyTest(bool on) { state().anyTest = on; }
void rs_setTestModeTestId(const QString& id) { state().testId = id; }
QString rs_getTestModeTestId() { return state().testId; }
bool rs_isIOTest(int programType) { return state().ioTests.contains(programType); }
void rs_setIOTest(int programType, bool on)
{
    if (on)
        state().ioTests.insert(programType);
    else
        state().ioTests.remove(programType);
}
bool rs_isSubTest(const QString& name) { return state().subTests.contains(name, Qt::CaseInsensitive); }
void rs_setSubTests(const QStringList& names) { state().subTests = names; }

namespace QOR {
namespace global {
unsigned long rs_getTestFlags() { return state().flags; }
void rs_setTestFlags(unsigned long flags) { state().flags = flags; }
} // namespace global
} // namespace QOR
