/*
 * Narrows the rules of the main list to those a booking can reach, so that the others need no
 * evaluation. build turns the values of each suitable first term into keys, one map per text
 * source and kind of comparison, and puts the remaining rules on a list that is always looked at.
 * mark then looks up the booking's texts, lines and words in those maps and raises a flag per rule
 * found. A flag is only a preselection: the rule's terms still decide.
 */
#include "autocategorization/ruleindex.h"

#include "autocategorization/terms/text.h"
#include "autocategorization/text.h"

#include <algorithm>
#include <typeinfo>

namespace autocategorization_manager {

namespace {

// The texts a field's term reads, as sources of the index (two at most).
struct field_sources
{
    // A value of -1 means no source; without a first source the rule cannot be keyed.
    int first = -1;
    int second = -1;
    bool words = false;
};

field_sources sources_of(std::uint32_t field)
{
    // The order must match rule_index::source, because build casts these numbers to it.
    enum { normalized, purpose, lines, additional, normalized_words, purpose_words, additional_words };
    // These cases must agree with the texts base::evaluate reads for the same field. A text read
    // there but not listed here would make the index skip rules that hold.
    switch (field) {
    case 2: return {normalized, -1, false};
    case 4: return {purpose, -1, false};
    case 6: return {lines, -1, false};
    case 8: return {normalized, purpose, false};
    case 13: return {additional, -1, false};
    case 3: return {normalized_words, -1, true};
    case 5: return {purpose_words, -1, true};
    case 9: return {normalized_words, purpose_words, true};
    case 14: return {additional_words, -1, true};
    default: return {};
    }
}

bool contains_category(const types::number_set& members, const types::category_score& c)
{
    return types::contains_number(members, static_cast<std::uint32_t>(c.id));
}

} // namespace

void rule_index::add_key(source s, bool prefix, const std::string& key, std::uint32_t rule)
{
    keys& k = prefix ? m_prefix[s] : m_equal[s];
    // The map's key is a view, so the text needs a fixed place first. A deque keeps its elements
    // where they are when it grows at the end; a vector would move them and leave the views
    // dangling.
    m_key_texts.push_back(key);
    auto& list = k.rules[std::string_view(m_key_texts.back())];
    // build adds rules in ascending order, so comparing with the last entry is enough to keep a
    // rule from being listed twice under one key.
    if (list.empty() || list.back() != rule)
        list.push_back(rule);
    if (prefix && std::find(k.lengths.begin(), k.lengths.end(), key.size()) == k.lengths.end()) {
        // look_up stops at the first length that is too long, which needs ascending order.
        k.lengths.push_back(key.size());
        std::sort(k.lengths.begin(), k.lengths.end());
    }
}

void rule_index::build(const types::rule_list& rules, const types::template_rule_list& templates,
                       const std::vector<types::keyword_table>& tables, const types::number_set& combination_members)
{
    *this = rule_index();
    m_facts.resize(rules.size());
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const types::rule& r = rules.at(i);
        facts& f = m_facts[i];
        f.max_score = r.max_score();
        f.exclusion_group = r.exclusion_group();
        f.final_rule = r.is_final();
        f.combination_member = contains_category(combination_members, r.main_category())
            || contains_category(combination_members, r.second_category())
            || contains_category(combination_members, r.third_category());

        // Only a mandatory, plain text term that begins with or equals its values gives keys:
        // when none of them is in the booking the term fails and the rule ends there.
        const auto index = static_cast<std::uint32_t>(i);
        const terms::term_ptr first = r.terms().empty() ? terms::term_ptr() : r.terms().front();
        const field_sources where = first ? sources_of(first->field()) : field_sources();
        // The exact type is compared because a class derived from text could match in its own way.
        // Negated, weighted or collecting terms and those with placeholders are left out: for them
        // a missing key does not prove that the rule fails.
        const bool keyed = first && typeid(*first) == typeid(terms::text) && first->weight() == 0
            && !first->negated() && !first->collect_mode() && first->placeholder_values().empty()
            && (first->operation() == terms::op_begins_with || first->operation() == terms::op_equals)
            && where.first >= 0;
        if (!keyed) {
            m_always.push_back(index);
            continue;
        }
        const bool prefix = first->operation() == terms::op_begins_with;
        // A term without values adds no key, so mark leaves its rule closed. The position selector
        // is ignored, which can only open too many rules, not too few.
        for (const auto& v : first->values()) {
            // A phrase in a word list starts with its first word.
            const std::string key = !prefix && where.words ? v.text.substr(0, v.text.find(' ')) : v.text;
            add_key(static_cast<source>(where.first), prefix, key, index);
            // Fields 8 and 9 read two sources, and a hit in either one is enough.
            if (where.second >= 0)
                add_key(static_cast<source>(where.second), prefix, key, index);
        }
    }

    m_governed.reserve(tables.size());
    // Copied into flat vectors in table order, so governed(i) belongs to tables[i].
    for (const auto& t : tables)
        m_governed.emplace_back(t.governed_rules().begin(), t.governed_rules().end());
    // Plain pointers without ownership, in ascending order of template id.
    for (const auto& entry : templates.lists())
        m_template_lists.push_back(entry.second.get());
}

void rule_index::look_up(const keys& k, bool prefix, const std::string& text, std::vector<std::uint8_t>& open) const
{
    if (k.rules.empty())
        return;
    const std::string_view view(text);
    auto mark_found = [&](std::string_view key) {
        const auto it = k.rules.find(key);
        if (it != k.rules.end())
            for (const std::uint32_t r : it->second)
                open[r] = 1;
    };
    if (!prefix) {
        mark_found(view);
        return;
    }
    // Each stored key length is cut from the front of the text and looked up whole. With lengths
    // 3, 4 and 8 a text of 6 bytes is tried at 3 and 4, then the loop ends.
    for (const std::size_t len : k.lengths) {
        if (len > view.size())
            break;
        mark_found(view.substr(0, len));
    }
}

void rule_index::mark(const types::booking_texts& in, std::vector<std::uint8_t>& open) const
{
    // Flags of the previous booking are cleared, so the caller can reuse one vector.
    open.assign(m_facts.size(), 0);
    for (const std::uint32_t r : m_always)
        open[r] = 1;
    for (const bool prefix : {false, true}) {
        const keys* k = prefix ? m_prefix : m_equal;
        look_up(k[normalized], prefix, in.normalized_purpose, open);
        look_up(k[purpose], prefix, in.purpose, open);
        look_up(k[additional], prefix, in.additional_text, open);
        // Splitting creates new strings, so it is done only when some rule has keys for lines.
        if (!k[lines].rules.empty())
            for (const auto& line : split_at(in.purpose, '\n'))
                look_up(k[lines], prefix, line, open);
        for (const auto& w : in.normalized_words)
            look_up(k[normalized_words], prefix, w, open);
        for (const auto& w : in.purpose_words)
            look_up(k[purpose_words], prefix, w, open);
        for (const auto& w : in.additional_words)
            look_up(k[additional_words], prefix, w, open);
    }
}

} // namespace autocategorization_manager
