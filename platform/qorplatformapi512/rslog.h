#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// Program log: one line per call in <writable home>/tellumar.log.
void rs_logInfo(const QString& text);
void rs_logWarning(const QString& text);
void rs_logError(const QString& text);
void rs_logFatalError(const QString& text);
// The second family takes a context number first.
void rs_logInfo(int context, const QString& text);
void rs_logWarning(int context, const QString& text);
void rs_logError(int context, const QString& text);
void rs_logFatalError(int context, const QString& text);

// Appends to the assertion log; answers whether the caller should break into the debugger
// (only when the developer switch TELLUMAR_BREAK_ON_ASSERT is set and no test runs).
bool qor_logAssert(const char* file, int line, const QString& text);

// Whether the detailed developer log is switched on (TELLUMAR_LOGFILE in the environment at
// start, set by a developer tool, or a log file opened with rs_openLogFile); code that expects
// empty texts only there checks it.
bool rs_isLogFile();
void rs_setLogFile(bool on);

// Directs the program log into the file at path until rs_deleteLogFile (append false: the file
// is started afresh). False when the file cannot be opened; the log then stays where it was.
bool rs_openLogFile(const QString& path, bool append);
// Ends the file log (the file stays on disk); the log goes back to the program log.
void rs_deleteLogFile();
// The file the log goes to now.
QString rs_currentLogFile();
// Context of the following lines (the test file a test works on); shown before each line.
void rs_logSetKontext(const QString& context, const QString& second, const QString& third);
QString rs_logKontext();
// A heading line that separates a part of the log (the case a test run works on).
void rs_logSection(const QString& title);
// Whether an error or fatal line was logged since the start of the run (or LogSink::clear).
bool rs_isAnyError();

namespace QorPlatformApi {

// In-memory copy of every log and assertion line, read by tests.
class LogSink
{
public:
    enum Kind { Info, Warning, Error, FatalError, Assert };
    struct Entry
    {
        Kind kind;
        QString text;
        QString context;   // rs_logSetKontext at the time of the line
    };
    static QList<Entry> entries();
    static QStringList texts(Kind kind);
    static QStringList logTexts();   // every non-assert line, in order
    // Also forgets that an error was logged (rs_isAnyError).
    static void clear();
    static QString logFilePath();
    static QString assertFilePath();
};

} // namespace QorPlatformApi
