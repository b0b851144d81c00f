#include "autocategorization/guardedregex.h"

namespace autocategorization_manager {

std::string guarded_regex::match::str(std::size_t k) const
{
    return matched(k) ? m_text->substr(position(k), length(k)) : std::string();
}

guarded_regex::guarded_regex(const std::string& pattern)
    : m_pattern(pattern)
    , m_regex(pattern)
{
}

void guarded_regex::check_length(const std::string& text) const
{
    if (text.size() > max_text_length)
        throw regex_text_too_long();
}

bool guarded_regex::answer(ecma_regex::result r) const
{
    if (r == ecma_regex::result::budget_exceeded)
        throw regex_too_complex();
    return r == ecma_regex::result::match;
}

bool guarded_regex::full_match(const std::string& text) const
{
    check_length(text);
    return answer(m_regex.full_match(text));
}

bool guarded_regex::full_match(const std::string& text, match& groups) const
{
    check_length(text);
    groups.m_text = &text;
    groups.m_groups.clear();
    return answer(m_regex.full_match(text, &groups.m_groups));
}

} // namespace autocategorization_manager
