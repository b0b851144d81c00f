#pragma once
#include <QHash>
#include <QString>
#include <QTextStream>
#include <functional>
#include <memory>

namespace QOR {
namespace Logging {

// A named logger of the framework. Its messages go into the program log at the matching
// level (critical as an error line, debug as an information line); a disabled logger drops
// them. The category travels with the message and is not part of the line.
class Logger
{
public:
    explicit Logger(const QString& name) : m_name(name) {}
    QString name() const { return m_name; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; }

    void critical(const QString& category, const QString& text, int reserved);
    void warning(const QString& category, const QString& text, int reserved);
    void info(const QString& category, const QString& text, int reserved);
    void debug(const QString& category, const QString& text, int reserved);

    // A message written piece by piece into stream; the whole text goes to the sink once, when
    // the stream ends.
    class LoggerStream
    {
    public:
        explicit LoggerStream(std::function<void(const QString&)> sink);
        ~LoggerStream();
        LoggerStream(const LoggerStream&) = delete;
        LoggerStream& operator=(const LoggerStream&) = delete;

    private:
        QString m_text;
        std::function<void(const QString&)> m_sink;

    public:
        QTextStream stream;
    };

private:
    QString m_name;
    bool m_enabled = true;
};

// The program's loggers by name, made on first request and kept for the run.
class LoggerFactory
{
public:
    static LoggerFactory& instance();
    Logger* getLogger(const QString& name);

private:
    QHash<QString, std::shared_ptr<Logger>> m_loggers;
};

} // namespace Logging
} // namespace QOR
