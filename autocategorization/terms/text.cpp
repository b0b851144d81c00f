/*
 * Matches candidate texts and word phrases against the term's keywords. Outside collect mode the
 * first hit among placeholders, then values, answers true and leaves its text in the result. In
 * collect mode matching values add their rule numbers to the result and the answer stays false, so
 * that evaluation goes on. set_collect_mode prepares the lookups this needs, and they refer to
 * values by position, so it has to run again after the values change.
 */
#include "autocategorization/terms/text.h"

#include "autocategorization/text.h"

#include <algorithm>
#include <string_view>

namespace autocategorization_manager {
namespace terms {

namespace {
bool phrase_at(const std::vector<std::string>& words, const std::vector<std::string>& entries, std::size_t start)
{
    // Keeps entries[start + j] in range below; a phrase longer than the remaining entries cannot
    // match.
    if (start + words.size() > entries.size())
        return false;
    for (std::size_t j = 0; j < words.size(); ++j)
        if (words[j] != entries[start + j])
            return false;
    return true;
}
} // namespace

text::text(std::uint32_t field, std::uint32_t operation, std::uint32_t kind, std::int32_t position,
           std::uint32_t weight, bool negated, keywords values, keywords placeholder_values)
    : base(field, operation, kind, position, weight, negated, std::move(values), std::move(placeholder_values))
{
}

void text::set_collect_mode(bool on)
{
    base::set_collect_mode(on);
    // The old lookups go first, because the sort below moves the values and would leave their
    // positions pointing at other keywords.
    m_index.clear();
    m_lengths.clear();
    m_texts.clear();
    m_first_words.clear();
    m_occurring.clear();
    m_max_words = 0;
    if (!on)
        return;
    // Sorting has to come before the loop, since the index stores positions in this order. The
    // stable sort keeps values that compare equal in their given order.
    std::stable_sort(m_values.begin(), m_values.end());
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        const auto& v = m_values[i];
        m_max_words = std::max(m_max_words, v.words.size());
        m_index[std::string_view(v.text)].push_back(i);
        m_lengths.push_back(v.text.size());
        m_texts.add(v.text);
        // Each value needs at least one word here, as front() on an empty list is undefined.
        m_first_words.add(v.words.front());
    }
    // begins_with needs each length once and in rising order: texts of 5, 3 and 5 characters leave
    // 3 and 5.
    std::sort(m_lengths.begin(), m_lengths.end());
    m_lengths.erase(std::unique(m_lengths.begin(), m_lengths.end()), m_lengths.end());
    // Only a contains term pays for the automaton. The texts are added in the order of m_values,
    // so the numbers it finds are positions there.
    if (m_operation == op_contains) {
        std::vector<std::string_view> texts;
        texts.reserve(m_values.size());
        for (const auto& v : m_values)
            texts.emplace_back(v.text);
        m_occurring.build(texts);
    }
}

namespace {

// The first value of the list that matches answers the term, its text kept as the match.
template <typename List, typename Match>
bool first_hit(const std::string& t, const List& list, types::match_result* result, Match match)
{
    for (const auto& k : list) {
        if (match(t, k.text)) {
            if (result)
                result->text = k.text;
            return true;
        }
    }
    return false;
}

} // namespace

template <typename Match>
bool text::first_match(const std::string& t, const keywords& placeholders, types::match_result* result, Match match)
{
    // Placeholders go first, so when both lists match, the result keeps the placeholder's text.
    return first_hit(t, placeholders, result, match) || first_hit(t, m_values, result, match);
}

// Adds the rule numbers of the values whose text equals t. It uses result without a check, so
// callers must rule out null first.
void text::collect_equal(std::string_view t, types::match_result* result) const
{
    // A quick test that spares most lookups; it may let a wrong text through, which the index then
    // rejects, but must not turn away a text that was added.
    if (!m_texts.may_contain(t))
        return;
    const auto it = m_index.find(t);
    if (it == m_index.end())
        return;
    // Several values can share one text, and each contributes its own rule numbers.
    for (const std::size_t i : it->second)
        result->rule_numbers.insert(m_values[i].rule_numbers.begin(), m_values[i].rule_numbers.end());
}

bool text::begins_with(const std::string& t, const keywords& placeholders, types::match_result* result)
{
    if (!m_collect_mode)
        return first_match(t, placeholders, result, [](const std::string& c, const std::string& k) { return starts_with(c, k); });
    if (!result || m_operation != op_begins_with)
        return false;
    // Every value that the text begins with contributes, not only the first the bisection meets.
    const std::string_view view(t);
    // Looks up one prefix for each distinct value length. With lengths 2, 3 and 6, the text "ABCD"
    // is looked up as "AB" and "ABC", and 6 ends the loop.
    for (const std::size_t len : m_lengths) {
        if (len > view.size())
            break;
        collect_equal(view.substr(0, len), result);
    }
    return false;
}

bool text::equals(const std::string& t, const keywords& placeholders, types::match_result* result)
{
    if (!m_collect_mode)
        return first_match(t, placeholders, result, [](const std::string& c, const std::string& k) { return c == k; });
    if (result && m_operation == op_equals)
        collect_equal(t, result);
    return false;
}

bool text::ends_with(const std::string& t, const keywords& placeholders, types::match_result* result)
{
    // The free function needs its namespace, because the member of the same name hides it here.
    return scan(t, placeholders, result,
                [](const std::string& c, const std::string& k) { return autocategorization_manager::ends_with(c, k); });
}

bool text::contains(const std::string& t, const keywords& placeholders, types::match_result* result)
{
    const auto occurs = [](const std::string& c, const std::string& k) { return c.find(k) != std::string::npos; };
    // The automaton exists only for a collecting contains term; other cases compare the values one
    // by one.
    if (!m_collect_mode || m_operation != op_contains)
        return scan(t, placeholders, result, occurs);
    // A placeholder hit answers the term at once, before any value is collected.
    if (first_hit(t, placeholders, result, occurs))
        return true;
    if (!result)
        return false;
    // A collecting term tries all its values: one pass of the automaton finds those that occur,
    // which then count in the order of the values.
    m_found.clear();
    m_occurring.find_all(t, m_found);
    // A value that occurs repeatedly can be reported repeatedly, in the order of the text. Finds
    // of 4, 1, 4 become 1, 4.
    std::sort(m_found.begin(), m_found.end());
    m_found.erase(std::unique(m_found.begin(), m_found.end()), m_found.end());
    for (const std::uint32_t i : m_found) {
        const auto& k = m_values[i];
        // Each hit overwrites the text, so the last matching value's text remains, while the rule
        // numbers add up.
        result->text = k.text;
        result->rule_numbers.insert(k.rule_numbers.begin(), k.rule_numbers.end());
    }
    return false;
}

template <typename Match>
bool text::scan(const std::string& t, const keywords& placeholders, types::match_result* result, Match match)
{
    if (!m_collect_mode)
        return first_match(t, placeholders, result, match);
    // As in contains, a placeholder ends the scan with true, whereas values are all tried and only
    // collected.
    if (first_hit(t, placeholders, result, match))
        return true;
    if (!result)
        return false;
    for (const auto& k : m_values) {
        if (match(t, k.text)) {
            result->text = k.text;
            result->rule_numbers.insert(k.rule_numbers.begin(), k.rule_numbers.end());
        }
    }
    return false;
}

// Expects from to be a valid index into entries and result to be set; phrase_equals ensures both.
void text::collect_phrases(const std::vector<std::string>& entries, std::size_t from, types::match_result* result)
{
    // A value matches when its text equals the first entries joined by blanks; every such value counts.
    // Entries hold no blank, so the first entry must be a value's first word.
    if (!m_first_words.may_contain(entries[from]))
        return;
    std::string& phrase = m_phrase;
    phrase.clear();
    // No value has more than m_max_words words, so longer phrases need no lookup.
    const std::size_t most = std::min(entries.size() - from, m_max_words);
    // The phrase grows by one entry per round: for "a", "b", "c" with at most two words, "a" and
    // then "a b" are looked up.
    for (std::size_t w = 0; w < most; ++w) {
        if (w > 0)
            phrase.push_back(' ');
        phrase += entries[from + w];
        collect_equal(phrase, result);
    }
}

bool text::phrase_equals(const std::vector<std::string>& entries, std::uint32_t start,
                         const keywords& placeholders, types::match_result* result)
{
    if (!m_collect_mode) {
        // Placeholder texts are split on every call, while values bring their words ready split.
        for (const auto& k : placeholders) {
            if (phrase_at(split_at(k.text, ' '), entries, start)) {
                if (result)
                    result->text = k.text;
                return true;
            }
        }
        for (const auto& k : m_values) {
            if (phrase_at(k.words, entries, start)) {
                if (result)
                    result->text = k.text;
                return true;
            }
        }
        return false;
    }
    if (!result || m_values.empty())
        return false;
    // When collecting, start 0 tries phrases from every entry that is not empty; any other start
    // tries that entry alone.
    if (start == 0) {
        for (std::size_t from = 0; from < entries.size(); ++from)
            if (!entries[from].empty())
                collect_phrases(entries, from, result);
    } else if (start < entries.size()) {
        // The bound checked above matters, since collect_phrases reads entries[from] straight
        // away.
        collect_phrases(entries, start, result);
    }
    return false;
}

} // namespace terms
} // namespace autocategorization_manager
