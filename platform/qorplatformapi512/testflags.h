#pragma once
#include <QString>
#include <QStringList>

// Test-mode switches of the run (set from the command line "TEST" switch or by tests).
bool rs_isAnyTest();
void rs_setAnyTest(bool on);
void rs_setTestModeTestId(const QString& id);
// The test a developer tool runs as in test mode: its name (".FormularPrepare") and id
// ("T1000"); two empty texts end it.
void rs_setTestModeTestId(const QString& name, const QString& id);
QString rs_getTestModeTestId();
QString rs_getTestModeTestName();
// The program id of the case file the runner works on (read from its header).
void rs_setTestModeProgId(const QString& progId);
QString rs_getTestModeProgId();
// The load-and-save test of a program type (1: the case files of this program) runs.
bool rs_isIOTest(int programType);
void rs_setIOTest(int programType, bool on);

// Sub-tests of the run. The sub-mode text is a list of tokens separated by "."; a verify item
// ("verify=EXPRESSION;") is one token however many points its expression holds. A name is a
// selected sub-test when a token equals it (case-sensitive), or, for a name ending in "_"
// such as "export_", when a token begins with it; "verify" is selected when the text holds
// a verify item.
bool rs_isSubTest(const QString& name);
// The rest of the first token that begins with prefix ("export_pdf" for "export_": "pdf");
// a null text when no token begins with it.
QString rs_getSubTest(const QString& prefix);
// Sets the sub-mode text of the run (tokens and verify items as above).
void rs_setTestSubMode(const QString& subMode);
QString rs_getTestSubMode();
// Sets the selected sub-tests directly (the sub-mode text becomes them joined by ".").
void rs_setSubTests(const QStringList& names);
// The sub-mode's tokens, verify items taken out.
QStringList rs_subTestTokens(const QString& subMode);
// The EXPRESSION-PART of every verify item of the text, in order.
QStringList rs_verifyItems(const QString& subMode);

namespace QOR {
namespace global {
unsigned long rs_getTestFlags();
void rs_setTestFlags(unsigned long flags);
// A developer build (the CMake option TELLUMAR_DEVELOPER_BUILD); never true in a user's build.
bool rs_isInternal();
// Developer tools may run: in test mode or in a developer build. Nothing a user can set in
// the options or the INI file turns it on.
bool rs_isDeveloperMode();
} // namespace global
} // namespace QOR

// Test flag: no assertion message boxes.
constexpr unsigned long TESTFLAG_NO_ASSERT_MSG = 0x4000;
