// Random and mutated rule files and bookings: the engine must neither crash nor hang.
#include "autocategorization/categorizer.h"
#include "autocategorization/rulefilewriter.h"

#include <QtTest>

#include <chrono>
#include <random>
#include <sstream>

using namespace autocategorization_manager;
using tools::make_term;
using tools::rule_file_writer;
using tools::rule_value;

namespace {

// Builds a well-formed starting file of 3 to 11 rules, one combination and one keyword table.
// Index 8 is the highest that small yields, which fits the nine words; the six patterns need the
// modulo.
rule_file_writer seed_file(std::mt19937& rng)
{
    rule_file_writer w;
    // The empty word is drawn like the others, so terms with empty text occur too.
    const char* words[] = {"MIETE", "STROM", "KFZ", "VERSICHERUNG", "AMAZON", "REWE", "GEHALT", "", "@@KTO-EMPF@@"};
    // Nested repeats such as (A+)+B can make a backtracking matcher take exponential time on a
    // long run of A without a B, which random_booking sometimes supplies.
    const char* patterns[] = {".*MIETE.*", "(A+)+B", "[0-9]{4}", ".*?((\\d+),(\\d\\d)).*", "(.*)*X", "\\bKFZ\\b.*"};
    std::uniform_int_distribution<int> small(0, 8);
    const int rules = 3 + small(rng);
    for (int r = 0; r < rules; ++r) {
        auto& rule = w.add_rule(small(rng) == 0 ? 0 : 1000 + r, static_cast<std::uint8_t>(20 + small(rng) * 10));
        rule.template_id = small(rng) < 2 ? 1 + small(rng) % 3 : 0;
        rule.is_final = small(rng) == 0;
        rule.exclusion_group = static_cast<std::uint32_t>(small(rng) % 3);
        const int terms = small(rng) % 4;
        for (int t = 0; t < terms; ++t) {
            // Doubling 0 to 8 modulo 15 gives the even codes 0 to 14 and, from 16, the code 1.
            // Other odd codes do not occur in these rules.
            const auto field = static_cast<std::uint8_t>(small(rng) * 2 % 15);
            const auto kind = static_cast<std::uint8_t>(small(rng) == 0 ? 1 : small(rng) % 14);
            auto term = make_term(field, static_cast<std::uint8_t>(small(rng) % 8), kind,
                                  static_cast<std::uint8_t>(small(rng) % 3 * 10), static_cast<std::int8_t>(small(rng) - 4),
                                  small(rng) == 0);
            // Field 12 gets a number from 1 to 4, while template_id above goes no higher than 3,
            // so 4 has no counterpart in the file.
            if (field == 12)
                term.with(rule_value::of_number(1 + small(rng) % 4));
            else if (kind == 1)
                term.with_text(patterns[small(rng) % 6]);
            else
                term.with_text(words[small(rng)]).with(rule_value::of_decimal(small(rng), small(rng), 2));
            rule.add(term);
        }
        rule.suppressed = {static_cast<std::uint16_t>(small(rng)), 300};
    }
    // 1001 and 1002 are the numbers of the second and third rule, which exist because there are at
    // least three. Each is absent when its rule drew 0 instead, about one time in nine.
    w.combinations.push_back({5000, 10, {{1001, 10}, {1002, 0}}});
    tools::keyword_table_record table;
    table.terms.push_back(make_term(5, 3, 0).with_text("MIETE", {1, 2}).with_text("KFZ STEUER", {3, 999}));
    table.terms.push_back(make_term(4, static_cast<std::uint8_t>(small(rng) % 4), 0).with_text("RE", {4}).with_text("REWE", {5}));
    w.keyword_tables.push_back(table);
    return w;
}

// Applies one to six random edits to a copy of the bytes, so the caller's string changes only by
// assigning the result.
std::string mutate(std::string bytes, std::mt19937& rng)
{
    std::uniform_int_distribution<int> action(0, 5);
    std::uniform_int_distribution<int> byte(0, 255);
    const int steps = 1 + action(rng);
    // A truncation or erasure can empty the string; going on would make size() - 1 wrap round to a
    // huge index.
    for (int s = 0; s < steps && !bytes.empty(); ++s) {
        // Made anew for each step because the previous edit may have changed the length.
        std::uniform_int_distribution<std::size_t> at(0, bytes.size() - 1);
        switch (action(rng)) {
        case 0: bytes[at(rng)] = static_cast<char>(byte(rng)); break;
        case 1: bytes.erase(at(rng), 1); break;
        case 2: bytes.insert(at(rng), 1, static_cast<char>(byte(rng))); break;
        case 3: bytes.resize(at(rng)); break;
        case 4: bytes[at(rng)] = static_cast<char>(0xFF); break;
        // Flips a single bit: bit 3 turns K (0x4B) into C (0x43).
        default: bytes[at(rng)] ^= static_cast<char>(1 << (byte(rng) % 8)); break;
        }
    }
    return bytes;
}

types::booking random_booking(std::mt19937& rng)
{
    const char* counterparties[] = {"", "PAYPAL EUROPE", "EC-POS 1", "DEBEKA", "Auszahlung mit Kundenentgelt",
                                    "DEUTSCHE BANK", "STADTWERKE MUSTERSTADT GMBH UND CO KG", "KLARNA"};
    // The literal is split after \x9F because a hex escape would take the following e as another
    // digit. The last entry ends with a UTF-8 lead byte that has no continuation. All eleven
    // entries are indexed directly by pick, so its upper limit must follow the array's size.
    const char* lines[] = {"MIETE MAI", "KFZ STEUER", "12345 IHR EINKAUF BEI", "ENTGELT 2,50EUR", "4111 1111 1111 1111",
                           "M\xC3\xBCller Stra\xC3\x9F" "e", "B-AB 123", "221/815/08150", "BEITRAG 123456.7 KRANKEN 100,00",
                           "", "\xC2\xA0\xC3"};
    std::uniform_int_distribution<int> pick(0, 10);
    std::string purpose;
    const int n = pick(rng) % 5;
    for (int i = 0; i < n; ++i)
        purpose += std::string(i ? "\n" : "") + lines[pick(rng)];
    // About one booking in eleven ends in this long run of A, the costly input for the nested
    // patterns.
    if (pick(rng) == 0)
        purpose += std::string(4096, 'A');
    // Includes text that is no number, an empty string and 1e400, which is beyond the range of a
    // double.
    const char* amounts[] = {"-10.00", "150.00", "-0.50", "abc", "", "-102.50", "1e400"};
    return types::booking(counterparties[pick(rng) % 8], purpose, amounts[pick(rng) % 7], "12", "", "DE11600202900611022468",
                          pick(rng) % 8, "0", 100, "0", 0, pick(rng) == 0 ? "AUSZAHL. MIT KUNDENENTGELT" : "", -1, -1, 100,
                          "0", types::date(), types::date());
}

} // namespace

