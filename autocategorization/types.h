#pragma once
// Small value records of the engine: keywords, match results, category scores and the parts
// of a split booking.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace autocategorization_manager {
namespace types {

using number_set = std::set<std::uint32_t>;

// Membership test that answers false for 0 without searching (0 names nothing).
inline bool contains_number(const number_set& numbers, std::uint32_t value)
{
    return value != 0 && numbers.count(value) != 0;
}

struct keyword
{
    explicit keyword(std::string text_);
    keyword(std::string text_, number_set rule_numbers_);

    std::string text;
    number_set rule_numbers;
    std::vector<std::string> words; // text cut at every single blank, empty pieces kept

    // Byte-wise with unsigned bytes; a prefix sorts before the longer text.
    bool operator<(const keyword& other) const { return text < other.text; }
};

struct match_result
{
    std::string text;
    number_set rule_numbers;
};

class category_score
{
public:
    category_score() = default;
    explicit category_score(std::int32_t id_) : id(id_) {}
    category_score(std::int32_t id_, std::uint32_t score_) : id(id_), score(score_) {}

    // How fine-grained the category id is, 1 (coarse) to 5.
    int level() const;

    std::int32_t id = 0;
    bool consumed = false;
    std::uint32_t score = 0;
    std::string text;
};

struct date
{
    std::uint32_t day = 0;
    std::uint32_t month = 0;
    std::uint32_t year = 0;
};

struct account_record
{
    account_record() = default;
    explicit account_record(std::string category_text_) : category_text(std::move(category_text_)) {}
    account_record(std::string account_number_, std::string bank_code_, std::string alternate_account_,
                   std::uint32_t value_a_, std::uint32_t value_b_, std::string label_,
                   std::string category_text_)
        : account_number(std::move(account_number_)), bank_code(std::move(bank_code_))
        , alternate_account(std::move(alternate_account_)), value_a(value_a_), value_b(value_b_)
        , label(std::move(label_)), category_text(std::move(category_text_))
    {
    }

    std::string account_number;
    std::string bank_code;
    std::string alternate_account;
    std::uint32_t value_a = 0;
    std::uint32_t value_b = 0;
    std::string label;
    std::string category_text;
};

struct booking_part
{
    std::string text;
    std::string amount_text;
    std::uint32_t category = 0;
};

struct split_result
{
    category_score score;
    std::vector<booking_part> parts;
};

// The booking values that every rule, keyword table and term reads, prepared once per booking.
struct booking_texts
{
    std::string normalized_purpose;
    std::vector<std::string> normalized_words;
    std::string purpose; // lines separated by "\n"
    std::vector<std::string> purpose_words;
    std::string additional_text;
    std::vector<std::string> additional_words;
    std::string amount_text;
    std::string code_text;
    std::string bank_code;
    std::string account;
    std::uint32_t number_a = 0;
    std::uint32_t number_b = 0;

    // Working storage of the terms, reused from term to term so that evaluating a rule copies no text.
    mutable std::vector<const std::string*> scratch_candidates;
    mutable std::vector<std::string> scratch_entries;
};

} // namespace types
} // namespace autocategorization_manager
