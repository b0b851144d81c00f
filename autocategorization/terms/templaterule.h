#pragma once
#include "autocategorization/rule.h"
#include "autocategorization/terms/base.h"

#include <memory>

namespace autocategorization_manager {
namespace terms {

// Scores the best result of the template rule lists its values name.
class template_rule : public base
{
public:
    template_rule(std::shared_ptr<types::template_rule_list> template_rules, std::uint32_t weight, bool negated,
                  keywords values, keywords placeholder_values);

    std::uint32_t evaluate(const types::booking_texts& in, types::match_result* result) override;

private:
    std::shared_ptr<types::template_rule_list> m_template_rules;
};

} // namespace terms
} // namespace autocategorization_manager
