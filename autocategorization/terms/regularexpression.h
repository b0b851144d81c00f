#pragma once
#include "autocategorization/rulepattern.h"
#include "autocategorization/terms/base.h"

#include <memory>

namespace autocategorization_manager {
namespace terms {

// Candidates must match one of the term's patterns as a whole.
class regular_expression : public base
{
public:
    // Throws regex_syntax_error when a value is no valid pattern.
    regular_expression(std::uint32_t field, std::uint32_t operation, std::uint32_t kind, std::int32_t position,
                       std::uint32_t weight, bool negated, keywords values, keywords placeholder_values);

    std::uint32_t evaluate(const types::booking_texts& in, types::match_result* result) override;

private:
    std::vector<std::shared_ptr<rule_pattern>> m_patterns;
};

} // namespace terms
} // namespace autocategorization_manager
