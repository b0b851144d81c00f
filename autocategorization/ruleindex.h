#pragma once
// Built once per rule file: which main-list rules a booking can reach at all. A rule whose first
// term is a mandatory text term gives way to no booking that lacks every key of that term, so it
// is only looked at when a word, a line or a prefix of the booking names it. Also keeps the facts
// that the evaluation asks of every rule in flat arrays.
#include "autocategorization/rule.h"
#include "autocategorization/types.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace autocategorization_manager {

class rule_index
{
public:
    void build(const types::rule_list& rules, const types::template_rule_list& templates,
               const std::vector<types::keyword_table>& tables, const types::number_set& combination_members);
    std::size_t size() const { return m_facts.size(); }

    // Sets open[i] to 1 for every rule that may hold for the booking and to 0 for the others.
    void mark(const types::booking_texts& in, std::vector<std::uint8_t>& open) const;

    struct facts
    {
        std::uint32_t max_score = 0;
        std::uint32_t exclusion_group = 0;
        bool final_rule = false;
        bool combination_member = false; // one of its categories is a member of a combination
    };
    const facts& at(std::size_t i) const { return m_facts[i]; }
    // The governed rules of each keyword table, ascending.
    const std::vector<std::uint32_t>& governed(std::size_t table) const { return m_governed[table]; }
    const std::vector<types::rule_list*>& template_lists() const { return m_template_lists; }

private:
    enum source : unsigned {
        normalized, purpose, lines, additional, normalized_words, purpose_words, additional_words, source_count
    };
    struct keys
    {
        std::unordered_map<std::string_view, std::vector<std::uint32_t>> rules;
        std::vector<std::size_t> lengths; // distinct key lengths, ascending (prefix keys only)
    };
    void add_key(source s, bool prefix, const std::string& key, std::uint32_t rule);
    void look_up(const keys& k, bool prefix, const std::string& text, std::vector<std::uint8_t>& open) const;

    std::vector<facts> m_facts;
    std::vector<std::uint32_t> m_always; // rules without a key: looked at for every booking
    keys m_equal[source_count];          // whole texts; for word lists the first word of a phrase
    keys m_prefix[source_count];
    std::deque<std::string> m_key_texts; // owns what the maps' views point to
    std::vector<std::vector<std::uint32_t>> m_governed;
    std::vector<types::rule_list*> m_template_lists;
};

} // namespace autocategorization_manager
