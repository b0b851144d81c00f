/*
 * Declares one object that owns the loaded definitions and answers questions about bookings.
 * Definitions are read first; after that categorize returns a score, and evaluate can also return
 * a booking split into parts. The history and account functions take their data from the caller
 * and do not need the rules. Rule evaluation writes to members, namely the index, the template
 * state and the working vectors, so the evaluating methods are not const and one object serves one
 * booking at a time.
 */
#pragma once
// The categorisation engine: proposes a tax category id for a bank booking from a rule file.
#include "autocategorization/booking.h"
#include "autocategorization/logger.h"
#include "autocategorization/rule.h"
#include "autocategorization/ruleindex.h"
#include "autocategorization/terms/base.h"
#include "autocategorization/types.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace autocategorization_manager {

class guarded_regex;

class categorizer
{
public:
    categorizer();
    ~categorizer();
    // A copy would share the rule lists and the logger through their pointers, and the first
    // destructor to run would empty the template rules of the other object.
    categorizer(const categorizer&) = delete;
    categorizer& operator=(const categorizer&) = delete;

    // Log settings.
    void set_log_level_none() { logger->set_level(log::none); }
    void set_log_level_debug() { logger->set_level(log::debug); }
    void set_log_level_info() { logger->set_level(log::info); }
    void set_log_level_warning() { logger->set_level(log::warning); }
    void set_log_level_error() { logger->set_level(log::error); }
    int set_log_stream(std::ostream& out) { return logger->set_stream(out); }
    void set_log_to_buffer(bool on) { logger->set_to_buffer(on); }
    std::string log_text() const { return logger->text(); }
    log::logger& log() { return *logger; }

    // 0 success, -1 not readable or no rule file, -2 failure while reading.
    int load(const std::string& path);
    int load(std::istream& in);
    int read_definitions(std::istream& in);

    types::category_score categorize(const types::booking& b);
    // Built-in flags: bit 0 insurer splitting, bit 1 cash-machine fee split.
    types::split_result evaluate(const types::booking& b, unsigned builtin_flags);
    // Gives an id above 0 for a match and -1 after an exception. It expects texts already prepared
    // the way evaluate does it, in upper case and split into words.
    types::category_score apply_rules(std::uint32_t mode, const types::booking_texts& in);
    std::string normalize_purpose(const types::booking& b, const std::string& purpose,
                                  const std::vector<std::string>& lines, const std::vector<std::string>& words);
    std::vector<types::booking_part> apply_builtin_rules(unsigned builtin_flags, int category_id, std::uint32_t mode,
                                                         const types::booking_texts& in,
                                                         const std::vector<std::string>& lines);
    // Group 1 of the pattern must enclose the whole part, since that span is cut out before the
    // next match. The result is either empty or has at least two parts.
    std::vector<types::booking_part> split_by_regex(const std::string& text, const std::string& pattern,
                                                    const std::string& templ, int euro_group, int cent_group,
                                                    double booking_amount);

    // Returns -1 if there is no proposal. The order of the history matters: its last entries carry
    // extra weight and periodic patterns are read from position.
    int propose_from_history(const std::vector<types::booking>& history, const types::booking& b);
    // Returns "0" if the codes do not agree well enough. The second stage compares category ids,
    // so the booking needs its category set beforehand.
    std::string propose_attribute(const std::vector<types::booking>& history, const types::booking& b);
    // Empty if the booking's own date_2 is not a real date or no entry lies within 999 days.
    std::string nearest_date_text(const std::vector<types::booking>& history, const types::booking& b);

    void set_account_records(const std::vector<types::account_record>& records);
    // Yields a record built from "0" when nothing matches, so the caller tests for that value.
    types::account_record find_account_record(const types::booking& b) const;

    terms::term_ptr create_term(std::uint32_t field, std::uint32_t operation, std::uint32_t kind,
                                std::int32_t position, std::uint32_t weight, bool negated,
                                terms::keywords values, terms::keywords placeholder_values);
    terms::term_ptr create_term(std::uint32_t weight, bool negated, std::int32_t position, std::uint32_t field,
                                std::uint32_t operation, std::uint32_t kind, terms::keywords values);
    terms::term_ptr create_currency_term(std::uint32_t weight, bool negated, std::int32_t position,
                                         std::uint32_t field, std::uint32_t operation, std::uint32_t kind);

    static std::string engine_version() { return "1.0.000.0"; }
    static std::string engine_version_long() { return "1.0.000.0:0000000"; }
    // Holds the text "File not loaded!" until a definition replaces it.
    const std::string& definition_version() const { return m_definition_version; }
    const std::string& definition_date() const { return m_definition_date; }

    // Read access for callers and tests.
    const types::rule_list& rules() const { return *m_rules; }
    // Hands out shared ownership, yet the contents are cleared when the categorizer is destroyed.
    const std::shared_ptr<types::template_rule_list>& template_rules() const { return m_template_rules; }
    const std::vector<types::keyword_table>& keyword_tables() const { return m_keyword_tables; }
    const std::vector<types::combination_rule>& combination_rules() const { return m_combination_rules; }
    const types::number_set& combination_members() const { return m_combination_members; }

    // Primitive readers of the rule file; missing bytes contribute nothing.
    static std::uint32_t read_uint_le(std::istream& in, int n);
    static std::int32_t read_id(std::istream& in);
    static std::string read_string(std::istream& in, std::size_t n);
    static std::int32_t read_int8(std::istream& in);

private:
    struct term_record;
    void clear_definitions();
    int read_records(std::istream& in);
    void build_index();
    bool read_term(std::istream& in, bool keyword_form, term_record& out);
    std::string read_value(std::istream& in, std::uint32_t kind);
    std::string trace(std::size_t index, const types::rule& r, std::int32_t id) const;

    std::vector<types::account_record> m_account_records;
    // The position in this vector is the table number the index uses in governed(k), so reordering
    // the tables calls for a new index.
    std::vector<types::keyword_table> m_keyword_tables;
    // Rule number n in keyword tables and suppression lists means position n - 1 here, so
    // inserting or removing a rule shifts those references.
    std::shared_ptr<types::rule_list> m_rules;
    std::shared_ptr<types::template_rule_list> m_template_rules;
    std::vector<types::combination_rule> m_combination_rules;
    // Passed to the index build, where it belongs with the rules, keyword tables and template
    // rules as input.
    types::number_set m_combination_members;
    std::shared_ptr<log::logger> logger;
    std::string m_definition_version;
    std::string m_definition_date;
    // Derived from the definitions above; apply_rules rebuilds it when the number of rules
    // differs.
    rule_index m_index;
    // Per-booking working storage of apply_rules, kept to spare allocations.
    std::vector<std::uint8_t> m_open;
    // Zero-based rule positions in ascending order, so evaluation follows the order of the rule
    // list.
    std::vector<std::uint32_t> m_reachable;
    // Exclusion groups already won by a rule scoring above 80 for the current texts.
    std::vector<std::uint32_t> m_excluded;
};

} // namespace autocategorization_manager
