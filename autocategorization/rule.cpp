/*
 * Scores a booking against one rule, finds shared rule lists, runs keyword tables and joins
 * categories already found into a combined one. A rule walks its terms in order and gives up at
 * the first mandatory one that fails, while a keyword table runs its terms for what they write
 * into the result. The combination check reads scores that must already be in the vector it is
 * given, and marks the ones it uses.
 */
#include "autocategorization/rule.h"

namespace autocategorization_manager {
namespace types {

rule::rule(category_score main_category, category_score second_category, category_score third_category,
           bool final_rule, std::uint32_t exclusion_group, std::uint32_t max_score,
           std::vector<terms::term_ptr> terms, std::uint32_t sequence, number_set suppressed_rules)
    : m_main(std::move(main_category)), m_second(std::move(second_category))
    , m_third(std::move(third_category)), m_final(final_rule), m_exclusion_group(exclusion_group)
    , m_max_score(max_score), m_terms(std::move(terms)), m_sequence(sequence)
    , m_suppressed(std::move(suppressed_rules))
{
}

category_score rule::evaluate(std::uint32_t mode, const booking_texts& in) const
{
    const category_score* target = nullptr;
    double factor = 1.0;
    // Main goes before second and second before third; an id not above 0 counts as unset. Falling
    // back from a requested category costs a tenth: mode 3 without a main category gives the
    // second at 0.9, mode 1 gives it in full.
    if ((mode & 2) && m_main.id > 0) {
        target = &m_main;
    } else if ((mode & 1) && m_second.id > 0) {
        target = &m_second;
        if (mode & 2)
            factor = 0.9;
    } else if ((mode & 4) && m_third.id > 0) {
        target = &m_third;
        if (mode & 3)
            factor = 0.9;
    } else {
        return category_score(0);
    }

    // The main category's score is the base even when the second or third category is the target.
    std::uint32_t score = m_main.score;
    for (const auto& term : m_terms) {
        if (!term)
            continue;
        // What matched is not needed here; without a result the terms store nothing.
        const std::uint32_t returned = term->evaluate(in, nullptr);
        // Negation is applied here, not in the term: a negated term holds when evaluate returned
        // 0.
        const bool held = (returned != 0) != term->negated();
        // Weight 0 marks a mandatory term: it adds nothing, but its failure ends the rule.
        if (term->weight() == 0) {
            if (!held)
                return category_score(0);
            // Field 12 scales the score by the returned percentage, rounded: 80 on a score of 50
            // gives 40.
            if (term->field() == 12)
                score = static_cast<std::uint32_t>(static_cast<double>(returned) * score / 100.0 + 0.5);
        } else if (held) {
            // With a weight the mean of weight and returned value is added: 20 and 80 add 50.
            if (term->field() == 12)
                score += (term->weight() + returned) / 2;
            else
                score += term->weight();
        }
    }
    // The cast cuts off the fraction, so 85 at 0.9 becomes 76.
    return category_score(target->id, static_cast<std::uint32_t>(score * factor));
}

rule_list_ptr template_rule_list::find(std::uint32_t id) const
{
    const auto it = m_lists.find(id);
    return it == m_lists.end() ? rule_list_ptr() : it->second;
}

void keyword_table::evaluate(std::uint32_t, const booking_texts& in, match_result* result) const
{
    // There is no early stop: return values are dropped because the matches are gathered in
    // result.
    for (const auto& term : m_terms)
        if (term)
            term->evaluate(in, result);
}

category_score combination_rule::check(std::vector<category_score>& found) const
{
    if (m_parts.empty())
        return category_score(0);
    std::uint32_t sum = 0;
    for (const auto& part : m_parts) {
        const category_score* hit = nullptr;
        // The first entry that reaches the part's minimum counts, even if a later one scores
        // higher.
        for (const auto& f : found) {
            if (f.id == part.id && f.score >= part.score) {
                hit = &f;
                break;
            }
        }
        if (!hit)
            return category_score(0);
        sum += hit->score;
    }
    // Entries are marked only after all parts were found, so a failed combination leaves the
    // vector unchanged. Each entry with a part's id is marked, including those below the minimum.
    for (auto& f : found)
        for (const auto& part : m_parts)
            if (f.id == part.id)
                f.consumed = true;
    // The category's own score is a bonus on the sum: hits of 80 and 70 with a bonus of 10 give
    // 160.
    return category_score(m_category.id, sum + m_category.score);
}

} // namespace types
} // namespace autocategorization_manager
