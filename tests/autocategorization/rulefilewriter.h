#pragma once
// Writes rule definition files ("rules.bin") byte by byte as the engine reads them, so tests
// and tools build their rule files in code. Plain C++; no Qt.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace autocategorization_manager {
namespace tools {

struct rule_value
{
    std::uint8_t type = 0;     // 0 text, 1 number, 2 decimal, 3+ empty
    std::string text;          // type 0
    std::int32_t number = 0;   // type 1, integer part of type 2
    std::int32_t fraction = 0; // type 2
    std::uint8_t width = 0;    // type 2
    std::vector<std::uint16_t> rule_numbers; // keyword tables only

    static rule_value of_text(std::string t, std::vector<std::uint16_t> rules = {});
    static rule_value of_number(std::int32_t n, std::vector<std::uint16_t> rules = {});
    static rule_value of_decimal(std::int32_t integer, std::int32_t fraction, std::uint8_t width);
    static rule_value of_type(std::uint8_t type, std::vector<std::uint16_t> rules = {});
};

struct rule_term
{
    bool negated = false;
    std::uint8_t weight = 0;
    std::int8_t position = 0;
    std::uint8_t field = 0;
    std::uint8_t operation = 0;
    std::uint8_t kind = 0;
    std::vector<rule_value> values;

    rule_term& with(rule_value v)
    {
        values.push_back(std::move(v));
        return *this;
    }
    rule_term& with_text(std::string t, std::vector<std::uint16_t> rules = {})
    {
        return with(rule_value::of_text(std::move(t), std::move(rules)));
    }
};

// A term: field, operation, kind, then weight, position and negation.
rule_term make_term(std::uint8_t field, std::uint8_t operation, std::uint8_t kind, std::uint8_t weight = 0,
                    std::int8_t position = 0, bool negated = false);

struct rule_record
{
    std::int32_t first = 0;
    std::int32_t second = 0;
    std::int32_t third = 0;
    std::int32_t template_id = 0;
    bool is_final = false;
    std::uint32_t exclusion_group = 0;
    std::uint8_t base_score = 0;
    std::vector<rule_term> terms;
    std::vector<std::uint16_t> suppressed;
    int term_count = -1; // written instead of the real count when not negative

    rule_record& add(rule_term t)
    {
        terms.push_back(std::move(t));
        return *this;
    }
};

struct combination_record
{
    std::int32_t category = 0;
    std::uint8_t score = 0;
    std::vector<std::pair<std::int32_t, std::uint8_t>> members;
};

struct keyword_table_record
{
    std::vector<rule_term> terms;
};

class rule_file_writer
{
public:
    std::uint8_t major = 1, minor = 0, patch = 0;
    std::uint8_t day = 1, month = 1;
    std::uint16_t year = 2020;
    std::string magic = "KRVACF";
    std::vector<rule_record> rules;
    std::vector<combination_record> combinations;
    std::vector<keyword_table_record> keyword_tables;
    int rule_count = -1; // written instead of the real count when not negative

    rule_record& add_rule(std::int32_t first, std::uint8_t base_score = 100);

    // With record_ends, the offsets at which each record (header, rule, count, ...) ends.
    std::string bytes(std::vector<std::size_t>* record_ends = nullptr) const;
    // Whole or not at all: written to a temporary file and renamed.
    bool write(const std::string& path) const;

    // Primitive fields, little endian.
    static void put_u8(std::string& out, std::uint32_t v);
    static void put_u16(std::string& out, std::uint32_t v);
    static void put_u32(std::string& out, std::uint32_t v);
    static void put_id(std::string& out, std::int32_t v);
    static void put_text(std::string& out, const std::string& t);
    static void put_value(std::string& out, const rule_value& v, bool keyword_form);
    static void put_term(std::string& out, const rule_term& t, bool keyword_form);
    static void put_rule(std::string& out, const rule_record& r);
};

} // namespace tools
} // namespace autocategorization_manager
