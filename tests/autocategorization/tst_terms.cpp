// Every term kind and operation, rule scoring and combination rules.
#include "enginetestsupport.h"

#include "autocategorization/terms/patternterms.h"
#include "autocategorization/text.h"

#include <QtTest>

using namespace enginetest;


namespace {

types::booking_texts texts_for(const std::string& purpose, const std::string& normalized = "")
{
    types::booking_texts in;
    in.purpose = purpose;
    in.purpose_words = autocategorization_manager::split_words(purpose);
    in.purpose_words.erase(std::remove(in.purpose_words.begin(), in.purpose_words.end(), std::string()),
                           in.purpose_words.end());
    in.normalized_purpose = normalized;
    in.normalized_words = autocategorization_manager::split_words(normalized);
    in.amount_text = "-10.00";
    in.code_text = "12";
    in.number_a = 100;
    return in;
}

terms::keywords values_of(const QStringList& list, bool upper = true)
{
    terms::keywords out;
    for (const auto& v : list)
        out.emplace_back(upper ? v.toUpper().toStdString() : v.toStdString());
    return out;
}

std::uint32_t run(categorizer& engine, int field, int op, int kind, const QStringList& values,
                  const types::booking_texts& in, int position = 0, std::string* matched = nullptr)
{
    terms::keywords plain, placeholders;
    for (auto& k : values_of(values, kind != 1))
        (k.text.find("@@") != std::string::npos ? placeholders : plain).push_back(k);
    auto term = engine.create_term(field, op, kind, position, 0, false, plain, placeholders);
    types::match_result r;
    const auto score = term->evaluate(in, &r);
    if (matched)
        *matched = r.text;
    return score;
}

} // namespace

