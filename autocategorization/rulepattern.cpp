#include "autocategorization/rulepattern.h"

#include <bitset>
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

using byte_set = std::bitset<256>;

bool ascii_alnum(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

void hex(std::string& out, unsigned char c)
{
    static const char digits[] = "0123456789ABCDEF";
    out += "\\x";
    out += digits[c >> 4];
    out += digits[c & 15];
}

void literal(std::string& out, unsigned char c)
{
    if (ascii_alnum(c))
        out += static_cast<char>(c);
    else
        hex(out, c);
}

// \d, \s and \w of the standard library's matcher over char in the classic locale; the capital
// letters are their complements.
bool class_escape(char e, byte_set& set)
{
    byte_set s;
    switch (e | 0x20) {
    case 'd':
        for (int c = '0'; c <= '9'; ++c)
            s.set(c);
        break;
    case 's':
        for (const char c : {' ', '\t', '\n', '\v', '\f', '\r'})
            s.set(static_cast<unsigned char>(c));
        break;
    case 'w':
        for (int c = 0; c < 128; ++c)
            if (ascii_alnum(static_cast<unsigned char>(c)) || c == '_')
                s.set(c);
        break;
    default:
        return false;
    }
    set = (e & 0x20) ? s : ~s;
    return true;
}

// Control escapes both grammars read as one character.
int control_escape(char e)
{
    switch (e) {
    case 't': return '\t';
    case 'n': return '\n';
    case 'r': return '\r';
    case 'f': return '\f';
    case 'v': return '\v';
    default: return -1;
    }
}

bool syntax_character(char c)
{
    return std::string("^$\\.*+?()[]{}|/-").find(c) != std::string::npos;
}

// A set as a class the fast matcher reads alike: only ASCII ranges are written, a set holding
// every byte above 0x7F is written as the complement of its ASCII part.
bool emit_set(std::string& out, const byte_set& set)
{
    if (set.none()) {
        out += "(?!)";
        return true;
    }
    if (set.all()) {
        out += "(?:[^\\x0A]|\\x0A)";
        return true;
    }
    bool high_all = true, high_none = true;
    for (int c = 128; c < 256; ++c) {
        high_all = high_all && set.test(c);
        high_none = high_none && !set.test(c);
    }
    if (!high_all && !high_none)
        return false;
    const byte_set ascii = high_all ? ~set : set;
    out += high_all ? "[^" : "[";
    for (int c = 0; c < 128;) {
        if (!ascii.test(c)) {
            ++c;
            continue;
        }
        int end = c;
        while (end + 1 < 128 && ascii.test(end + 1))
            ++end;
        hex(out, static_cast<unsigned char>(c));
        if (end > c) {
            out += '-';
            hex(out, static_cast<unsigned char>(end));
        }
        c = end + 1;
    }
    out += ']';
    return true;
}

// One item of a bracket expression: a character (value >= 0) or a class escape (set).
bool class_atom(const std::string& p, std::size_t& i, int& value, byte_set& set)
{
    value = -1;
    const unsigned char c = static_cast<unsigned char>(p[i]);
    if (c != '\\') {
        // Named classes, collating elements and bytes above ASCII are left to the reference.
        if (c >= 0x80 || (c == '[' && i + 1 < p.size() && (p[i + 1] == ':' || p[i + 1] == '.' || p[i + 1] == '=')))
            return false;
        value = c;
        ++i;
        return true;
    }
    if (i + 1 >= p.size())
        return false;
    const char e = p[i + 1];
    i += 2;
    if (class_escape(e, set))
        return true;
    if (e == 'b') {
        value = '\b';
        return true;
    }
    value = control_escape(e);
    if (value < 0 && syntax_character(e))
        value = static_cast<unsigned char>(e);
    return value >= 0;
}

bool bracket(const std::string& p, std::size_t& i, std::string& out)
{
    ++i;
    bool negated = false;
    if (i < p.size() && p[i] == '^') {
        negated = true;
        ++i;
    }
    byte_set set;
    bool first = true;
    for (;;) {
        if (i >= p.size())
            return false;
        // "]" closes the class even first: "[]" is the empty class, "[^]" any character.
        if (p[i] == ']') {
            ++i;
            break;
        }
        const bool plain_dash = p[i] == '-';
        int a = -1;
        byte_set a_set;
        if (!class_atom(p, i, a, a_set))
            return false;
        const bool range = i + 1 < p.size() && p[i] == '-' && p[i + 1] != ']';
        if (plain_dash && !first && !(i < p.size() && p[i] == ']'))
            return false;
        if (!range) {
            if (a >= 0)
                set.set(static_cast<std::size_t>(a));
            else
                set |= a_set;
            first = false;
            continue;
        }
        ++i;
        if (p[i] == '-' || a < 0)
            return false;
        int b = -1;
        byte_set b_set;
        if (!class_atom(p, i, b, b_set) || b < 0 || b < a)
            return false;
        for (int c = a; c <= b; ++c)
            set.set(static_cast<std::size_t>(c));
        // "a-b-c" is read differently by different matchers.
        if (i + 1 < p.size() && p[i] == '-' && p[i + 1] != ']')
            return false;
        first = false;
    }
    return emit_set(out, negated ? ~set : set);
}

} // namespace

