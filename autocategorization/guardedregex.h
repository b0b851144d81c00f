#pragma once
// The engine's own fixed regular expressions (ECMAScript grammar): normalisation, pattern terms and
// the built-in splits. Matching must neither hang on backtracking nor recurse once per input byte:
// with libstdc++ the automaton runs in its polynomial (breadth-first) mode, where time grows
// linearly with the text and the stack with the pattern only. Patterns of the rule file are
// rule_pattern (rulepattern.h).
#include <regex>
#include <stdexcept>
#include <string>

namespace autocategorization_manager {

class guarded_regex
{
public:
    // Throws std::regex_error for a pattern that does not compile or that would need backtracking.
    explicit guarded_regex(const std::string& pattern);

    bool full_match(const std::string& text) const;
    bool full_match(const std::string& text, std::smatch& groups) const;
    bool search(const std::string& text) const;
    bool search(const std::string& text, std::smatch& groups) const;
    std::string replace(const std::string& text, const std::string& with) const;

    const std::string& pattern() const { return m_pattern; }

    // Texts longer than this are not matched at all (a longer booking text is no booking text).
    static constexpr std::size_t max_text_length = 8192;

private:
    void check_length(const std::string& text) const;

    std::string m_pattern;
    std::regex m_regex;
};

class regex_text_too_long : public std::runtime_error
{
public:
    regex_text_too_long() : std::runtime_error("text too long for regular expression") {}
};

} // namespace autocategorization_manager
