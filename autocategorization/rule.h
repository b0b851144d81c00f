/*
 * Holds the rule model that the evaluation works on: rules made of terms, lists of rules, template
 * lists found by id, keyword tables and combinations of categories. Most of the data is fixed at
 * construction, but rules and lists also carry a state, and lists a best score, that change while
 * bookings are processed. Terms and template lists are held through shared pointers, so a template
 * list can be reached from the map and from terms at once.
 */
#pragma once
// Rules, rule lists, keyword tables and combination rules.
#include "autocategorization/terms/base.h"
#include "autocategorization/types.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace autocategorization_manager {
namespace types {

// One rule with up to three categories and the terms that decide on them. Only m_state changes
// after construction through the members here; evaluate reads neither it nor the maximum score, so
// honouring those is up to the caller.
class rule
{
public:
    rule(category_score main_category, category_score second_category, category_score third_category,
         bool final_rule, std::uint32_t exclusion_group, std::uint32_t max_score,
         std::vector<terms::term_ptr> terms, std::uint32_t sequence, number_set suppressed_rules);

    // mode flags: 2 main category, 1 second, 4 third.
    category_score evaluate(std::uint32_t mode, const booking_texts& in) const;

    const category_score& main_category() const { return m_main; }
    const category_score& second_category() const { return m_second; }
    const category_score& third_category() const { return m_third; }
    bool is_final() const { return m_final; }
    std::uint32_t exclusion_group() const { return m_exclusion_group; }
    std::uint32_t max_score() const { return m_max_score; }
    const std::vector<terms::term_ptr>& terms() const { return m_terms; }
    std::uint32_t sequence() const { return m_sequence; }
    std::uint32_t state() const { return m_state; }
    // A rule starts open; any state other than 0 closes it until set_state(0) is called.
    bool is_open() const { return m_state == 0; }
    void set_state(std::uint32_t state) { m_state = state; }
    // The reference lives as long as the rule; the copy below stays valid when the rule is moved
    // or destroyed.
    const number_set& suppressed_rules() const { return m_suppressed; }
    number_set suppressed_rules_copy() const { return m_suppressed; }

private:
    // Its score is also the starting score when the second or third category is chosen.
    category_score m_main;
    category_score m_second;
    category_score m_third;
    bool m_final;
    std::uint32_t m_exclusion_group;
    std::uint32_t m_max_score;
    // Order matters: terms run from the front, and rule_index takes its keys from the first one.
    std::vector<terms::term_ptr> m_terms;
    std::uint32_t m_sequence;
    std::uint32_t m_state = 0;
    number_set m_suppressed;
};

// An ordered list of rules with a cached outcome. The state belongs to one booking, so it has to
// be set back to not_evaluated before the next one.
class rule_list
{
public:
    // Per-booking cache states of template lists.
    enum : std::uint32_t { not_evaluated = 0, has_result = 1, no_result = 2, in_evaluation = 3 };

    // Appending may move the rules in memory, so references from at() do not survive it. Positions
    // do, and rule_index uses them as rule numbers.
    void append(rule r) { m_rules.push_back(std::move(r)); }
    std::size_t size() const { return m_rules.size(); }
    // The index is not checked and must be below size().
    rule& at(std::size_t i) { return m_rules[i]; }
    const rule& at(std::size_t i) const { return m_rules[i]; }
    std::vector<rule>& rules() { return m_rules; }
    std::uint32_t state() const { return m_state; }
    void set_state(std::uint32_t state) { m_state = state; }
    std::uint32_t best_score() const { return m_best_score; }
    void set_best_score(std::uint32_t score) { m_best_score = score; }

private:
    std::vector<rule> m_rules;
    std::uint32_t m_state = 0;
    std::uint32_t m_best_score = 0;
};

using rule_list_ptr = std::shared_ptr<rule_list>;

// Template lists by id, kept in ascending order of id. rule_index stores plain pointers to these
// lists, so they must outlive the index or it must be built again after clear().
class template_rule_list
{
public:
    // An existing entry for the id stays; the new list is dropped.
    void insert(std::uint32_t id, rule_list_ptr list) { m_lists.emplace(id, std::move(list)); }
    // Returns an empty pointer for an unknown id.
    rule_list_ptr find(std::uint32_t id) const;
    std::size_t size() const { return m_lists.size(); }
    bool empty() const { return m_lists.empty(); }
    const std::map<std::uint32_t, rule_list_ptr>& lists() const { return m_lists; }
    // Template rules hold terms that share this list; clearing breaks that cycle.
    void clear() { m_lists.clear(); }

    // Nesting of template evaluations in progress; deep chains are cut off before the stack suffers.
    unsigned depth = 0;
    // A limit for users of depth to compare against; nothing in this class enforces it.
    static constexpr unsigned max_depth = 32;

private:
    std::map<std::uint32_t, rule_list_ptr> m_lists;
};

// Terms that run for their matches rather than for a score, together with the numbers of the rules
// they govern.
class keyword_table
{
public:
    keyword_table(std::vector<terms::term_ptr> terms, number_set governed_rules)
        : m_terms(std::move(terms)), m_governed(std::move(governed_rules))
    {
    }

    void evaluate(std::uint32_t ignored, const booking_texts& in, match_result* result) const;
    const number_set& governed_rules() const { return m_governed; }
    const std::vector<terms::term_ptr>& terms() const { return m_terms; }

private:
    std::vector<terms::term_ptr> m_terms;
    number_set m_governed;
};

// Gives a category of its own when all its parts were found with enough score.
class combination_rule
{
public:
    combination_rule(category_score category, std::vector<category_score> parts)
        : m_category(std::move(category)), m_parts(std::move(parts))
    {
    }

    category_score check(std::vector<category_score>& found) const;
    const category_score& category() const { return m_category; }
    const std::vector<category_score>& parts() const { return m_parts; }

private:
    // Here the score is a bonus added to the sum of the hits.
    category_score m_category;
    // In a part the score is the minimum its category must reach. An empty list never gives a
    // combination.
    std::vector<category_score> m_parts;
};

} // namespace types
} // namespace autocategorization_manager
