#pragma once
// Seeded rule sets and bookings shaped like real ones: most rules hang on one of a few thousand
// merchant keywords, many carry further terms that often hold, some use regular expressions,
// template lists or keyword tables. The same seed gives the same bytes on every platform.
#include "autocategorization/categorizer.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace autocategorization_manager {
namespace tools {

struct ruleset_shape
{
    std::uint32_t seed = 1;
    std::size_t merchants = 2000;
    std::size_t rules = 3000;
    std::size_t regexes = 150;
    std::size_t template_lists = 200;
    std::size_t keyword_tables = 20;
    std::size_t keywords_per_table = 500;
    std::size_t combinations = 300;
    // 0: each main rule gets 1 to 5 terms; otherwise exactly this many.
    std::size_t terms_per_rule = 0;
    // Share (percent) of the further terms that look for a pattern (card, plate, zip code ...).
    unsigned pattern_percent = 0;
};

// The bench's realistic shape (3,000 main rules of 4 terms, 300 regular expressions, 20 keyword
// tables with 10,000 keywords, 200 template lists, pattern terms) and a smaller one for tests.
ruleset_shape realistic_shape();
ruleset_shape modest_shape();

std::string generate_rule_file(const ruleset_shape& shape);
std::vector<types::booking> generate_bookings(const ruleset_shape& shape, std::size_t count, std::uint32_t seed);

// One line per booking: id, score, number of split parts, a hash of what the engine logged for it
// and the trace text. The engine logs at debug level into the given stream, without time stamps.
std::string outcome_line(categorizer& engine, std::ostringstream& log, const types::booking& b);

} // namespace tools
} // namespace autocategorization_manager
