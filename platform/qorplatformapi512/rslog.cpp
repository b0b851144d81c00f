/*
 * Writes log and assertion lines to files and keeps a copy of each in memory. The rs_log functions
 * and qor_logAssert all end in record, which stores the entry and copies the current context and
 * target file under one mutex, then formats the line and appends it after the lock is released.
 * The shared state sits in function-local statics built on first use, so static objects elsewhere
 * can log from their constructors.
 */
#include "rslog.h"
#include "clock.h"
#include "folders.h"
#include "testflags.h"
#include <QFile>
#include <QMutex>
#include <QTextStream>
#include <cstdio>

namespace QorPlatformApi {

namespace {
// Not recursive: code that holds it must not call an rs_log function, because record would lock it
// again and wait forever.
QMutex& sinkMutex()
{
    static QMutex m;
    return m;
}
QList<LogSink::Entry>& sink()
{
    static QList<LogSink::Entry> s;
    return s;
}
struct LogState
{
    QString file;        // rs_openLogFile, empty: the program log
    QString context;
    bool anyError = false;
};
LogState& logState()
{
    static LogState s;
    return s;
}

const char* kindName(LogSink::Kind k)
{
    switch (k) {
    case LogSink::Info: return "INFO";
    case LogSink::Warning: return "WARNING";
    case LogSink::Error: return "ERROR";
    case LogSink::FatalError: return "FATAL";
    case LogSink::Assert: return "ASSERT";
    }
    return "";
}

void appendLine(const QString& path, const QString& line)
{
    // The file is opened and closed for each line, so the text has left the program when the call
    // returns, and a log deleted meanwhile is created again.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        // An unwritable log must not stop the program; say it once on stderr.
        static bool told = false;
        // One flag for all paths: after the first failure, a failure with another file is silent
        // too.
        if (!told) {
            told = true;
            std::fprintf(stderr, "Tellumar: Protokoll kann nicht geschrieben werden: %s\n",
                         qPrintable(path));
        }
        return;
    }
    // Declared after f, so it is destroyed first and flushes its text into the still open file.
    QTextStream out(&f);
    out.setCodec("UTF-8");
    out << line << '\n';
}

// A negative context means that no number is shown. With the number 7 and the context "a.txt", an
// error "x" becomes "<time> ERROR [7] {a.txt} x".
void record(LogSink::Kind kind, int context, const QString& text, const QString& where = QString())
{
    QString ctx, file;
    {
        // Covers only the shared state, not the file access, so lines of two threads can reach the
        // file in another order than the memory copy.
        QMutexLocker lock(&sinkMutex());
        ctx = logState().context;
        file = logState().file;
        if (kind == LogSink::Error || kind == LogSink::FatalError)
            logState().anyError = true;
        // The list grows until LogSink::clear; old entries are not dropped.
        sink().append({kind, text, ctx});
    }
    QString line = Clock::now().toString(Qt::ISODateWithMs) + ' ' + kindName(kind) + ' ';
    if (context >= 0)
        line += '[' + QString::number(context) + "] ";
    // An assertion line leaves the context out of its file, though the entry in memory carries it.
    if (!ctx.isEmpty() && kind != LogSink::Assert)
        line += '{' + ctx + "} ";
    line += text;
    if (!where.isEmpty())
        line += QStringLiteral("  (") + where + ')';
    if (kind == LogSink::Assert)
        appendLine(LogSink::assertFilePath(), line);
    else
        appendLine(file.isEmpty() ? LogSink::logFilePath() : file, line);
}
} // namespace

QList<LogSink::Entry> LogSink::entries()
{
    QMutexLocker lock(&sinkMutex());
    // The caller gets its own copy, so it can go through the list while other code logs.
    return sink();
}

QStringList LogSink::texts(Kind kind)
{
    QStringList out;
    for (const Entry& e : entries())
        if (e.kind == kind)
            out << e.text;
    return out;
}

QStringList LogSink::logTexts()
{
    QStringList out;
    for (const Entry& e : entries())
        if (e.kind != Assert)
            out << e.text;
    return out;
}

void LogSink::clear()
{
    QMutexLocker lock(&sinkMutex());
    sink().clear();
    // The context and the target file stay as they are, and so do the files on disk.
    logState().anyError = false;
}

