#pragma once
#include <QString>
#include <QStringList>

// Test-mode switches of the run (set from the command line "TEST" switch or by tests).
bool rs_isAnyTest();
void rs_setAnyTest(bool on);
void rs_setTestModeTestId(const QString& id);
QString rs_getTestModeTestId();
// The load-and-save test of a program type (1: the case files of this program) runs.
bool rs_isIOTest(int programType);
void rs_setIOTest(int programType, bool on);
// Sub-tests of the regression run ("eue", "anlagen"), selected by name.
bool rs_isSubTest(const QString& name);
void rs_setSubTests(const QStringList& names);

namespace QOR {
namespace global {
unsigned long rs_getTestFlags();
void rs_setTestFlags(unsigned long flags);
} // namespace global
} // namespace QOR
