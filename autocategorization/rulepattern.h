#pragma once
// A regular expression from the rule file (ECMAScript grammar, case-sensitive). Any valid pattern
// is accepted, back-references and long or heavily repeated ones included; what keeps a booking
// from hanging is a budget of steps per match instead.
#include <boost/regex.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace autocategorization_manager {

class rule_pattern
{
public:
    // Throws boost::regex_error (a std::runtime_error) for a pattern that does not compile.
    explicit rule_pattern(const std::string& pattern);

    enum class outcome { match, no_match, failed };

    // Whole-text match. A match that runs out of budget, or a text too long to try, is failed:
    // no match, with the reason in why.
    outcome full_match(const std::string& text, std::string& why) const;

    const std::string& pattern() const { return m_pattern; }

    // Characters looked at per match; a legitimate pattern stays far below it.
    static constexpr std::uint64_t step_budget = 250000;
    // Longer texts are not tried at all (no booking text is that long).
    static constexpr std::size_t max_text_length = 8192;

    // A failure is reported once per pattern; the first call answers true.
    bool first_failure() const;

private:
    std::string m_pattern;
    boost::regex m_regex;
    mutable bool m_failed_before = false;
};

} // namespace autocategorization_manager
