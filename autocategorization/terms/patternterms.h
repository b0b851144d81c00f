/*
 * Declares one term class for each recognised pattern, plus the Luhn check used for card numbers.
 * The classes share one shape: the constructor hands everything to base, and four overrides answer
 * whether the pattern stands at the beginning, at the end, anywhere or as the whole text.
 */
#pragma once
// Terms that recognise a kind of number or code instead of comparing with their values.
#include "autocategorization/terms/base.h"

namespace autocategorization_manager {
namespace terms {

// The keywords parameters of the four checks are unnamed because the answer does not depend on
// placeholders. Both keyword lists are taken by value and moved on, so the caller's copies stay
// untouched unless it moves them in.
#define AUTOCAT_PATTERN_TERM(name)                                                                            \
    class name : public base                                                                                  \
    {                                                                                                         \
    public:                                                                                                   \
        name(std::uint32_t field, std::uint32_t operation, std::uint32_t kind, std::int32_t position,         \
             std::uint32_t weight, bool negated, keywords values, keywords placeholder_values)                \
            : base(field, operation, kind, position, weight, negated, std::move(values),                     \
                   std::move(placeholder_values))                                                             \
        {                                                                                                     \
        }                                                                                                     \
        bool begins_with(const std::string& t, const keywords&, types::match_result*) override;              \
        bool ends_with(const std::string& t, const keywords&, types::match_result*) override;                \
        bool contains(const std::string& t, const keywords&, types::match_result*) override;                 \
        bool equals(const std::string& t, const keywords&, types::match_result*) override;                   \
    };

// The macro only declares the four checks. A name added to this list also needs their definitions
// in the source file, or the program will not link.
AUTOCAT_PATTERN_TERM(credit_card_number)
AUTOCAT_PATTERN_TERM(license_number)
AUTOCAT_PATTERN_TERM(zip_code)
AUTOCAT_PATTERN_TERM(tax_number)
AUTOCAT_PATTERN_TERM(customer_number)
AUTOCAT_PATTERN_TERM(date)
AUTOCAT_PATTERN_TERM(internet_address)
AUTOCAT_PATTERN_TERM(email)
AUTOCAT_PATTERN_TERM(cash_terminal)

#undef AUTOCAT_PATTERN_TERM

// Luhn check over a text of digits.
bool luhn_valid(const std::string& digits);

} // namespace terms
} // namespace autocategorization_manager
