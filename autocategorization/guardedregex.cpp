#include "autocategorization/guardedregex.h"

#include <algorithm>
#include <cctype>
#include <vector>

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

void guarded_regex::check_size(const std::string& pattern)
{
    if (pattern.size() > max_pattern_length)
        throw std::regex_error(std::regex_constants::error_complexity);
    // Rough size of the automaton: every atom counts once, a bounded repetition {n,m} copies its
    // atom up to m times, nested repetitions multiply.
    struct frame
    {
        std::size_t sum = 0;
    };
    std::vector<frame> stack(1);
    std::size_t last = 0;
    auto add = [&](std::size_t n) {
        stack.back().sum += n;
        if (stack.back().sum > max_pattern_states)
            throw std::regex_error(std::regex_constants::error_complexity);
    };
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '\\') {
            ++i;
            last = 1;
            add(1);
        } else if (c == '[') {
            std::size_t j = i + 1;
            if (j < pattern.size() && pattern[j] == '^')
                ++j;
            if (j < pattern.size() && pattern[j] == ']')
                ++j;
            while (j < pattern.size() && pattern[j] != ']')
                j += pattern[j] == '\\' ? 2 : 1;
            i = j;
            last = 1;
            add(1);
        } else if (c == '(') {
            stack.emplace_back();
            last = 0;
        } else if (c == ')') {
            if (stack.size() > 1) {
                last = stack.back().sum + 1;
                stack.pop_back();
                add(last);
            }
        } else if (c == '{') {
            std::size_t j = i + 1;
            std::size_t low = 0, high = 0;
            bool comma = false, digits = false;
            while (j < pattern.size() && (std::isdigit(static_cast<unsigned char>(pattern[j])) || pattern[j] == ',')) {
                if (pattern[j] == ',') {
                    comma = true;
                } else {
                    digits = true;
                    std::size_t& n = comma ? high : low;
                    n = std::min<std::size_t>(n * 10 + static_cast<std::size_t>(pattern[j] - '0'), max_pattern_states + 1);
                }
                ++j;
            }
            if (j < pattern.size() && pattern[j] == '}' && digits) {
                const std::size_t copies = std::max<std::size_t>({low, high, 1}) + (comma && high == 0 ? 1 : 0);
                add(last * (copies - 1));
                last = last * copies;
                i = j;
            } else {
                last = 1;
                add(1);
            }
        } else if (c == '*' || c == '+' || c == '?' || c == '|' || c == '^' || c == '$') {
            add(1);
        } else {
            last = 1;
            add(1);
        }
    }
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
