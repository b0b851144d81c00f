#pragma once
#include <QString>

// Test-mode switches of the run (set from the command line "TEST" switch or by tests).
bool rs_isAnyTest();
void rs_setAnyTest(bool on);
void rs_setTestModeTestId(const QString& id);
QString rs_getTestModeTestId();

namespace QOR {
namespace global {
unsigned long rs_getTestFlags();
void rs_setTestFlags(unsigned long flags);
} // namespace global
} // namespace QOR
