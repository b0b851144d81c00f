#pragma once
// A regular expression from the rule file, read and matched by the engine's own ECMAScript grammar
// over bytes (ecmaregex.h), case-sensitive. What keeps a booking from hanging on a pattern that
// backtracks without end is a budget of steps per match.
#include "autocategorization/ecmaregex.h"

#include <cstdint>
#include <string>

namespace autocategorization_manager {

class rule_pattern
{
public:
    // Throws regex_syntax_error (a std::runtime_error) for a pattern outside the grammar.
    explicit rule_pattern(const std::string& pattern);

    enum class outcome { match, no_match, failed };

    // Whole-text match. A match that runs out of budget, or a text too long to try, is failed:
    // no match, with the reason in why.
    outcome full_match(const std::string& text, std::string& why) const;

    const std::string& pattern() const { return m_pattern; }

    // Characters looked at per match; a legitimate pattern stays far below it.
    static constexpr std::uint64_t step_budget = ecma_regex::default_budget;
    // Longer texts are not tried at all (no booking text is that long).
    static constexpr std::size_t max_text_length = 8192;

    // A failure is reported once per pattern; the first call answers true.
    bool first_failure() const;

private:
    std::string m_pattern;
    ecma_regex m_regex;
    mutable bool m_failed_before = false;
};

} // namespace autocategorization_manager
