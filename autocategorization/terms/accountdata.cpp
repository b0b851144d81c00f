/*
 * Compares the counterparty's account with the term's values, either together with the bank code
 * or on its own. It replaces the evaluation of the base class entirely, so field, operation,
 * position and placeholders play no part.
 */
#include "autocategorization/terms/accountdata.h"

#include "autocategorization/text.h"

namespace autocategorization_manager {
namespace terms {

account_data::account_data(std::uint32_t field, std::uint32_t operation, std::uint32_t kind, std::int32_t position,
                           std::uint32_t weight, bool negated, keywords values, keywords placeholder_values)
    : base(field, operation, kind, position, weight, negated, std::move(values), std::move(placeholder_values))
{
}

std::uint32_t account_data::evaluate(const types::booking_texts& in, types::match_result* result)
{
    // Only the booking's side is normalised, so values must already be in upper case and without
    // leading zeros.
    std::string account = to_upper_ascii(in.account);
    // "000123" becomes "123"; an account of zeros only becomes empty, leaving ";" after the bank
    // code.
    account.erase(0, account.find_first_not_of('0') == std::string::npos ? account.size()
                                                                          : account.find_first_not_of('0'));
    const std::string with_bank = in.bank_code + ";" + account;
    const std::string without_bank = ";" + account;
    for (const auto& v : m_values) {
        if (v.text != with_bank && v.text != without_bank)
            continue;
        // Without collecting the first matching value decides. Collecting goes through all values
        // instead, joins their rule numbers and keeps the text of the last match.
        if (!m_collect_mode) {
            if (result)
                result->text = v.text;
            return 100;
        }
        if (result) {
            result->text = v.text;
            result->rule_numbers.insert(v.rule_numbers.begin(), v.rule_numbers.end());
        }
    }
    // Also reached after matches in collect mode; they show only in result.
    return 0;
}

} // namespace terms
} // namespace autocategorization_manager
