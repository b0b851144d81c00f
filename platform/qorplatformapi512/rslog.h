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
// start, or set by a developer tool); code that expects empty texts only there checks it.
bool rs_isLogFile();
void rs_setLogFile(bool on);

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
    };
    static QList<Entry> entries();
    static QStringList texts(Kind kind);
    static QStringList logTexts();   // every non-assert line, in order
    static void clear();
    static QString logFilePath();
    static QString assertFilePath();
};

} // namespace QorPlatformApi
