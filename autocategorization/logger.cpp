#include "autocategorization/logger.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <iostream>

namespace autocategorization_manager {
namespace log {

clock_reading make_reading(unsigned year, unsigned month, unsigned day,
                           unsigned hours, unsigned minutes, unsigned seconds)
{
    clock_reading r;
    r.year = year;
    r.month = month;
    r.day = day;
    if (hours <= 23 && minutes <= 59 && seconds <= 59) {
        r.hours = hours;
        r.minutes = minutes;
        r.seconds = seconds;
        r.valid = true;
    }
    return r;
}

clock_reading local_clock()
{
    const boost::posix_time::ptime now = boost::posix_time::second_clock::local_time();
    const auto d = now.date();
    const auto t = now.time_of_day();
    return make_reading(static_cast<unsigned>(d.year()), static_cast<unsigned>(d.month()),
                        static_cast<unsigned>(d.day()), static_cast<unsigned>(t.hours()),
                        static_cast<unsigned>(t.minutes()), static_cast<unsigned>(t.seconds()));
}

static std::string two_digits(unsigned v)
{
    return (v < 10 ? "0" : "") + std::to_string(v);
}

std::string format_stamp(const clock_reading& when, int logger_level)
{
    static const char* const tags[] = {" - NONE", " - DEBUG", " - INFO", " - WARNING", " - ERROR"};
    const char* tag = (logger_level >= 0 && logger_level <= 4) ? tags[logger_level] : "";
    return "[" + std::to_string(when.year) + "-" + two_digits(when.month) + "-" + two_digits(when.day)
        + " - " + two_digits(when.hours) + ":" + two_digits(when.minutes) + ":"
        + two_digits(when.seconds) + tag + "]\n";
}

bool logger::is_enabled(int message_level) const
{
    if (message_level < log::debug || message_level > log::error)
        return false;
    return m_level >= log::debug && m_level <= message_level;
}

int logger::set_stream(std::ostream& out)
{
    m_stream = std::make_shared<log_stream>(&out);
    return 0;
}

void logger::write(int message_level, const std::string& text)
{
    if (!is_enabled(message_level))
        return;
    std::ostream* out = &std::cout;
    if (m_to_buffer)
        out = &m_buffer;
    else if (m_stream && m_stream->stream())
        out = m_stream->stream();
    if (m_stamp)
        *out << format_stamp(local_clock(), m_level);
    *out << text << "\n\n";
}

} // namespace log
} // namespace autocategorization_manager
