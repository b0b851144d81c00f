#include "autocategorization/rulesetgenerator.h"

#include "autocategorization/rulefilewriter.h"

#include <cstdio>
#include <map>
#include <random>
#include <sstream>

namespace autocategorization_manager {
namespace tools {

namespace {

// mt19937's output is fixed by the standard, the distributions are not: reduce by hand. Two draws
// never meet in one call or sum, whose order the language leaves open; where they did, they are
// drawn last argument first, as the recorded outcomes were made.
struct dice
{
    explicit dice(std::uint32_t seed) : engine(seed) {}
    std::uint32_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::uint32_t>(engine() % n); }
    bool percent(unsigned p) { return below(100) < p; }
    std::mt19937 engine;
};

const char* const stems[] = {"REWE", "EDEKA", "ALDI", "LIDL", "ARAL", "SHELL", "STADTWERKE", "TELEKOM", "VODAFONE",
                             "ALLIANZ", "HUK", "ERGO", "DEBEKA", "IKEA", "OTTO", "ZALANDO", "DB", "BVG", "APOTHEKE",
                             "BAECKEREI", "FITNESS", "GEZ", "FINANZAMT", "KITA", "ZAHNARZT"};
const char* const suffixes[] = {"MARKT", "GMBH", "AG", "SERVICE", "ONLINE", "DE", "KG", "SAGT DANKE"};
const char* const words[] = {"MIETE", "STROM", "GAS", "WASSER", "BEITRAG", "RECHNUNG", "ABSCHLAG", "VERSICHERUNG",
                             "LASTSCHRIFT", "GUTSCHRIFT", "KFZ-STEUER", "SPENDE", "GEHALT", "ERSTATTUNG", "TANKEN",
                             "EINKAUF", "MONATSKARTE", "KINDERGARTEN", "BEHANDLUNG", "RUNDFUNK"};
constexpr std::size_t word_count = sizeof words / sizeof *words;
const int modes[] = {7, 7, 7, 7, 2, 3, 1, 4, 6, 5};

std::string merchant(std::size_t i)
{
    std::string m = std::string(stems[i % 25]) + std::to_string(i / 25);
    if (i % 5 == 0)
        m += std::string(" ") + suffixes[(i / 5) % 8];
    return m;
}

// The words that go with a merchant's bookings most of the time.
const char* merchant_word(dice& d, std::size_t m)
{
    return d.percent(70) ? words[(m * 7 + d.below(3)) % word_count] : words[d.below(word_count)];
}

std::int32_t category(std::size_t k)
{
    return static_cast<std::int32_t>(1000000 + (k % 60) * 256 + ((k / 60) % 16) * 16 + (k % 3 == 0 ? k % 16 : 0));
}

std::string first_word(const std::string& text)
{
    return text.substr(0, text.find(' '));
}

rule_term merchant_term(dice& d, std::size_t m, std::size_t merchants)
{
    const std::uint32_t roll = d.below(100);
    rule_term t;
    if (roll < 60)
        t = make_term(5, 3, 0);
    else if (roll < 76)
        t = make_term(3, 3, 0);
    else if (roll < 82)
        t = make_term(4, 0, 0);
    else if (roll < 86)
        t = make_term(2, 2, 0);
    else if (roll < 90)
        t = make_term(9, 3, 0);
    else if (roll < 92)
        t = make_term(13, 3, 0);
    else if (roll < 95)
        t = make_term(5, 3, 0, 0, 1);
    else if (roll < 97)
        t = make_term(6, 0, 0, 0, static_cast<std::int8_t>(d.below(3)));
    else
        t = make_term(3, 0, 0, 0, static_cast<std::int8_t>(d.below(2)));
    t.with_text(roll < 82 && d.percent(15) ? first_word(merchant(m)) : merchant(m));
    if (d.percent(20))
        t.with_text(merchant(d.below(merchants)));
    if (d.percent(3))
        t.with_text("@@KTO-EMPF@@");
    return t;
}

rule_term further_term(dice& d, const ruleset_shape& shape, std::size_t& regexes_left, std::size_t m)
{
    if (shape.pattern_percent > 0 && d.percent(shape.pattern_percent)) {
        // Kinds 2 to 10 on the purpose or its words, tested with begins, ends, contains or equals.
        const auto kind = static_cast<std::uint8_t>(2 + d.below(9));
        const auto field = static_cast<std::uint8_t>(d.percent(70) ? 4 : 5);
        const auto weight = static_cast<std::uint8_t>(5 + d.below(10));
        const auto operation = static_cast<std::uint8_t>(d.below(4));
        return make_term(field, operation, kind, weight);
    }
    const char* w = merchant_word(d, m);
    switch (d.below(11)) {
    case 0: return make_term(4, 2, 0, static_cast<std::uint8_t>(5 + d.below(16))).with_text(w);
    case 1: return make_term(1, 4, 12, 10).with(rule_value::of_number(0));
    case 2: return make_term(5, 3, 0).with_text(w);
    case 3: return make_term(4, 2, 0, 0, 0, true).with_text(words[d.below(word_count)]);
    case 4: return make_term(4, 2, 0, 10).with_text("@@KTO-EMPF@@");
    case 5: {
        auto t = make_term(12, 3, 13, static_cast<std::uint8_t>(d.percent(50) ? 0 : 10));
        const std::size_t names = 1 + d.below(2);
        for (std::size_t k = 0; k < names; ++k)
            t.with(rule_value::of_number(static_cast<std::int32_t>(1 + d.below(shape.template_lists))));
        return t;
    }
    case 6:
        if (regexes_left > 0) {
            --regexes_left;
            const std::string pattern = d.percent(50) ? ".*" + std::string(w) + ".*\\d{4}.*"
                                                      : "(" + first_word(merchant(m)) + ")\\s.*(\\d\\d)\\.03.*";
            return make_term(4, 0, 1, 15).with_text(pattern);
        }
        return make_term(4, 2, 0, 8).with_text(w);
    case 7: return make_term(4, 2, 7, 5).with_text("");
    case 8: return make_term(10, 7, 12, 5).with(rule_value::of_number(100));
    case 9: return make_term(1, 6, 12, 10).with(rule_value::of_number(-200)).with(rule_value::of_number(0));
    default: return make_term(14, 3, 0, 10).with_text(first_word(merchant(m)));
    }
}

} // namespace

ruleset_shape realistic_shape()
{
    ruleset_shape s;
    s.regexes = 300;
    s.keywords_per_table = 500;
    s.terms_per_rule = 4;
    s.pattern_percent = 10;
    return s;
}

ruleset_shape modest_shape()
{
    ruleset_shape s;
    s.seed = 7;
    s.merchants = 150;
    s.rules = 400;
    s.regexes = 30;
    s.template_lists = 25;
    s.keyword_tables = 4;
    s.keywords_per_table = 60;
    s.combinations = 60;
    return s;
}

std::string generate_rule_file(const ruleset_shape& shape)
{
    dice d(shape.seed);
    rule_file_writer w;
    w.major = 2;
    w.month = 3;
    w.day = 5;

    for (std::size_t t = 1; t <= shape.template_lists; ++t) {
        const std::size_t count = 1 + d.below(3);
        for (std::size_t k = 0; k < count; ++k) {
            auto& r = w.add_rule(0, static_cast<std::uint8_t>(50 + d.below(40)));
            r.template_id = static_cast<std::int32_t>(t);
            r.add(make_term(5, 3, 0).with_text(words[d.below(word_count)]));
            if (d.percent(50))
                r.add(make_term(1, 4, 12, 10).with(rule_value::of_number(0)));
        }
    }

    std::map<std::size_t, std::vector<std::uint16_t>> rules_of_merchant;
    std::map<std::size_t, std::vector<std::int32_t>> categories_of_merchant;
    std::size_t regexes_left = shape.regexes;
    for (std::size_t i = 0; i < shape.rules; ++i) {
        const std::size_t m = d.below(shape.merchants);
        const std::int32_t main_category = category(d.below(300));
        categories_of_merchant[m].push_back(main_category);
        auto& r = w.add_rule(main_category, static_cast<std::uint8_t>(40 + d.below(50)));
        if (d.percent(20))
            r.second = category(d.below(300));
        if (d.percent(10))
            r.third = category(d.below(300));
        r.is_final = d.percent(2);
        r.exclusion_group = d.percent(30) ? 1 + d.below(7) : 0;
        const std::uint32_t opening = d.below(100);
        if (shape.pattern_percent > 0 && d.percent(shape.pattern_percent / 2)) {
            // A rule that opens with a pattern: no keyword narrows it down, every booking meets it.
            const auto kind = static_cast<std::uint8_t>(2 + d.below(9));
            const auto operation = static_cast<std::uint8_t>(d.below(4));
            r.add(make_term(4, operation, kind));
        } else if (opening < 4)
            r.add(make_term(4, 2, 0, 0, 0, true).with_text("GUTSCHRIFT"));
        else if (opening < 7)
            r.add(make_term(1, 4, 12).with(rule_value::of_number(0)));
        else if (opening < 10)
            r.add(make_term(4, 2, 0, 10).with_text(words[d.below(word_count)]));
        else if (opening < 12 && regexes_left > 0) {
            --regexes_left;
            r.add(make_term(4, 0, 1).with_text(".*" + first_word(merchant(m)) + ".*"));
        }
        r.add(merchant_term(d, m, shape.merchants));
        const std::size_t more = shape.terms_per_rule == 0 ? d.below(4)
                                 : shape.terms_per_rule > r.terms.size() ? shape.terms_per_rule - r.terms.size() : 0;
        for (std::size_t k = 0; k < more; ++k)
            r.add(further_term(d, shape, regexes_left, m));
        if (d.percent(5)) {
            const std::size_t n = 1 + d.below(3);
            for (std::size_t k = 0; k < n; ++k)
                r.suppressed.push_back(static_cast<std::uint16_t>(1 + d.below(shape.rules)));
        }
        rules_of_merchant[m].push_back(static_cast<std::uint16_t>(i + 1));
    }

    for (std::size_t c = 0; c < shape.combinations; ++c) {
        combination_record rec;
        rec.category = category(d.below(300));
        rec.score = static_cast<std::uint8_t>(5 + d.below(16));
        // Members that one booking can meet: the categories of rules on one merchant.
        const auto& pool = categories_of_merchant[d.below(shape.merchants)];
        for (const std::int32_t member : pool)
            rec.members.emplace_back(member, static_cast<std::uint8_t>(d.below(60)));
        if (rec.members.size() < 2) {
            const auto share = static_cast<std::uint8_t>(d.below(60));
            rec.members.emplace_back(category(d.below(300)), share);
        }
        w.combinations.push_back(rec);
    }

    // Each merchant belongs to one table, under its name and a few aliases with a word after it.
    for (std::size_t t = 0; t < shape.keyword_tables; ++t) {
        keyword_table_record table;
        const std::uint32_t roll = d.below(10);
        rule_term purpose_term = roll < 8 ? make_term(5, 3, 0) : make_term(4, 2, 0);
        rule_term name_term = roll < 5 ? make_term(3, 3, 0) : make_term(3, 0, 0);
        std::size_t written = 0;
        for (std::size_t alias = 0; written < shape.keywords_per_table && alias < word_count; ++alias) {
            for (std::size_t m = t; m < shape.merchants && written < shape.keywords_per_table;
                 m += shape.keyword_tables) {
                std::vector<std::uint16_t> numbers;
                const auto it = rules_of_merchant.find(m);
                if (it != rules_of_merchant.end())
                    numbers = it->second;
                if (d.percent(5))
                    numbers.push_back(static_cast<std::uint16_t>(1 + d.below(shape.rules)));
                const std::string text = alias == 0 ? merchant(m) : merchant(m) + " " + words[(m + alias) % word_count];
                purpose_term.with_text(text, numbers);
                if (alias == 0)
                    name_term.with_text(first_word(merchant(m)), numbers);
                ++written;
            }
        }
        table.terms.push_back(purpose_term);
        table.terms.push_back(name_term);
        w.keyword_tables.push_back(table);
    }
    return w.bytes();
}

std::vector<types::booking> generate_bookings(const ruleset_shape& shape, std::size_t count, std::uint32_t seed)
{
    dice d(seed);
    std::vector<types::booking> out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t m = d.below(shape.merchants);
        const std::string account = "DE0212030000000020205" + std::to_string(d.below(10));
        std::string counterparty;
        const std::uint32_t who = d.below(100);
        if (who < 60)
            counterparty = merchant(m) + " GMBH";
        else if (who < 68)
            counterparty = "PAYPAL EUROPE";
        else if (who < 73)
            counterparty = "EC-POS 1";
        else if (who < 78)
            counterparty = "";
        else
            counterparty = "MAX MUSTERMANN";

        std::string purpose;
        if (!d.percent(5)) {
            purpose = d.percent(75) ? merchant(d.percent(80) ? m : d.below(shape.merchants)) + " " : std::string();
            const std::uint32_t month = 1 + d.below(12);
            purpose += std::string(merchant_word(d, m)) + " 2020-" + std::to_string(month);
            const std::size_t lines = d.below(4);
            for (std::size_t l = 0; l < lines; ++l) {
                const std::uint32_t day = 1 + d.below(28);
                purpose += "\n" + std::string(merchant_word(d, m)) + " KD-NR. " + std::to_string(100000 + i) + " VOM "
                    + std::to_string(day) + ".03.2020";
            }
            if (d.percent(5))
                purpose += "\nKONTO " + account;
        }
        const std::uint32_t cents = 100 + d.below(99900);
        const std::string amount = std::string(d.percent(80) ? "-" : "") + std::to_string(cents / 100) + "."
            + (cents % 100 < 10 ? "0" : "") + std::to_string(cents % 100);
        const std::string additional = d.percent(10) ? merchant(m) : std::string();
        const int number = d.percent(70) ? 100 : 0;
        const int mode = modes[d.below(10)];
        out.emplace_back(counterparty, purpose, amount, "12", "12030000", account, mode, "0", number, "0", 0, additional,
                         -1, -1, 100, "0", types::date(), types::date());
    }
    return out;
}

std::string outcome_line(categorizer& engine, std::ostringstream& log, const types::booking& b)
{
    log.str(std::string());
    const types::category_score s = engine.categorize(b);
    const types::split_result split = engine.evaluate(b, 3);
    std::uint64_t hash = 1469598103934665603ull;
    for (const unsigned char c : log.str())
        hash = (hash ^ c) * 1099511628211ull;
    char head[96];
    std::snprintf(head, sizeof head, "%d;%u;%zu;%016llx;", s.id, s.score, split.parts.size(),
                  static_cast<unsigned long long>(hash));
    return head + s.text;
}

} // namespace tools
} // namespace autocategorization_manager
