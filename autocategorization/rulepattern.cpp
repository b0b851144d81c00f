#include "autocategorization/rulepattern.h"

#include <iterator>

namespace autocategorization_manager {

namespace {

struct budget_exceeded
{
};

// Walks the text like a pointer and counts every character the matcher reads, so that a
// pattern which backtracks without end is stopped after a fixed amount of work.
class counting_iterator
{
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    counting_iterator() = default;
    counting_iterator(const char* at, std::uint64_t* steps) : m_at(at), m_steps(steps) {}

    reference operator*() const
    {
        if (++*m_steps > rule_pattern::step_budget)
            throw budget_exceeded();
        return *m_at;
    }
    reference operator[](difference_type n) const { return *(*this + n); }
    counting_iterator& operator++() { ++m_at; return *this; }
    counting_iterator operator++(int) { counting_iterator old = *this; ++m_at; return old; }
    counting_iterator& operator--() { --m_at; return *this; }
    counting_iterator operator--(int) { counting_iterator old = *this; --m_at; return old; }
    counting_iterator& operator+=(difference_type n) { m_at += n; return *this; }
    counting_iterator& operator-=(difference_type n) { m_at -= n; return *this; }
    friend counting_iterator operator+(counting_iterator i, difference_type n) { return i += n; }
    friend counting_iterator operator+(difference_type n, counting_iterator i) { return i += n; }
    friend counting_iterator operator-(counting_iterator i, difference_type n) { return i -= n; }
    friend difference_type operator-(const counting_iterator& a, const counting_iterator& b) { return a.m_at - b.m_at; }
    friend bool operator==(const counting_iterator& a, const counting_iterator& b) { return a.m_at == b.m_at; }
    friend bool operator!=(const counting_iterator& a, const counting_iterator& b) { return a.m_at != b.m_at; }
    friend bool operator<(const counting_iterator& a, const counting_iterator& b) { return a.m_at < b.m_at; }
    friend bool operator>(const counting_iterator& a, const counting_iterator& b) { return a.m_at > b.m_at; }
    friend bool operator<=(const counting_iterator& a, const counting_iterator& b) { return a.m_at <= b.m_at; }
    friend bool operator>=(const counting_iterator& a, const counting_iterator& b) { return a.m_at >= b.m_at; }

private:
    const char* m_at = nullptr;
    std::uint64_t* m_steps = nullptr;
};

// ECMAScript: "^" and "$" hold only at the ends of the text and "." stops at line ends.
constexpr boost::regex::flag_type syntax = boost::regex::ECMAScript | boost::regex::no_mod_m | boost::regex::no_mod_s;

} // namespace

rule_pattern::rule_pattern(const std::string& pattern)
    : m_pattern(pattern)
    , m_regex(pattern, syntax)
{
}

rule_pattern::outcome rule_pattern::full_match(const std::string& text, std::string& why) const
{
    if (text.size() > max_text_length) {
        why = "text too long for regular expression";
        return outcome::failed;
    }
    std::uint64_t steps = 0;
    const counting_iterator first(text.data(), &steps);
    const counting_iterator last(text.data() + text.size(), &steps);
    try {
        return boost::regex_match(first, last, m_regex) ? outcome::match : outcome::no_match;
    } catch (const budget_exceeded&) {
        why = "matching took more than " + std::to_string(step_budget) + " steps";
    } catch (const std::runtime_error& e) {
        // The library's own limits (complexity, memory of its backtracking stack).
        why = e.what();
    }
    return outcome::failed;
}

bool rule_pattern::first_failure() const
{
    const bool first = !m_failed_before;
    m_failed_before = true;
    return first;
}

} // namespace autocategorization_manager
