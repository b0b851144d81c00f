/*
 * Holds one bank booking as plain values that the engine reads through const accessors. The
 * purpose, amount, account and dates have no setter, while the category, the proposal, the mode,
 * number_b and the attribute code can be updated in place. String and date accessors return
 * references into the object, so a caller must not keep them longer than the booking.
 */
#pragma once
#include "autocategorization/types.h"

#include <string>

namespace autocategorization_manager {
namespace types {

// A bank booking as the caller describes it to the engine.
class booking
{
public:
    booking(std::string counterparty, std::string purpose, std::string amount_text,
            std::string code_text, std::string bank_code, std::string account, int category_mode,
            std::string text_a, int number_a, std::string attribute_code, int number_b,
            std::string additional_text, int category_id, int proposed_category_id,
            int proposal_score, std::string date_text, date date_1, date date_2);

    const std::string& counterparty() const { return m_counterparty; }
    const std::string& purpose() const { return m_purpose; }
    // Converted with boost::lexical_cast by the splitting and history code, so it needs the form
    // -12.50, without blanks, a thousands mark or a currency.
    const std::string& amount_text() const { return m_amount_text; }
    const std::string& code_text() const { return m_code_text; }
    const std::string& bank_code() const { return m_bank_code; }
    const std::string& account() const { return m_account; }
    int category_mode() const { return m_category_mode; }
    const std::string& text_a() const { return m_text_a; }
    // The value 103 selects another category for the fee part when a cash withdrawal is split.
    int number_a() const { return m_number_a; }
    const std::string& attribute_code() const { return m_attribute_code; }
    int number_b() const { return m_number_b; }
    const std::string& additional_text() const { return m_additional_text; }
    int category_id() const { return m_category_id; }
    // The history fallback treats both 0 and -1 as "no proposal".
    int proposed_category_id() const { return m_proposed_category_id; }
    int proposal_score() const { return m_proposal_score; }
    const std::string& date_text() const { return m_date_text; }
    const date& date_1() const { return m_date_1; }
    // This is the date nearest_date_text measures from; date_1 plays no part there.
    const date& date_2() const { return m_date_2; }

    void set_attribute_code(const std::string& code) { m_attribute_code = code; }
    void set_number_b(int value) { m_number_b = value; }
    void set_category_mode(int mode) { m_category_mode = mode; }
    void set_category_id(int id) { m_category_id = id; }
    void set_proposed_category_id(int id) { m_proposed_category_id = id; }
    void set_proposal_score(int score) { m_proposal_score = score; }

private:
    std::string m_counterparty;
    std::string m_purpose;
    std::string m_amount_text;
    std::string m_code_text;
    std::string m_bank_code;
    std::string m_account;
    int m_category_mode;
    std::string m_text_a;
    int m_number_a;
    std::string m_attribute_code;
    int m_number_b;
    std::string m_additional_text;
    int m_category_id;
    int m_proposed_category_id;
    int m_proposal_score;
    std::string m_date_text;
    date m_date_1;
    date m_date_2;
};

} // namespace types
} // namespace autocategorization_manager