QString LogSink::logFilePath() { return Folders::writableHome() + "/tellumar.log"; }
QString LogSink::assertFilePath() { return Folders::writableHome() + "/assert.log"; }

} // namespace QorPlatformApi

using QorPlatformApi::LogSink;

void rs_logInfo(const QString& text) { QorPlatformApi::record(LogSink::Info, -1, text); }
void rs_logWarning(const QString& text) { QorPlatformApi::record(LogSink::Warning, -1, text); }
void rs_logError(const QString& text) { QorPlatformApi::record(LogSink::Error, -1, text); }
void rs_logFatalError(const QString& text) { QorPlatformApi::record(LogSink::FatalError, -1, text); }
void rs_logInfo(int c, const QString& text) { QorPlatformApi::record(LogSink::Info, c, text); }
void rs_logWarning(int c, const QString& text) { QorPlatformApi::record(LogSink::Warning, c, text); }
void rs_logError(int c, const QString& text) { QorPlatformApi::record(LogSink::Error, c, text); }
void rs_logFatalError(int c, const QString& text) { QorPlatformApi::record(LogSink::FatalError, c, text); }

bool qor_logAssert(const char* file, int line, const QString& text)
{
    const QString where = QString::fromUtf8(file ? file : "") + ':' + QString::number(line);
    QorPlatformApi::record(LogSink::Assert, -1, text, where);
    // Only the presence of the variable counts; the value "0" switches it on as well.
    return !rs_isAnyTest() && qEnvironmentVariableIsSet("TELLUMAR_BREAK_ON_ASSERT");
}

namespace {
bool& detailedLog()
{
    // The environment is read at the first call only; after that rs_setLogFile alone changes the
    // value.
    static bool on = qEnvironmentVariableIsSet("TELLUMAR_LOGFILE");
    return on;
}
} // namespace

bool rs_isLogFile() { return detailedLog() || !QorPlatformApi::logState().file.isEmpty(); }
void rs_setLogFile(bool on) { detailedLog() = on; }

bool rs_openLogFile(const QString& path, bool append)
{
    if (path.isEmpty())
        return false;
    QFile f(path);
    // Opened here only to test it and, without append, to empty it; appendLine opens it again for
    // each line.
    if (!f.open(QIODevice::WriteOnly | (append ? QIODevice::Append : QIODevice::Truncate))) {
        // Must stay before the mutex is taken, since record locks it. The line goes to the
        // previous target, which is still set.
        rs_logError(QStringLiteral("Protokolldatei kann nicht geöffnet werden: %1").arg(path));
        return false;
    }
    f.close();
    QMutexLocker lock(&QorPlatformApi::sinkMutex());
    QorPlatformApi::logState().file = path;
    return true;
}

void rs_deleteLogFile()
{
    QMutexLocker lock(&QorPlatformApi::sinkMutex());
    QorPlatformApi::logState().file.clear();
}

QString rs_currentLogFile()
{
    QMutexLocker lock(&QorPlatformApi::sinkMutex());
    const QString f = QorPlatformApi::logState().file;
    return f.isEmpty() ? LogSink::logFilePath() : f;
}

void rs_logSetKontext(const QString& context, const QString& second, const QString& third)
{
    QString joined = context;
    // Empty texts are left out: "a", "" and "c" give "a | c", and three empty texts end the
    // context.
    for (const QString& more : {second, third})
        if (!more.isEmpty())
            joined += QStringLiteral(" | ") + more;
    QMutexLocker lock(&QorPlatformApi::sinkMutex());
    QorPlatformApi::logState().context = joined;
}

QString rs_logKontext()
{
    QMutexLocker lock(&QorPlatformApi::sinkMutex());
    return QorPlatformApi::logState().context;
}

void rs_logSection(const QString& title) { rs_logInfo(QStringLiteral("==== %1 ====").arg(title)); }

bool rs_isAnyError()
{
    QMutexLocker lock(&QorPlatformApi::sinkMutex());
    // Raised by Error and FatalError lines; warnings and assertions leave it alone.
    return QorPlatformApi::logState().anyError;
}
