#pragma once
#include "autocategorization/terms/base.h"

namespace autocategorization_manager {
namespace terms {

// Recognises the counterparty's account: values "bank code;account" or ";account".
class account_data : public base
{
public:
    account_data(std::uint32_t field, std::uint32_t operation, std::uint32_t kind, std::int32_t position,
                 std::uint32_t weight, bool negated, keywords values, keywords placeholder_values);

    std::uint32_t evaluate(const types::booking_texts& in, types::match_result* result) override;
};

} // namespace terms
} // namespace autocategorization_manager
