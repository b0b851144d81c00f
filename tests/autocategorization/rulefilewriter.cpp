#include "autocategorization/rulefilewriter.h"

#include <cstdio>
#include <fstream>

namespace autocategorization_manager {
namespace tools {

rule_value rule_value::of_text(std::string t, std::vector<std::uint16_t> rules)
{
    rule_value v;
    v.type = 0;
    v.text = std::move(t);
    v.rule_numbers = std::move(rules);
    return v;
}

rule_value rule_value::of_number(std::int32_t n, std::vector<std::uint16_t> rules)
{
    rule_value v;
    v.type = 1;
    v.number = n;
    v.rule_numbers = std::move(rules);
    return v;
}

rule_value rule_value::of_decimal(std::int32_t integer, std::int32_t fraction, std::uint8_t width)
{
    rule_value v;
    v.type = 2;
    v.number = integer;
    v.fraction = fraction;
    v.width = width;
    return v;
}

rule_value rule_value::of_type(std::uint8_t type, std::vector<std::uint16_t> rules)
{
    rule_value v;
    v.type = type;
    v.rule_numbers = std::move(rules);
    return v;
}

rule_term make_term(std::uint8_t field, std::uint8_t operation, std::uint8_t kind, std::uint8_t weight,
                    std::int8_t position, bool negated)
{
    rule_term t;
    t.field = field;
    t.operation = operation;
    t.kind = kind;
    t.weight = weight;
    t.position = position;
    t.negated = negated;
    return t;
}

rule_record& rule_file_writer::add_rule(std::int32_t first, std::uint8_t base_score)
{
    rule_record r;
    r.first = first;
    r.base_score = base_score;
    rules.push_back(std::move(r));
    return rules.back();
}

void rule_file_writer::put_u8(std::string& out, std::uint32_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
}

void rule_file_writer::put_u16(std::string& out, std::uint32_t v)
{
    put_u8(out, v);
    put_u8(out, v >> 8);
}

void rule_file_writer::put_u32(std::string& out, std::uint32_t v)
{
    put_u16(out, v);
    put_u16(out, v >> 16);
}

void rule_file_writer::put_id(std::string& out, std::int32_t v)
{
    put_u32(out, static_cast<std::uint32_t>(v));
}

void rule_file_writer::put_text(std::string& out, const std::string& t)
{
    put_u16(out, static_cast<std::uint32_t>(t.size()));
    out += t;
}

void rule_file_writer::put_value(std::string& out, const rule_value& v, bool keyword_form)
{
    put_u8(out, v.type);
    switch (v.type) {
    case 0: put_text(out, v.text); break;
    case 1: put_id(out, v.number); break;
    case 2:
        put_id(out, v.number);
        put_id(out, v.fraction);
        put_u8(out, v.width);
        break;
    default: break;
    }
    if (keyword_form) {
        put_u16(out, static_cast<std::uint32_t>(v.rule_numbers.size()));
        for (const auto n : v.rule_numbers)
            put_u16(out, n);
    }
}

void rule_file_writer::put_term(std::string& out, const rule_term& t, bool keyword_form)
{
    put_u8(out, t.negated ? 1 : 0);
    put_u8(out, t.weight);
    put_u8(out, static_cast<std::uint8_t>(t.position));
    put_u8(out, t.field);
    put_u8(out, t.operation);
    put_u8(out, t.kind);
    if (!keyword_form && t.kind >= 14)
        return; // such a term has no value list
    put_u16(out, static_cast<std::uint32_t>(t.values.size()));
    for (const auto& v : t.values)
        put_value(out, v, keyword_form);
}

void rule_file_writer::put_rule(std::string& out, const rule_record& r)
{
    put_id(out, r.first);
    put_id(out, r.second);
    put_id(out, r.third);
    put_id(out, r.template_id);
    put_u8(out, r.is_final ? 1 : 0);
    put_u32(out, r.exclusion_group);
    put_u8(out, r.base_score);
    put_u16(out, static_cast<std::uint32_t>(r.term_count >= 0 ? r.term_count : static_cast<int>(r.terms.size())));
    if (r.first <= 0 && r.second <= 0 && r.third <= 0 && r.template_id <= 0)
        return; // a dropped rule ends after its term count
    for (const auto& t : r.terms)
        put_term(out, t, false);
    put_u16(out, static_cast<std::uint32_t>(r.suppressed.size()));
    for (const auto n : r.suppressed)
        put_u16(out, n);
}

std::string rule_file_writer::bytes(std::vector<std::size_t>* record_ends) const
{
    auto mark = [&](const std::string& out) {
        if (record_ends)
            record_ends->push_back(out.size());
    };
    std::string out = magic;
    put_u8(out, major);
    put_u8(out, minor);
    put_u8(out, patch);
    put_u8(out, day);
    put_u8(out, month);
    put_u16(out, year);
    put_u16(out, static_cast<std::uint32_t>(rule_count >= 0 ? rule_count : static_cast<int>(rules.size())));
    mark(out);
    for (const auto& r : rules) {
        put_rule(out, r);
        mark(out);
    }
    put_u16(out, static_cast<std::uint32_t>(combinations.size()));
    mark(out);
    for (const auto& c : combinations) {
        put_id(out, c.category);
        put_u8(out, c.score);
        put_u8(out, static_cast<std::uint32_t>(c.members.size()));
        for (const auto& m : c.members) {
            put_id(out, m.first);
            put_u8(out, m.second);
        }
        mark(out);
    }
    put_u16(out, static_cast<std::uint32_t>(keyword_tables.size()));
    mark(out);
    for (const auto& k : keyword_tables) {
        put_u16(out, static_cast<std::uint32_t>(k.terms.size()));
        for (const auto& t : k.terms)
            put_term(out, t, true);
        mark(out);
    }
    return out;
}

bool rule_file_writer::write(const std::string& path) const
{
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        const std::string data = bytes();
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        out.flush();
        if (!out) {
            out.close();
            std::remove(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

} // namespace tools
} // namespace autocategorization_manager