class TstTerms : public QObject
{
    Q_OBJECT

private slots:
    void text_operations_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("op");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<std::string>("purpose");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("holds");
        QTest::newRow("begins") << 4 << 0 << QStringList{"MIETE"} << std::string("MIETE MAI") << 0 << true;
        QTest::newRow("begins not") << 4 << 0 << QStringList{"MIETE"} << std::string("MAI MIETE") << 0 << false;
        QTest::newRow("ends") << 4 << 1 << QStringList{"MIETE"} << std::string("MAI MIETE") << 0 << true;
        QTest::newRow("ends not") << 4 << 1 << QStringList{"MIETE"} << std::string("MIETE MAI") << 0 << false;
        QTest::newRow("contains a") << 4 << 2 << QStringList{"MIETE"} << std::string("MIETE MAI") << 0 << true;
        QTest::newRow("contains b") << 4 << 2 << QStringList{"MIETE"} << std::string("MAI MIETE") << 0 << true;
        QTest::newRow("equals not") << 4 << 3 << QStringList{"MIETE"} << std::string("MIETE MAI") << 0 << false;
        QTest::newRow("equals") << 4 << 3 << QStringList{"MIETE MAI"} << std::string("MIETE MAI") << 0 << true;
        QTest::newRow("empty value begins") << 4 << 0 << QStringList{""} << std::string("X") << 0 << true;
        QTest::newRow("empty value equals") << 4 << 3 << QStringList{""} << std::string("X") << 0 << false;
        QTest::newRow("empty candidate") << 4 << 2 << QStringList{""} << std::string("") << 0 << false;
        QTest::newRow("phrase") << 5 << 3 << QStringList{"KFZ VEZAVE"} << std::string("ZAHLUNG KFZ VEZAVE") << 0 << true;
        QTest::newRow("phrase order") << 5 << 3 << QStringList{"KFZ VEZAVE"} << std::string("KFZ ZAHLUNG VEZAVE") << 0 << false;
        QTest::newRow("phrase double blank") << 5 << 3 << QStringList{"KFZ  VEZAVE"} << std::string("KFZ VEZAVE") << 0 << false;
        QTest::newRow("phrase at index") << 5 << 3 << QStringList{"KFZ"} << std::string("ZAHLUNG KFZ") << 2 << true;
        QTest::newRow("phrase wrong index") << 5 << 3 << QStringList{"KFZ"} << std::string("ZAHLUNG KFZ") << 1 << false;
        QTest::newRow("word position past end") << 5 << 2 << QStringList{"A"} << std::string("A") << 2 << false;
        QTest::newRow("word last") << 5 << 3 << QStringList{"B"} << std::string("A B") << -1 << true;
        QTest::newRow("word last not first") << 5 << 3 << QStringList{"A"} << std::string("A B") << -1 << false;
        QTest::newRow("line 2") << 6 << 3 << QStringList{"ZWEI"} << std::string("EINS\nZWEI") << 2 << true;
        QTest::newRow("line all") << 6 << 3 << QStringList{"ZWEI"} << std::string("EINS\nZWEI") << 0 << true;
        QTest::newRow("line out") << 6 << 3 << QStringList{"ZWEI"} << std::string("EINS\nZWEI") << 3 << false;
        QTest::newRow("number_a") << 10 << 7 << QStringList{"100"} << std::string("X") << 0 << true;
        QTest::newRow("field 7 shared") << 12 << 3 << QStringList{"X"} << std::string("X") << 0 << false;
        QTest::newRow("unknown field") << 15 << 3 << QStringList{"X"} << std::string("X") << 0 << false;
        QTest::newRow("unknown op") << 4 << 9 << QStringList{"X"} << std::string("X") << 0 << false;
    }
    void text_operations()
    {
        QFETCH(int, field);
        QFETCH(int, op);
        QFETCH(QStringList, values);
        QFETCH(std::string, purpose);
        QFETCH(int, position);
        QFETCH(bool, holds);
        categorizer engine;
        QCOMPARE(run(engine, field, op, 0, values, texts_for(purpose), position), holds ? 100u : 0u);
    }

    void word_positions_skip_empty_entries_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("holds");
        // Words "", "3", "", "9": the index counts the non-empty entries only.
        QTest::newRow("text, first non-empty") << 3 << 0 << QStringList{"3"} << 1 << true;
        QTest::newRow("text, index names one") << 3 << 0 << QStringList{"9"} << 1 << false;
        QTest::newRow("text, phrase at index") << 3 << 0 << QStringList{"9"} << 2 << true;
        QTest::newRow("number, every entry") << 5 << 12 << QStringList{"5"} << 1 << true;
        // An index beyond the non-empty entries tries each of them until one holds, for every operation.
        QTest::newRow("text beyond, later entry") << 3 << 0 << QStringList{"9"} << 3 << true;
        QTest::newRow("begins beyond") << 0 << 0 << QStringList{"9"} << 4 << true;
        QTest::newRow("text beyond, none holds") << 3 << 0 << QStringList{"7"} << 3 << false;
        QTest::newRow("number beyond, later entry") << 5 << 12 << QStringList{"5"} << 3 << true;
        QTest::newRow("number beyond, none holds") << 5 << 12 << QStringList{"50"} << 4 << false;
        // A position outside the list itself collects nothing.
        QTest::newRow("text outside the list") << 3 << 0 << QStringList{"9"} << 5 << false;
        QTest::newRow("number outside the list") << 5 << 12 << QStringList{"5"} << 5 << false;
    }
    void word_positions_skip_empty_entries()
    {
        QFETCH(int, op);
        QFETCH(int, kind);
        QFETCH(QStringList, values);
        QFETCH(int, position);
        QFETCH(bool, holds);
        categorizer engine;
        types::booking_texts in = texts_for("");
        in.normalized_words = {"", "3", "", "9"};
        QCOMPARE(run(engine, 3, op, kind, values, in, position), holds ? 100u : 0u);
    }

    void placeholders()
    {
        categorizer engine;
        types::booking_texts in = texts_for("UEBERWEISUNG AN 4711 DANKE");
        in.account = "4711";
        std::string matched;
        QCOMPARE(run(engine, 4, 2, 0, {"@@KTO-EMPF@@"}, in, 0, &matched), 100u);
        QCOMPARE(matched, std::string("4711"));
        in.account.clear();
        in.bank_code = "100";
        QCOMPARE(run(engine, 4, 3, 0, {"X@@KTO-EMPF@@@@BLZ-EMPF@@"}, texts_for("X100"), 0), 0u);
        in.purpose = "X100";
        QCOMPARE(run(engine, 4, 3, 0, {"X@@KTO-EMPF@@@@BLZ-EMPF@@"}, in, 0), 100u);
    }

    void collect_mode_gathers_every_match()
    {
        categorizer engine;
        auto term_with = [&](int field, int op, std::vector<std::pair<std::string, types::number_set>> values) {
            terms::keywords kw;
            for (auto& v : values)
                kw.emplace_back(v.first, v.second);
            std::sort(kw.begin(), kw.end());
            auto t = engine.create_term(field, op, 0, 0, 0, false, kw, {});
            t->set_collect_mode(true);
            return t;
        };
        {
            auto t = term_with(4, 2, {{"ABC", {1}}, {"ABD", {2}}, {"XYZ", {3}}});
            types::match_result r;
            QCOMPARE(t->evaluate(texts_for("ABC ABD"), &r), 0u);
            QCOMPARE(r.rule_numbers, (types::number_set{1, 2}));
        }
        {
            // Both prefixes count, not only the one a bisection meets first.
            auto t = term_with(4, 0, {{"AB", {1}}, {"ABC", {2}}, {"B", {3}}, {"", {4}}});
            types::match_result r;
            t->evaluate(texts_for("ABCDE"), &r);
            QCOMPARE(r.rule_numbers, (types::number_set{1, 2, 4}));
        }
        {
            auto t = term_with(4, 3, {{"ABC", {1}}, {"ABC", {5}}, {"ABD", {2}}});
            types::match_result r;
            t->evaluate(texts_for("ABC"), &r);
            QCOMPARE(r.rule_numbers, (types::number_set{1, 5}));
        }
        {
            auto t = term_with(5, 3, {{"KFZ", {1}}, {"KFZ STEUER", {2}}, {"KFZ VERSICHERUNG", {3}}, {"STEUER", {4}},
                                      {"ZZZ", {5}}});
            types::match_result r;
            QCOMPARE(t->evaluate(texts_for("ZAHLUNG KFZ STEUER"), &r), 0u);
            QCOMPARE(r.rule_numbers, (types::number_set{1, 2, 4}));
        }
        {
            auto t = engine.create_term(1, 5, 12, 0, 0, false,
                                        {types::keyword("10", {1}), types::keyword("5", {2}), types::keyword("50", {3})}, {});
            t->set_collect_mode(true);
            types::match_result r;
            types::booking_texts in = texts_for("");
            in.amount_text = "20";
            QCOMPARE(t->evaluate(in, &r), 0u);
            QCOMPARE(r.rule_numbers, (types::number_set{1, 2}));
        }
    }

    void regular_expression_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QStringList>("patterns");
        QTest::addColumn<std::string>("purpose");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("holds");
        QTest::newRow("across lines") << 4 << QStringList{".*VERSICHERUNG.*BEITRAG.*"} << std::string("VERSICHERUNG\nBEITRAG") << 0 << true;
        QTest::newRow("whole text only") << 4 << QStringList{"VERSICHERUNG"} << std::string("VERSICHERUNG\nBEITRAG") << 0 << false;
        QTest::newRow("exact") << 4 << QStringList{"VERSICHERUNG"} << std::string("VERSICHERUNG") << 0 << true;
        QTest::newRow("field 6 one piece") << 6 << QStringList{"A B"} << std::string("A\nB") << 0 << true;
        QTest::newRow("field 6 cr") << 6 << QStringList{"B"} << std::string("A\rB") << 2 << true;
        QTest::newRow("first word") << 5 << QStringList{"A.*"} << std::string("AB CD") << 1 << true;
        QTest::newRow("second word pos 1") << 5 << QStringList{"C.*"} << std::string("AB CD") << 1 << false;
        QTest::newRow("all words") << 5 << QStringList{"C.*"} << std::string("AB CD") << 0 << true;
        QTest::newRow("position past end") << 5 << QStringList{".*"} << std::string("A B C D") << 5 << false;
        QTest::newRow("lower case") << 4 << QStringList{"miete"} << std::string("MIETE") << 0 << false;
        QTest::newRow("placeholder ignored") << 4 << QStringList{"@@KTO-EMPF@@"} << std::string("@@KTO-EMPF@@") << 0 << false;
    }
    void regular_expression()
    {
        QFETCH(int, field);
        QFETCH(QStringList, patterns);
        QFETCH(std::string, purpose);
        QFETCH(int, position);
        QFETCH(bool, holds);
        categorizer engine;
        QCOMPARE(run(engine, field, 0, 1, patterns, texts_for(purpose), position), holds ? 100u : 0u);
    }

    void regular_expression_reports_first_value()
    {
        categorizer engine;
        std::string matched;
        QCOMPARE(run(engine, 4, 0, 1, {"M.*", ".*E"}, texts_for("MIETE"), 0, &matched), 100u);
        QCOMPARE(matched, std::string("M.*"));
    }

    void regular_expression_long_text_is_bounded()
    {
        // A catastrophic pattern against a 4 KB purpose: a plain answer, quickly.
        categorizer engine;
        engine.set_log_to_buffer(true);
        engine.set_log_level_error();
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(run(engine, 4, 0, 1, {"(A+)+B", "(.*)*X.*Y"}, texts_for(std::string(4096, 'A')), 0), 0u);
        std::string huge(20000, 'A');
        QCOMPARE(run(engine, 4, 0, 1, {"(A+)+B"}, texts_for(huge), 0), 0u);
        QVERIFY(timer.elapsed() < 20000);
        QVERIFY(engine.log_text().find("Error in regular expression") != std::string::npos);
    }

    void regular_expression_budget()
    {
        // Catastrophic backtracking on a crafted purpose: stopped by the step budget, no match,
        // one log line however often it happens; the pattern still matches where it can.
        categorizer engine;
        engine.set_log_to_buffer(true);
        engine.set_log_level_error();
        auto term = engine.create_term(4, 0, 1, 0, 0, false, values_of({"(A+)+B"}, false), {});
        const auto crafted = texts_for(std::string(40, 'A') + "!B");
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(term->evaluate(crafted, nullptr), 0u);
        QCOMPARE(term->evaluate(crafted, nullptr), 0u);
        QVERIFY(timer.elapsed() < 20000);
        const std::string log = engine.log_text();
        const std::string line = "Error in regular expression \"(A+)+B\"";
        QVERIFY2(log.find(line) != std::string::npos, log.c_str());
        QCOMPARE(log.find(line, log.find(line) + 1), std::string::npos);
        QCOMPARE(term->evaluate(texts_for("AAB"), nullptr), 100u);
    }

    void pattern_terms_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("op");
        QTest::addColumn<std::string>("purpose");
        QTest::addColumn<bool>("holds");
        QTest::newRow("card contains") << 2 << 2 << std::string("KARTE 4111 1111 1111 1111 ZAHLUNG") << true;
        QTest::newRow("card luhn") << 2 << 2 << std::string("KARTE 4111 1111 1111 1112 ZAHLUNG") << false;
        QTest::newRow("card first run only") << 2 << 2 << std::string("1234567890123 X 4111111111111111") << false;
        QTest::newRow("card equals") << 2 << 3 << std::string("4111-1111-1111-1111") << true;
        QTest::newRow("card begins") << 2 << 0 << std::string("4111111111111111 X") << true;
        // The separators are taken lazily: the number ends at the first blank after 13 digits or more.
        QTest::newRow("card ends at the first blank") << 2 << 2 << std::string("12  340000000000009 5") << true;
        QTest::newRow("card with a trailing separator") << 2 << 3 << std::string("4111-1111-1111-1111-") << true;
        QTest::newRow("card too long") << 2 << 2 << std::string("41111111111111111") << false;
        QTest::newRow("plate") << 3 << 2 << std::string("ZAHLUNG B-AB 123") << true;
        QTest::newRow("plate short") << 3 << 2 << std::string("M/X1") << true;
        QTest::newRow("plate blank") << 3 << 2 << std::string("B AB 123") << false;
        QTest::newRow("plate equals") << 3 << 3 << std::string("HH-AB 1") << true;
        QTest::newRow("plate begins before a bound only") << 3 << 0 << std::string("A-M3BHHB") << false;
        QTest::newRow("plate of a district without a short form") << 3 << 2 << std::string("I-AB 1") << false;
        QTest::newRow("tax 1") << 5 << 2 << std::string("221/815/08150") << true;
        QTest::newRow("tax 2") << 5 << 0 << std::string("24 815 08150") << true;
        QTest::newRow("tax inside") << 5 << 2 << std::string("STNR 221/815/08150") << false;
        QTest::newRow("tax 27") << 5 << 3 << std::string("27/123/4567/8") << true;
        QTest::newRow("date contains") << 7 << 2 << std::string("RECHNUNG VOM 31.12.20") << true;
        QTest::newRow("date us") << 7 << 2 << std::string("12/31/2020") << true;
        QTest::newRow("date equals") << 7 << 3 << std::string("RECHNUNG VOM 31.12.20") << false;
        QTest::newRow("date equals whole") << 7 << 3 << std::string("31.12.2020") << true;
        QTest::newRow("zip") << 4 << 1 << std::string("12345") << false;
        QTest::newRow("customer ends") << 6 << 1 << std::string("X") << true;
        QTest::newRow("customer contains") << 6 << 2 << std::string("X") << false;
        QTest::newRow("internet ends") << 8 << 1 << std::string("X") << true;
        QTest::newRow("email ends") << 9 << 1 << std::string("X") << true;
        QTest::newRow("cash ends") << 10 << 1 << std::string("X") << true;
        QTest::newRow("cash equals") << 10 << 3 << std::string("X") << false;
    }
    void pattern_terms()
    {
        QFETCH(int, kind);
        QFETCH(int, op);
        QFETCH(std::string, purpose);
        QFETCH(bool, holds);
        categorizer engine;
        QCOMPARE(run(engine, 4, op, kind, {}, texts_for(purpose)), holds ? 100u : 0u);
    }

    void numbers_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<std::string>("amount");
        QTest::addColumn<bool>("holds");
        QTest::newRow("greater") << 5 << QStringList{"1000"} << std::string("1234.56") << true;
        QTest::newRow("less") << 4 << QStringList{"1000"} << std::string("1234.56") << false;
        QTest::newRow("between") << 6 << QStringList{"1000", "5000"} << std::string("1234.56") << true;
        QTest::newRow("between swapped") << 6 << QStringList{"5000", "1000"} << std::string("1234.56") << true;
        QTest::newRow("between bound") << 6 << QStringList{"1234.56", "5000"} << std::string("1234.56") << false;
        QTest::newRow("between one value") << 6 << QStringList{"1000"} << std::string("1234.56") << false;
        QTest::newRow("first value only") << 5 << QStringList{"2000", "1000"} << std::string("1500") << false;
        QTest::newRow("eq 12.5 12.50") << 7 << QStringList{"12.50"} << std::string("12.5") << true;
        QTest::newRow("eq 12.5 12.05") << 7 << QStringList{"12.05"} << std::string("12.5") << false;
        QTest::newRow("eq 12 12.0") << 7 << QStringList{"12.0"} << std::string("12") << true;
        QTest::newRow("eq comma") << 7 << QStringList{"12.5", "12,5"} << std::string("12,5") << false;
        QTest::newRow("eq second value") << 7 << QStringList{"1", "-10.00"} << std::string("-10") << true;
        QTest::newRow("eq sign of zero") << 7 << QStringList{"0.50"} << std::string("-0.50") << false;
        QTest::newRow("eq negative zero") << 7 << QStringList{"-0.50"} << std::string("-0.5") << true;
        QTest::newRow("eq zero") << 7 << QStringList{"0.00"} << std::string("-0.00") << true;
        QTest::newRow("no values") << 5 << QStringList{} << std::string("1") << false;
        QTest::newRow("letters") << 5 << QStringList{"1"} << std::string("12A") << false;
        QTest::newRow("blank") << 5 << QStringList{"1"} << std::string(" 12") << false;
    }
    void numbers()
    {
        QFETCH(int, op);
        QFETCH(QStringList, values);
        QFETCH(std::string, amount);
        QFETCH(bool, holds);
        categorizer engine;
        types::booking_texts in = texts_for("X");
        in.amount_text = amount;
        QCOMPARE(run(engine, 1, op, 12, values, in), holds ? 100u : 0u);
    }

    void account_data()
    {
        categorizer engine;
        types::booking_texts in = texts_for("X");
        in.account = "0004711";
        in.bank_code = "999";
        QCOMPARE(run(engine, 7, 0, 11, {";4711"}, in), 100u);
        QCOMPARE(run(engine, 7, 0, 11, {"100200;4711"}, in), 0u);
        in.bank_code = "100200";
        QCOMPARE(run(engine, 7, 0, 11, {"100200;4711"}, in), 100u);
        in.account = "de12ab";
        QCOMPARE(run(engine, 7, 0, 11, {";DE12AB"}, in), 100u);
    }

    void rule_scoring_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("main");
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("third");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("score");
        QTest::newRow("main") << 7 << 5 << 6 << 8 << 5 << 50;
        QTest::newRow("second 0.9") << 3 << 0 << 7 << 0 << 7 << 45;
        QTest::newRow("second alone") << 1 << 0 << 7 << 0 << 7 << 50;
        QTest::newRow("second missing") << 1 << 5 << 0 << 0 << 0 << 0;
        QTest::newRow("third 0.9") << 6 << 0 << 0 << 9 << 9 << 45;
        QTest::newRow("third alone") << 4 << 0 << 0 << 9 << 9 << 50;
    }
    void rule_scoring()
    {
        QFETCH(int, mode);
        QFETCH(int, main);
        QFETCH(int, second);
        QFETCH(int, third);
        QFETCH(int, id);
        QFETCH(int, score);
        types::rule r(types::category_score(main, 50), types::category_score(second, 50), types::category_score(third, 50),
                      false, 0, 50, {}, 1, {});
        const auto s = r.evaluate(static_cast<std::uint32_t>(mode), texts_for("X"));
        QCOMPARE(s.id, id);
        QCOMPARE(s.score, static_cast<std::uint32_t>(score));
    }

    void rule_terms_weights_and_negation()
    {
        categorizer engine;
        auto text = [&](const char* v, std::uint32_t weight, bool negated) {
            return engine.create_term(4, 2, 0, 0, weight, negated, {types::keyword(v)}, {});
        };
        auto make = [&](std::vector<terms::term_ptr> ts) {
            return types::rule(types::category_score(5, 40), types::category_score(0, 40), types::category_score(0, 40),
                               false, 0, 100, std::move(ts), 1, {});
        };
        const auto in = texts_for("MIETE MAI");
        QCOMPARE(make({text("MIETE", 0, true)}).evaluate(2, in).id, 0);
        QCOMPARE(make({text("JUNI", 0, true)}).evaluate(2, in).score, 40u);
        QCOMPARE(make({text("MIETE", 0, false), text("MAI", 15, false), text("JUNI", 30, false)}).evaluate(2, in).score, 55u);
        QCOMPARE(make({text("JUNI", 0, false), text("MAI", 15, false)}).evaluate(2, in).id, 0);
    }

    void template_term_scaling()
    {
        // A mandatory template term returning 50 halves the score (rounded half up); weighted adds the mean.
        categorizer engine;
        tools::rule_file_writer w;
        auto& t = w.add_rule(0, 50);
        t.template_id = 3;
        t.add(make_term(f_purpose, o_contains, 0).with_text("MIETE"));
        auto& m = w.add_rule(5, 45);
        m.add(make_term(f_template, 3, 13).with(rule_value::of_number(3)));
        auto& n = w.add_rule(6, 40);
        n.add(make_term(f_template, 3, 13, 10).with(rule_value::of_number(3)));
        auto engine2 = load_engine(w);
        const auto in = texts_for("MIETE");
        engine2->apply_rules(7, in); // resets the template cache
        QCOMPARE(engine2->rules().at(0).evaluate(2, in).score, 23u);
        engine2->apply_rules(7, in);
        QCOMPARE(engine2->rules().at(1).evaluate(2, in).score, 70u);
    }

    void combination_rule()
    {
        types::combination_rule c(types::category_score(99, 10),
                                  {types::category_score(10, 30), types::category_score(11, 0)});
        std::vector<types::category_score> found{types::category_score(10, 20), types::category_score(11, 5)};
        QCOMPARE(c.check(found).id, 0);
        QVERIFY(!found[0].consumed);
        found = {types::category_score(10, 40), types::category_score(11, 5), types::category_score(12, 50)};
        const auto out = c.check(found);
        QCOMPARE(out.id, 99);
        QCOMPARE(out.score, 55u);
        QVERIFY(found[0].consumed && found[1].consumed && !found[2].consumed);
        types::combination_rule empty(types::category_score(5, 1), {});
        QCOMPARE(empty.check(found).id, 0);
    }

    void template_list_keeps_first()
    {
        types::template_rule_list list;
        auto a = std::make_shared<types::rule_list>();
        auto b = std::make_shared<types::rule_list>();
        list.insert(4, a);
        list.insert(4, b);
        QCOMPARE(list.find(4), a);
        QCOMPARE(list.size(), std::size_t(1));
        QVERIFY(!list.find(5));
    }

    void keyword_words()
    {
        QCOMPARE(types::keyword("A  B").words, (std::vector<std::string>{"A", "", "B"}));
        QCOMPARE(types::keyword("").words, (std::vector<std::string>{""}));
        QVERIFY(types::keyword("AB") < types::keyword("ABC"));
        QVERIFY(types::keyword("Z") < types::keyword("\xC3"));
        QVERIFY(!types::contains_number({0, 1}, 0));
    }

    void luhn()
    {
        QVERIFY(terms::luhn_valid("79927398713"));
        QVERIFY(!terms::luhn_valid("79927398710"));
    }
};

QTEST_APPLESS_MAIN(TstTerms)
#include "tst_terms.moc"
