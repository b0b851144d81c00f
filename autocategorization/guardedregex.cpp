#include "autocategorization/guardedregex.h"

namespace autocategorization_manager {

static std::regex::flag_type regex_flags()
{
#if defined(__GLIBCXX__)
    return std::regex::ECMAScript | std::regex_constants::__polynomial;
#else
    return std::regex::ECMAScript;
#endif
}

guarded_regex::guarded_regex(const std::string& pattern)
    : m_pattern(pattern)
    , m_regex(pattern, regex_flags())
{
}

void guarded_regex::check_length(const std::string& text) const
{
    if (text.size() > max_text_length)
        throw regex_text_too_long();
}

bool guarded_regex::full_match(const std::string& text) const
{
    check_length(text);
    return std::regex_match(text, m_regex);
}

bool guarded_regex::full_match(const std::string& text, std::smatch& groups) const
{
    check_length(text);
    return std::regex_match(text, groups, m_regex);
}

bool guarded_regex::search(const std::string& text) const
{
    check_length(text);
    return std::regex_search(text, m_regex);
}

bool guarded_regex::search(const std::string& text, std::smatch& groups) const
{
    check_length(text);
    return std::regex_search(text, groups, m_regex);
}

std::string guarded_regex::replace(const std::string& text, const std::string& with) const
{
    check_length(text);
    return std::regex_replace(text, m_regex, with);
}

} // namespace autocategorization_manager
