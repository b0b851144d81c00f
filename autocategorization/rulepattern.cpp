/*
 * Wraps one compiled pattern and keeps a match within fixed limits. A text that is too long or a
 * match that uses up its steps comes back as failed with a reason, apart from a plain no_match, so
 * the caller can report it.
 */
#include "autocategorization/rulepattern.h"

namespace autocategorization_manager {

rule_pattern::rule_pattern(const std::string& pattern)
    : m_pattern(pattern)
    , m_regex(pattern)
{
}

rule_pattern::outcome rule_pattern::full_match(const std::string& text, std::string& why) const
{
    // A text of exactly max_text_length bytes is still tried.
    if (text.size() > max_text_length) {
        why = "text too long for regular expression";
        return outcome::failed;
    }
    switch (m_regex.full_match(text, nullptr, step_budget)) {
    case ecma_regex::result::match:
        return outcome::match;
    case ecma_regex::result::no_match:
        return outcome::no_match;
    // Leaves the switch for the shared failure exit below.
    case ecma_regex::result::budget_exceeded:
        break;
    }
    why = "matching took more than " + std::to_string(step_budget) + " steps";
    return outcome::failed;
}

bool rule_pattern::first_failure() const
{
    // The flag is mutable so that a const pattern can remember that it was reported.
    const bool first = !m_failed_before;
    m_failed_before = true;
    return first;
}

} // namespace autocategorization_manager
