#pragma once
// A regular expression from the rule file: exactly the ECMAScript grammar of the standard library,
// matched as the standard library's ECMAScript matcher does, case-sensitive. Any valid pattern is
// accepted, back-references and long or heavily repeated ones included; what keeps a booking from
// hanging is a budget of steps per match instead.
#include <boost/regex.hpp>

#include <cstdint>
#include <memory>
#include <regex>
#include <stdexcept>
#include <string>

namespace autocategorization_manager {

class rule_pattern
{
public:
    // Throws std::regex_error (a std::runtime_error) for a pattern that is not valid ECMAScript.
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
    // A pattern with back-references is matched depth first, which needs stack per character.
    static constexpr std::size_t max_backreference_text_length = 2048;

    // A failure is reported once per pattern; the first call answers true.
    bool first_failure() const;

    // How the pattern is matched: the plain patterns of a rule file (literals, classes, groups,
    // alternatives, repetitions) go to a fast backtracking matcher in a spelling that reads the same
    // there; lookahead, back-references and rarer escapes stay with the standard library's
    // matcher, breadth first where it can.
    enum class matcher { fast, breadth_first, depth_first };
    matcher kind() const { return m_kind; }

    // The fast matcher's spelling of an ECMAScript pattern, or false when it has none that is
    // sure to mean the same.
    static bool translate(const std::string& pattern, std::string& out);

private:
    std::string m_pattern;
    matcher m_kind = matcher::fast;
    boost::regex m_fast;
    std::regex m_std;
    mutable bool m_failed_before = false;
};

} // namespace autocategorization_manager
