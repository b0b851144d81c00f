#pragma once
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Process entry of the program (called by the executable's main).
int tellumarMain(int argc, char* argv[]);

// The program's Qt message handler and its start-up buffer.
void qtMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);
void flushStartupMessages();

// Process-wide state of the entry unit, reachable for tests.
namespace VenoMainState {
bool& constructing();
bool& alive();
QtMessageHandler& previousHandler();
QStringList startupBuffer();
} // namespace VenoMainState
