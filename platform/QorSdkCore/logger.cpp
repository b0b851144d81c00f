#include "QorSdkCore/logger.h"
#include "qorplatformapi512/rslog.h"

namespace QOR {
namespace Logging {

void Logger::critical(const QString& category, const QString& text, int reserved)
{
    Q_UNUSED(category) Q_UNUSED(reserved)
    if (m_enabled)
        rs_logError(text);
}

void Logger::warning(const QString& category, const QString& text, int reserved)
{
    Q_UNUSED(category) Q_UNUSED(reserved)
    if (m_enabled)
        rs_logWarning(text);
}

void Logger::info(const QString& category, const QString& text, int reserved)
{
    Q_UNUSED(category) Q_UNUSED(reserved)
    if (m_enabled)
        rs_logInfo(text);
}

void Logger::debug(const QString& category, const QString& text, int reserved)
{
    Q_UNUSED(category) Q_UNUSED(reserved)
    if (m_enabled)
        rs_logInfo(text);
}

Logger::LoggerStream::LoggerStream(std::function<void(const QString&)> sink) : m_sink(std::move(sink)), stream(&m_text)
{
}

Logger::LoggerStream::~LoggerStream()
{
    stream.flush();
    if (m_sink)
        m_sink(m_text);
}

LoggerFactory& LoggerFactory::instance()
{
    static LoggerFactory factory;
    return factory;
}

Logger* LoggerFactory::getLogger(const QString& name)
{
    std::shared_ptr<Logger>& slot = m_loggers[name];
    if (!slot)
        slot = std::make_shared<Logger>(name);
    return slot.get();
}

} // namespace Logging
} // namespace QOR
