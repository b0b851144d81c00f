/*
 * Builds a booking from the caller's fields, moving the text arguments into the members so that no
 * string is copied a second time.
 */
#include "autocategorization/booking.h"

namespace autocategorization_manager {
namespace types {

// Many neighbouring parameters share a type, so two swapped strings or integers still compile;
// keep the order in step with the declaration. Nothing is parsed here: an amount that is not a
// number is stored as given and fails later, when a split or a history proposal converts it.
booking::booking(std::string counterparty, std::string purpose, std::string amount_text,
                 std::string code_text, std::string bank_code, std::string account, int category_mode,
                 std::string text_a, int number_a, std::string attribute_code, int number_b,
                 std::string additional_text, int category_id, int proposed_category_id,
                 int proposal_score, std::string date_text, date date_1, date date_2)
    : m_counterparty(std::move(counterparty)), m_purpose(std::move(purpose))
    , m_amount_text(std::move(amount_text)), m_code_text(std::move(code_text))
    , m_bank_code(std::move(bank_code)), m_account(std::move(account)), m_category_mode(category_mode)
    , m_text_a(std::move(text_a)), m_number_a(number_a), m_attribute_code(std::move(attribute_code))
    , m_number_b(number_b), m_additional_text(std::move(additional_text)), m_category_id(category_id)
    , m_proposed_category_id(proposed_category_id), m_proposal_score(proposal_score)
    , m_date_text(std::move(date_text)), m_date_1(date_1), m_date_2(date_2)
{
}

} // namespace types
} // namespace autocategorization_manager