// Feeds generated files and bookings to a new engine per case and checks its load result and the
// time taken; a crash ends the test run by itself.
class TstFuzz : public QObject
{
    Q_OBJECT

private slots:
    void random_and_mutated_rule_files()
    {
        // The seed is fixed so that repeated runs of the same build go through the same cases.
        std::mt19937 rng(20200305);
        std::uniform_int_distribution<int> coin(0, 9);
        double slowest = 0;
        int loaded = 0;
        for (int i = 0; i < 10000; ++i) {
            std::string bytes;
            // About a tenth of the cases are random bytes after six fixed letters. Of the rest
            // nine in ten are mutated, which leaves about 9 percent of all cases intact.
            if (coin(rng) == 0) {
                std::uniform_int_distribution<int> len(0, 300), byte(0, 255);
                bytes = "KRVACF";
                for (int k = len(rng); k > 0; --k)
                    bytes.push_back(static_cast<char>(byte(rng)));
            } else {
                bytes = seed_file(rng).bytes();
                if (coin(rng) != 0)
                    bytes = mutate(bytes, rng);
            }
            // Building the file is not timed, but loading and the work on all three bookings are.
            const auto start = std::chrono::steady_clock::now();
            categorizer engine;
            engine.set_log_to_buffer(true);
            engine.set_log_level_debug();
            std::istringstream in(bytes);
            const int result = engine.load(in);
            QVERIFY(result == 0 || result == -1 || result == -2);
            loaded += result == 0;
            // Runs whatever load returned, so an engine whose file was rejected must cope with
            // bookings too.
            for (int b = 0; b < 3; ++b) {
                const auto booking = random_booking(rng);
                const auto score = engine.categorize(booking);
                QVERIFY(score.id >= -1 || score.id < -1); // any id, but it must come back
                engine.evaluate(booking, 3);
            }
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            slowest = std::max(slowest, seconds);
        }
        // Printed before the limit is checked, so the slowest time is in the log even when the
        // check fails.
        qInfo("loaded %d of 10000, slowest case %.3f s", loaded, slowest);
        QVERIFY2(slowest < 10.0, "a single case took too long");
    }
};

// The test runs without an application object. The moc include below is needed because the
// Q_OBJECT class is declared in a source file.
QTEST_APPLESS_MAIN(TstFuzz)
#include "tst_fuzz.moc"
