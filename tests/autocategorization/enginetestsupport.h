#pragma once
// Helpers shared by the engine tests: bookings as the categorisation run builds them and
// engines loaded from rule files written in code.
#include "autocategorization/categorizer.h"
#include "autocategorization/rulefilewriter.h"

#include <QMetaType>
#include <memory>
#include <sstream>
#include <string>

// Declared here once: the tests of this folder are compiled together.
Q_DECLARE_METATYPE(std::string)

namespace enginetest {

using namespace autocategorization_manager;
using autocategorization_manager::tools::make_term;
using autocategorization_manager::tools::rule_file_writer;
using autocategorization_manager::tools::rule_value;

inline types::booking make_booking(const std::string& counterparty, const std::string& purpose,
                                   const std::string& amount = "-10.00", const std::string& account = "",
                                   const std::string& additional_text = "", int number_a = 100,
                                   const std::string& bank_code = "")
{
    return types::booking(counterparty, purpose, amount, "12", bank_code, account, 7, "0", number_a, "0", 0,
                          additional_text, -1, -1, 100, "0", types::date(), types::date());
}

inline std::unique_ptr<categorizer> load_engine(const rule_file_writer& writer, int* result = nullptr)
{
    auto engine = std::make_unique<categorizer>();
    engine->set_log_to_buffer(true);
    engine->set_log_level_debug();
    std::istringstream in(writer.bytes());
    const int r = engine->load(in);
    if (result)
        *result = r;
    return engine;
}

// Field codes and operations as the rule file uses them.
enum field_code : std::uint8_t {
    f_code = 0, f_amount = 1, f_normalized = 2, f_normalized_words = 3, f_purpose = 4, f_purpose_words = 5,
    f_lines = 6, f_account = 7, f_both = 8, f_both_words = 9, f_number_a = 10, f_number_b = 11,
    f_template = 12, f_additional = 13, f_additional_words = 14
};
enum op_code : std::uint8_t { o_begins = 0, o_ends = 1, o_contains = 2, o_equals = 3, o_less = 4, o_greater = 5,
                              o_between = 6, o_number_equals = 7 };

} // namespace enginetest
