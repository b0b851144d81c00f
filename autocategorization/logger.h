#pragma once
// The engine's own diagnostic log, independent of the program's log.
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

namespace autocategorization_manager {
namespace log {

enum level : int { none = 0, debug = 1, info = 2, warning = 3, error = 4 };

class log_stream
{
public:
    explicit log_stream(std::ostream* out) : m_out(out) {}
    std::ostream* stream() const { return m_out; }

private:
    std::ostream* m_out; // not owned
};

struct clock_reading
{
    unsigned year = 0, month = 0, day = 0;
    unsigned hours = 0, minutes = 0, seconds = 0;
    bool valid = false;
};

// Local date and time now; a time of day outside 0..23:59:59 is all zeros and not valid.
clock_reading local_clock();
clock_reading make_reading(unsigned year, unsigned month, unsigned day,
                           unsigned hours, unsigned minutes, unsigned seconds);
// "[2020-03-05 - 14:07:09 - DEBUG]\n"; the tag names the logger's own level.
std::string format_stamp(const clock_reading& when, int logger_level);

class logger
{
public:
    bool is_enabled(int message_level) const;

    void debug(const std::string& text) { write(log::debug, text); }
    void info(const std::string& text) { write(log::info, text); }
    void warning(const std::string& text) { write(log::warning, text); }
    void error(const std::string& text) { write(log::error, text); }

    void set_level(int level) { m_level = level; }
    int level() const { return m_level; }
    int set_stream(std::ostream& out);
    std::ostream* stream() const { return m_stream ? m_stream->stream() : nullptr; }
    void set_to_buffer(bool on) { m_to_buffer = on; }
    bool to_buffer() const { return m_to_buffer; }
    void set_stamp(bool on) { m_stamp = on; }
    bool stamp() const { return m_stamp; }
    std::string text() const { return m_buffer.str(); }

private:
    void write(int message_level, const std::string& text);

    std::shared_ptr<log_stream> m_stream;
    int m_level = log::none;
    bool m_to_buffer = false;
    std::ostringstream m_buffer;
    bool m_stamp = true;
};

} // namespace log
} // namespace autocategorization_manager
