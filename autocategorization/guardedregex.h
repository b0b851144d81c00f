#pragma once
// The engine's own fixed regular expressions (normalisation and the built-in splits), on the
// engine's ECMAScript matcher (ecmaregex.h): no recursion per input byte, a budget of steps per
// match. Patterns of the rule file are rule_pattern (rulepattern.h).
#include "autocategorization/ecmaregex.h"

#include <stdexcept>
#include <string>

namespace autocategorization_manager {

class guarded_regex
{
public:
    // The groups of the last match, over the text that was matched (which must outlive it).
    class match
    {
    public:
        std::size_t size() const { return m_groups.size(); }
        bool matched(std::size_t k) const { return k < m_groups.size() && m_groups[k].matched(); }
        std::string str(std::size_t k) const;
        std::size_t position(std::size_t k) const { return matched(k) ? static_cast<std::size_t>(m_groups[k].begin) : 0; }
        std::size_t length(std::size_t k) const
        {
            return matched(k) ? static_cast<std::size_t>(m_groups[k].end - m_groups[k].begin) : 0;
        }

    private:
        friend class guarded_regex;
        const std::string* m_text = nullptr;
        ecma_regex::groups m_groups;
    };

    // Throws regex_syntax_error for a pattern outside the grammar.
    explicit guarded_regex(const std::string& pattern);

    // Throw regex_text_too_long or regex_too_complex instead of answering.
    bool full_match(const std::string& text) const;
    bool full_match(const std::string& text, match& groups) const;

    const std::string& pattern() const { return m_pattern; }

    // Texts longer than this are not matched at all (a longer booking text is no booking text).
    static constexpr std::size_t max_text_length = 8192;

private:
    bool answer(ecma_regex::result r) const;
    void check_length(const std::string& text) const;

    std::string m_pattern;
    ecma_regex m_regex;
};

class regex_text_too_long : public std::runtime_error
{
public:
    regex_text_too_long() : std::runtime_error("text too long for regular expression") {}
};

class regex_too_complex : public std::runtime_error
{
public:
    regex_too_complex() : std::runtime_error("regular expression took too many steps") {}
};

} // namespace autocategorization_manager
