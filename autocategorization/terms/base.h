/*
 * Defines what the kinds of terms have in common: the stored settings, the choice of booking texts
 * and one virtual check per operation. A derived kind either overrides the checks it supports and
 * leaves evaluate alone, or replaces evaluate as a whole. Rules and keyword tables hold terms
 * through term_ptr and call evaluate; the settings are also read by the rule index.
 */
#pragma once
// Base of every term kind: picks the booking values a term reads and runs its check on them.
#include "autocategorization/logger.h"
#include "autocategorization/types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace autocategorization_manager {
namespace terms {

// evaluate compares the stored operation with these numbers, so they must stay in step with the
// numbers passed to the constructor.
enum operation_code : std::uint32_t {
    op_begins_with = 0,
    op_ends_with = 1,
    op_contains = 2,
    op_equals = 3,
    op_less_than = 4,
    op_greater_than = 5,
    op_between = 6,
    op_number_equals = 7,
};

using keywords = std::vector<types::keyword>;

class base
{
public:
    base(std::uint32_t field, std::uint32_t operation, std::uint32_t kind, std::int32_t position,
         std::uint32_t weight, bool negated, keywords values, keywords placeholder_values);
    virtual ~base();

    // Terms are shared through term_ptr; copying through the base would cut off the derived part.
    base(const base&) = delete;
    base& operator=(const base&) = delete;

    virtual bool is_collecting() const { return m_collect_mode; }
    // Returns 0 for no match and otherwise a value that field 12 terms use as a percentage. result
    // may be null, as rule::evaluate passes it, so overrides must test it before writing.
    virtual std::uint32_t evaluate(const types::booking_texts& in, types::match_result* result);

    virtual bool begins_with(const std::string& text, const keywords& placeholders, types::match_result* result);
    virtual bool ends_with(const std::string& text, const keywords& placeholders, types::match_result* result);
    virtual bool contains(const std::string& text, const keywords& placeholders, types::match_result* result);
    virtual bool equals(const std::string& text, const keywords& placeholders, types::match_result* result);
    // start is the index of the entry at which the phrase has to begin.
    virtual bool phrase_equals(const std::vector<std::string>& entries, std::uint32_t start,
                               const keywords& placeholders, types::match_result* result);
    virtual bool greater_than(const std::string& text, const keywords& placeholders, types::match_result* result);
    virtual bool less_than(const std::string& text, const keywords& placeholders, types::match_result* result);
    virtual bool between(const std::string& text, const keywords& placeholders, types::match_result* result);
    virtual bool number_equals(const std::string& text, const keywords& placeholders, types::match_result* result);

    // Must be set before rule_index::build, which decides by it whether the term can give keys.
    virtual void set_collect_mode(bool on) { m_collect_mode = on; }
    void set_logger(std::shared_ptr<log::logger> logger) { m_logger = std::move(logger); }

    std::uint32_t field() const { return m_field; }
    std::uint32_t operation() const { return m_operation; }
    std::uint32_t kind() const { return m_kind; }
    std::int32_t position() const { return m_position; }
    std::uint32_t weight() const { return m_weight; }
    bool negated() const { return m_negated; }
    // For plain text terms these become the index keys, so the index must be built from the final
    // values.
    const keywords& values() const { return m_values; }
    const keywords& placeholder_values() const { return m_placeholder_values; }
    bool collect_mode() const { return m_collect_mode; }

    // The placeholder values with "@@KTO-EMPF@@" and "@@BLZ-EMPF@@" filled in for one booking.
    keywords complete_placeholders(const std::string& account, const std::string& bank_code) const;

    // Entries chosen by a position selector: 0 all, n > 0 the n-th, n < 0 the n-th from the end.
    static std::vector<std::string> pick(const std::vector<std::string>& list, std::int32_t position);

protected:
    void log_error(const std::string& text) const;

    std::uint32_t m_field;
    std::uint32_t m_operation;
    std::uint32_t m_kind;
    // Selects an entry of a word list or a line; single texts ignore it.
    std::int32_t m_position;
    // 0 makes the term mandatory in a rule, any other value is added to the score when it holds.
    std::uint32_t m_weight;
    // Not applied by evaluate, which reports the plain match; the rule turns it round.
    bool m_negated;
    keywords m_values;
    // Kept with their marks unfilled; evaluate passes a completed copy to the checks.
    keywords m_placeholder_values;
    bool m_collect_mode = false;
    // May be empty, in which case log_error does nothing.
    std::shared_ptr<log::logger> m_logger;
};

using term_ptr = std::shared_ptr<base>;

} // namespace terms
} // namespace autocategorization_manager