bool rule_pattern::translate(const std::string& p, std::string& out)
{
    out.clear();
    for (std::size_t i = 0; i < p.size();) {
        const char c = p[i];
        switch (c) {
        case '\\': {
            if (i + 1 >= p.size())
                return false;
            const char e = p[i + 1];
            i += 2;
            byte_set set;
            if (class_escape(e, set)) {
                if (!emit_set(out, set))
                    return false;
            } else if (control_escape(e) >= 0) {
                hex(out, static_cast<unsigned char>(control_escape(e)));
            } else if (syntax_character(e)) {
                hex(out, static_cast<unsigned char>(e));
            } else {
                // \b, \B, back-references, \0, \c, \x, \u and identity escapes of letters.
                return false;
            }
            break;
        }
        case '.':
            out += "[^\\x0A\\x0D]";
            ++i;
            break;
        case '^':
            out += "\\A";
            ++i;
            break;
        case '$':
            out += "\\z";
            ++i;
            break;
        case '(':
            if (i + 1 < p.size() && p[i + 1] == '?') {
                if (i + 2 < p.size() && p[i + 2] == ':') {
                    out += "(?:";
                    i += 3;
                    break;
                }
                return false; // lookahead
            }
            out += '(';
            ++i;
            break;
        case ')':
        case '|':
        case '*':
        case '+':
        case '?':
            out += c;
            ++i;
            break;
        case '{': {
            const std::size_t close = p.find('}', i);
            if (close == std::string::npos)
                return false;
            for (std::size_t k = i + 1; k < close; ++k)
                if (!(p[k] >= '0' && p[k] <= '9') && p[k] != ',')
                    return false;
            out.append(p, i, close - i + 1);
            i = close + 1;
            break;
        }
        case '[':
            if (!bracket(p, i, out))
                return false;
            break;
        default:
            literal(out, static_cast<unsigned char>(c));
            ++i;
            break;
        }
    }
    return true;
}

rule_pattern::rule_pattern(const std::string& pattern)
    : m_pattern(pattern)
    , m_std(pattern, std::regex::ECMAScript) // the grammar: what does not compile here is refused
{
    std::string fast;
    if (translate(pattern, fast)) {
        try {
            m_fast.assign(fast, boost::regex::perl);
            m_std = std::regex();
            return;
        } catch (const std::runtime_error&) {
            // The reference compiled it; so does it match it.
        }
    }
#if defined(__GLIBCXX__)
    try {
        // Breadth first: time grows with the text, the stack only with the pattern.
        m_std = std::regex(pattern, std::regex::ECMAScript | std::regex_constants::__polynomial);
        m_kind = matcher::breadth_first;
        return;
    } catch (const std::regex_error&) {
        // Back-references need the depth-first matcher.
    }
#endif
    m_kind = matcher::depth_first;
}

rule_pattern::outcome rule_pattern::full_match(const std::string& text, std::string& why) const
{
    const std::size_t limit = m_kind == matcher::depth_first ? max_backreference_text_length : max_text_length;
    if (text.size() > limit) {
        why = "text too long for regular expression";
        return outcome::failed;
    }
    std::uint64_t steps = 0;
    const counting_iterator first(text.data(), &steps);
    const counting_iterator last(text.data() + text.size(), &steps);
    try {
        const bool matched =
            m_kind == matcher::fast ? boost::regex_match(first, last, m_fast) : std::regex_match(first, last, m_std);
        return matched ? outcome::match : outcome::no_match;
    } catch (const budget_exceeded&) {
        why = "matching took more than " + std::to_string(step_budget) + " steps";
    } catch (const std::runtime_error& e) {
        // The libraries' own limits (complexity, memory of a backtracking stack).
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
