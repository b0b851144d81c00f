/*
 * Matches the texts of a booking against regular expressions, one compiled from each value.
 * evaluate gathers the candidate texts that the term's field selects, then tries the patterns on
 * each in order. The first full match ends the search with a score of 100; without one the score
 * is 0.
 */
#include "autocategorization/terms/regularexpression.h"

#include "autocategorization/text.h"

namespace autocategorization_manager {
namespace terms {

regular_expression::regular_expression(std::uint32_t field, std::uint32_t operation, std::uint32_t kind,
                                       std::int32_t position, std::uint32_t weight, bool negated,
                                       keywords values, keywords placeholder_values)
    : base(field, operation, kind, position, weight, negated, std::move(values), std::move(placeholder_values))
{
    // Patterns and values run in parallel: m_patterns[i] belongs to m_values[i], and evaluate
    // takes the matched text and the log text by that index. Reordering one without the other
    // would report the wrong expression.
    m_patterns.reserve(m_values.size());
    for (const auto& v : m_values)
        m_patterns.push_back(std::make_shared<rule_pattern>(v.text));
}

std::uint32_t regular_expression::evaluate(const types::booking_texts& in, types::match_result* result)
{
    const std::string normalized = replace_all_copy(in.normalized_purpose, "\n", " ");
    const std::string purpose = replace_all_copy(in.purpose, "\n", " ");

    std::vector<std::string> candidates;
    // Word lists and pieces are narrowed by the term's position, while whole texts become
    // candidates whatever the position is.
    auto add = [&](const std::vector<std::string>& list) {
        const auto chosen = pick(list, m_position);
        candidates.insert(candidates.end(), chosen.begin(), chosen.end());
    };
    switch (m_field) {
    case 1: candidates.push_back(in.amount_text); break;
    case 2: candidates.push_back(normalized); break;
    case 3: add(in.normalized_words); break;
    case 4: candidates.push_back(purpose); break;
    case 5: add(in.purpose_words); break;
    case 6: {
        // Only "\n" was replaced above, so "\r" is still there to split at. Empty pieces are
        // dropped before pick sees the list.
        std::vector<std::string> pieces;
        for (auto& piece : split_at(purpose, '\r'))
            if (!piece.empty())
                pieces.push_back(std::move(piece));
        add(pieces);
        break;
    }
    case 8:
        candidates.push_back(normalized);
        candidates.push_back(purpose);
        break;
    case 9:
        add(in.normalized_words);
        add(in.purpose_words);
        break;
    case 13: candidates.push_back(in.additional_text); break;
    case 14: add(in.additional_words); break;
    default: break;
    }

    for (const auto& c : candidates) {
        // An empty candidate is no match, even for a pattern such as ".*" that would accept it.
        if (c.empty())
            continue;
        for (std::size_t i = 0; i < m_patterns.size(); ++i) {
            std::string why;
            switch (m_patterns[i]->full_match(c, why)) {
            case rule_pattern::outcome::match:
                if (result)
                    result->text = m_values[i].text;
                return 100;
            case rule_pattern::outcome::failed:
                // Counts as no match; said once so that a slow pattern cannot flood the log.
                if (m_patterns[i]->first_failure())
                    log_error("Error in regular expression \"" + m_values[i].text + "\": " + why + "\n");
                // Leaves only the switch, so the remaining patterns and candidates still get their
                // turn.
                break;
            case rule_pattern::outcome::no_match:
                break;
            }
        }
    }
    return 0;
}

} // namespace terms
} // namespace autocategorization_manager
