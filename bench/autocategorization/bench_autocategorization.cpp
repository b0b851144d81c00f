// Load and categorisation times of the engine on two generated rule files:
// "uniform": 3,000 rules with 4 terms each, 300 regular expressions, 20 keyword tables with
// 10,000 keywords and 200 template lists; bookings with German purposes of 1 to 4 lines.
// "realistic": the seeded shape of the rule set generator with the same counts (3,000 main rules of
// 4 terms, 300 regular expressions, 20 keyword tables with 10,000 keywords, 200 template lists):
// rules hanging on a few thousand merchant keywords, further terms that often hold, pattern terms
// (card, plate, zip code, date ...) and rules opening with one, which every booking meets.
// An argument "uniform" or "realistic" runs only that shape.
// "--outcomes realistic|modest N" prints one outcome line per booking instead (the golden
// file of the engine tests is made this way).
#include "autocategorization/categorizer.h"
#include "autocategorization/rulefilewriter.h"
#include "autocategorization/rulesetgenerator.h"

#include <chrono>
#include <functional>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace autocategorization_manager;
using tools::make_term;
using tools::rule_value;

namespace {

const char* const stems[] = {"REWE", "EDEKA", "ALDI", "LIDL", "ARAL", "SHELL", "STADTWERKE", "TELEKOM", "VODAFONE",
                             "ALLIANZ", "HUK", "ERGO", "DEBEKA", "IKEA", "OTTO", "ZALANDO", "DB", "BVG", "APOTHEKE",
                             "BAECKEREI", "FITNESS", "GEZ", "FINANZAMT", "KITA", "ZAHNARZT"};
const char* const words[] = {"MIETE", "STROM", "GAS", "WASSER", "BEITRAG", "RECHNUNG", "ABSCHLAG", "VERSICHERUNG",
                             "LASTSCHRIFT", "GUTSCHRIFT", "KFZ-STEUER", "SPENDE", "GEHALT", "ERSTATTUNG", "TANKEN",
                             "EINKAUF", "MONATSKARTE", "KINDERGARTEN", "BEHANDLUNG", "RUNDFUNK"};

std::string merchant(std::size_t i)
{
    return std::string(stems[i % 25]) + std::to_string(i / 25);
}

std::string rule_file()
{
    tools::rule_file_writer w;
    w.year = 2020;
    const std::size_t rule_count = 3000, keyword_count = 10000, template_count = 200, regex_count = 300;
    for (std::size_t t = 1; t <= template_count; ++t) {
        auto& r = w.add_rule(0, 60);
        r.template_id = static_cast<std::int32_t>(t);
        r.add(make_term(5, 3, 0).with_text(words[t % 20]));
        r.add(make_term(1, 4, 12, 20).with(rule_value::of_number(0)));
    }
    for (std::size_t i = 0; i < rule_count; ++i) {
        auto& r = w.add_rule(static_cast<std::int32_t>(1000000 + (i % 400) * 16 + 1), 50);
        r.exclusion_group = static_cast<std::uint32_t>(i % 7);
        r.add(make_term(5, 3, 0).with_text(merchant(i)));
        r.add(make_term(1, 4, 12, 10).with(rule_value::of_number(0)));
        r.add(make_term(4, 2, 0, 10).with_text(words[i % 20]));
        if (i < regex_count)
            r.add(make_term(4, 0, 1, 15).with_text(".*" + std::string(words[i % 20]) + ".*\\d{4}.*"));
        else if (i < regex_count + template_count)
            r.add(make_term(12, 3, 13, 10).with(rule_value::of_number(static_cast<std::int32_t>(i - regex_count + 1))));
        else
            r.add(make_term(2, 0, 0, 5).with_text(merchant(i)));
    }
    // Every rule is governed by its merchant keyword; the further keywords are aliases.
    for (std::size_t t = 0; t < 20; ++t) {
        tools::keyword_table_record table;
        auto term = make_term(5, 3, 0);
        for (std::size_t k = t; k < keyword_count; k += 20) {
            const std::size_t rule = k % rule_count;
            const std::string text = k < rule_count ? merchant(rule) : merchant(rule) + " " + words[k % 20];
            term.with_text(text, {static_cast<std::uint16_t>(rule + 1)});
        }
        table.terms.push_back(term);
        w.keyword_tables.push_back(table);
    }
    return w.bytes();
}

std::vector<types::booking> bookings(std::size_t n, std::mt19937& rng)
{
    std::uniform_int_distribution<std::size_t> m(0, 3999), w(0, 19), lines(1, 4), cents(100, 99999);
    std::vector<types::booking> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::string name = merchant(m(rng));
        std::string purpose = name + " " + words[w(rng)] + " " + std::to_string(2020) + "-" + std::to_string(1 + i % 12);
        const std::size_t count = lines(rng);
        for (std::size_t l = 1; l < count; ++l)
            purpose += "\n" + std::string(words[w(rng)]) + " KD-NR. " + std::to_string(100000 + i) + " VOM "
                + std::to_string(1 + i % 28) + ".03.2020";
        const auto c = cents(rng);
        const std::string amount = "-" + std::to_string(c / 100) + "." + (c % 100 < 10 ? "0" : "") + std::to_string(c % 100);
        out.emplace_back(name + " GMBH", purpose, amount, "12", "", "DE0212030000000020205" + std::to_string(i % 10), 7,
                         "0", 100, "0", 0, "", -1, -1, 100, "0", types::date(), types::date());
    }
    return out;
}

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void run(const char* name, const std::string& bytes,
         const std::function<std::vector<types::booking>(std::size_t)>& make_bookings)
{
    std::printf("[%s] rule file: %zu bytes\n", name, bytes.size());
    categorizer engine;
    auto start = std::chrono::steady_clock::now();
    std::istringstream in(bytes);
    const int result = engine.load(in);
    std::printf("[%s] load: %.3f s (result %d, %zu rules, %zu template lists, %zu keyword tables)\n", name,
                seconds_since(start), result, engine.rules().size(), engine.template_rules()->size(),
                engine.keyword_tables().size());
    for (const std::size_t n : {1000, 10000, 100000}) {
        const auto batch = make_bookings(n);
        std::size_t hits = 0;
        start = std::chrono::steady_clock::now();
        for (const auto& b : batch)
            hits += engine.categorize(b).id > 0;
        const double s = seconds_since(start);
        std::printf("[%s] categorise %6zu bookings: %.3f s (%.1f us each, %zu with a category)%s\n", name, n, s,
                    s * 1e6 / n, hits,
                    n == 10000 ? (s < 1.0 ? " (Ziel: unter 1 s)" : " (Ziel: unter 1 s) ZIEL VERFEHLT") : "");
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--outcomes") {
        const tools::ruleset_shape shape =
            std::string(argv[2]) == "modest" ? tools::modest_shape() : tools::realistic_shape();
        categorizer engine;
        std::ostringstream log;
        engine.set_log_stream(log);
        engine.log().set_stamp(false);
        engine.set_log_level_debug();
        std::istringstream in(tools::generate_rule_file(shape));
        if (engine.load(in) != 0)
            return 1;
        for (const auto& b : tools::generate_bookings(shape, std::stoul(argv[3]), 11))
            std::printf("%s\n", tools::outcome_line(engine, log, b).c_str());
        return 0;
    }

    // An argument names the one shape to run.
    const std::string only = argc == 2 ? argv[1] : std::string();
    const tools::ruleset_shape shape = tools::realistic_shape();
    std::mt19937 rng(42);
    if (only.empty() || only == "uniform")
        run("uniform", rule_file(), [&](std::size_t n) { return bookings(n, rng); });
    std::uint32_t seed = 100;
    if (only.empty() || only == "realistic")
        run("realistic", tools::generate_rule_file(shape),
            [&](std::size_t n) { return tools::generate_bookings(shape, n, seed++); });
    return 0;
}
