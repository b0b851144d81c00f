/*
 * Compares a candidate text, read as a number, with the numbers in the term's values. greater_than
 * and less_than differ only in the comparison they hand to compare_first, between reads the first
 * two values as bounds, and number_equals compares integer part, decimal part and sign through
 * split. A candidate that does not convert never matches. In collect mode, hits are reported
 * through the rule numbers in the result.
 */
#include "autocategorization/terms/number.h"

#include "autocategorization/text.h"

#include <boost/lexical_cast.hpp>
#include <cmath>

namespace autocategorization_manager {
namespace terms {

namespace {

struct split_number
{
    double integer = 0;
    double decimal = 0;
    bool negative = false;
};

// Integer and decimal part compared on their own; the decimal part is padded to five places.
std::optional<split_number> split(const std::string& t)
{
    const auto pieces = split_at(t, '.');
    const auto integer = number::to_number(pieces[0]);
    if (!integer)
        return std::nullopt;
    split_number n;
    n.integer = *integer;
    if (pieces.size() > 1) {
        std::string d = pieces[1];
        // Padding makes decimals of different length comparable: "0.5" and "0.50" both give 50000,
        // while "0.05" gives 5000. Longer decimals are kept whole.
        if (d.size() < 5)
            d.append(5 - d.size(), '0');
        const auto decimal = number::to_number(d);
        if (!decimal)
            return std::nullopt;
        n.decimal = *decimal;
    }
    // "-0.50" keeps its sign although the integer part reads as zero.
    const std::string head = trim_ascii(pieces[0]);
    // With "-0.50" the integer part is minus zero, which is not below zero, so the leading sign
    // has to decide. "-0.00" has no decimal and stays equal to "0".
    n.negative = (n.integer < 0) || (!head.empty() && head[0] == '-' && n.decimal != 0);
    return n;
}

} // namespace

number::number(std::uint32_t field, std::uint32_t operation, std::uint32_t kind, std::int32_t position,
               std::uint32_t weight, bool negated, keywords values, keywords placeholder_values)
    : base(field, operation, kind, position, weight, negated, std::move(values), std::move(placeholder_values))
{
}

std::optional<double> number::to_number(const std::string& t)
{
    double v = 0;
    if (!boost::conversion::try_lexical_convert(t, v))
        return std::nullopt;
    return v;
}

template <typename Compare>
bool number::compare_first(const std::string& t, types::match_result* result, Compare cmp)
{
    if (m_values.empty())
        return false;
    const auto x = to_number(t);
    if (!x)
        return false;
    // Outside collect mode the first value alone decides.
    if (!m_collect_mode) {
        const auto v = to_number(m_values.front().text);
        return v && cmp(*x, *v);
    }
    for (const auto& k : m_values) {
        const auto v = to_number(k.text);
        if (!v)
            return false;
        if (cmp(*x, *v) && result)
            result->rule_numbers.insert(k.rule_numbers.begin(), k.rule_numbers.end());
    }
    // Hits in collect mode show only in result->rule_numbers, so false does not mean that nothing
    // matched.
    return false;
}

bool number::greater_than(const std::string& t, const keywords&, types::match_result* result)
{
    return compare_first(t, result, [](double x, double v) { return x > v; });
}

bool number::less_than(const std::string& t, const keywords&, types::match_result* result)
{
    return compare_first(t, result, [](double x, double v) { return x < v; });
}

bool number::between(const std::string& t, const keywords&, types::match_result*)
{
    if (m_values.size() < 2)
        return false;
    const auto x = to_number(t);
    auto lo = to_number(m_values[0].text);
    auto hi = to_number(m_values[1].text);
    if (!x || !lo || !hi)
        return false;
    // The bounds may come in either order and are both exclusive: values 10 and 5 accept 7 but
    // neither 5 nor 10.
    if (*lo > *hi)
        std::swap(lo, hi);
    return *lo < *x && *x < *hi;
}

bool number::number_equals(const std::string& t, const keywords&, types::match_result* result)
{
    const auto x = split(t);
    if (!x)
        return false;
    for (const auto& k : m_values) {
        const auto v = split(k.text);
        if (!v)
            return false;
        // The sign needs its own test, since "-0.50" and "0.50" have equal integer and decimal
        // parts.
        if (std::fabs(v->integer - x->integer) < 0.00001 && std::fabs(v->decimal - x->decimal) < 0.00001
            && v->negative == x->negative) {
            if (m_collect_mode && result)
                result->rule_numbers.insert(k.rule_numbers.begin(), k.rule_numbers.end());
            return true;
        }
    }
    return false;
}

} // namespace terms
} // namespace autocategorization_manager
