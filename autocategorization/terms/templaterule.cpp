/*
 * Scores a booking by the template rule lists whose ids are the term's values and returns the best
 * score among them. Each list is evaluated on first use and keeps its state and best score, so
 * later references reuse the result. The state and the depth counter are shared through the
 * template rule collection, which is how nested evaluations detect cycles and excessive nesting.
 */
#include "autocategorization/terms/templaterule.h"

#include <boost/lexical_cast.hpp>

namespace autocategorization_manager {
namespace terms {

template_rule::template_rule(std::shared_ptr<types::template_rule_list> template_rules, std::uint32_t weight,
                             bool negated, keywords values, keywords placeholder_values)
    : base(12, op_equals, 13, 0, weight, negated, std::move(values), std::move(placeholder_values))
    , m_template_rules(std::move(template_rules))
{
}

std::uint32_t template_rule::evaluate(const types::booking_texts& in, types::match_result*)
{
    if (!m_template_rules || m_template_rules->empty())
        return 0;
    std::uint32_t best = 0;
    for (const auto& v : m_values) {
        int id = 0;
        // A value that is no integer ends the loop with the best score so far, while an id of zero
        // or less is merely skipped.
        if (!boost::conversion::try_lexical_convert(v.text, id))
            return best;
        if (id <= 0)
            continue;
        const auto list = m_template_rules->find(static_cast<std::uint32_t>(id));
        if (!list)
            continue;
        if (list->state() == types::rule_list::in_evaluation) {
            // A template that names itself, directly or through others, would recurse forever.
            log_error("Template rule cycle at template id " + std::to_string(id) + "\n");
            continue;
        }
        if (list->state() == types::rule_list::not_evaluated) {
            // The list stays not_evaluated here, so a reference from a shallower level can still
            // evaluate it.
            if (m_template_rules->depth >= types::template_rule_list::max_depth) {
                log_error("Template rules nested too deeply at template id " + std::to_string(id) + "\n");
                continue;
            }
            // Must be set before any rule runs: a nested term that names this list again
            // recognises the cycle by it.
            list->set_state(types::rule_list::in_evaluation);
            ++m_template_rules->depth;
            std::uint32_t list_best = list->best_score();
            bool found = false;
            try {
                for (std::size_t i = 0; i < list->size(); ++i) {
                    const types::rule& r = list->at(i);
                    if (r.max_score() <= best)
                        continue;
                    const types::category_score s = r.evaluate(2, in);
                    if (s.id > 0 && s.score > list_best) {
                        found = true;
                        list_best = s.score;
                    }
                }
            } catch (...) {
                // Without this the shared depth would stay too high and the list would look like a
                // cycle to every later reference.
                --m_template_rules->depth;
                list->set_state(types::rule_list::no_result);
                throw;
            }
            --m_template_rules->depth;
            list->set_best_score(list_best);
            list->set_state(found ? types::rule_list::has_result : types::rule_list::no_result);
        }
        // Covers fresh and stored results alike: with best at 40, a list that scored 70 raises it
        // to 70.
        if (list->state() == types::rule_list::has_result && list->best_score() > best)
            best = list->best_score();
    }
    return best;
}

} // namespace terms
} // namespace autocategorization_manager
