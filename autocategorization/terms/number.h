#pragma once
#include "autocategorization/terms/base.h"

#include <optional>

namespace autocategorization_manager {
namespace terms {

// Compares a candidate read as a number with the numbers among its values.
class number : public base
{
public:
    number(std::uint32_t field, std::uint32_t operation, std::uint32_t kind, std::int32_t position,
           std::uint32_t weight, bool negated, keywords values, keywords placeholder_values);

    bool greater_than(const std::string& t, const keywords& placeholders, types::match_result* result) override;
    bool less_than(const std::string& t, const keywords& placeholders, types::match_result* result) override;
    bool between(const std::string& t, const keywords& placeholders, types::match_result* result) override;
    bool number_equals(const std::string& t, const keywords& placeholders, types::match_result* result) override;

    // Whole text as a number in the classic locale, or nothing.
    static std::optional<double> to_number(const std::string& t);

private:
    template <typename Compare>
    bool compare_first(const std::string& t, types::match_result* result, Compare cmp);
};

} // namespace terms
} // namespace autocategorization_manager
