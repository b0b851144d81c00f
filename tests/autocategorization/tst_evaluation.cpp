// Rule evaluation of whole bookings: final rules, pruning, exclusion groups, ties, keyword tables,
// template rules, combination rules and the second pass.
#include "enginetestsupport.h"

#include <QtTest>

using namespace enginetest;

namespace {

// A term of weight 0 is required: the rule fails without it. A term with a weight is optional and
// adds that weight to the rule's score when it matches. In ties_by_level, base 80 plus the matched
// 10 gives 90 although NIE is missing.
tools::rule_term contains(const std::string& text, std::uint8_t weight = 0)
{
    return make_term(f_purpose, o_contains, 0, weight).with_text(text);
}

// The number refers to the template_id of other rules, not to a category id, so the term matches
// when a rule carrying that template_id yields a score.
tools::rule_term uses_template(std::int32_t id, std::uint8_t weight = 0)
{
    return make_term(f_template, o_equals, 13, weight).with(rule_value::of_number(id));
}

} // namespace

// Apart from the first slot, the tests build a small rule set with rule_file_writer, load it into
// a new engine and check the winning id, in places also the score, the trace text or the log. The
// order of the add_rule calls is part of each test, because ties, pruning and the numbers used for
// suppression depend on it. A reference returned by add_rule is finished with before the next
// add_rule call, so no test relies on it surviving growth of the rule list.
class TstEvaluation : public QObject
{
    Q_OBJECT

private slots:
    // An engine without loaded rules answers -1 and writes nothing even at debug level. This
    // differs from id 0, which means that rules were loaded but none matched.
    void no_rules_no_log()
    {
        categorizer engine;
        engine.set_log_to_buffer(true);
        engine.set_log_level_debug();
        QCOMPARE(engine.categorize(make_booking("A", "B")).id, -1);
        QVERIFY(engine.log_text().empty());
    }

    void no_rule_matches()
    {
        rule_file_writer w;
        w.add_rule(5).add(contains("MIETE"));
        QCOMPARE(load_engine(w)->categorize(make_booking("A", "STROM")).id, 0);
    }

    void final_rules_come_first()
    {
        rule_file_writer w;
        // Score 120 in first place would end the search at once among ordinary rules, so this is
        // the strongest rival the final rules with score 10 can have.
        w.add_rule(5, 120).add(contains("MIETE"));
        auto& f1 = w.add_rule(6, 10);
        f1.is_final = true;
        f1.add(contains("MIETE"));
        // Same score and same text as rule 6: the first final rule that matches wins and the
        // second gets no chance.
        auto& f2 = w.add_rule(7, 10);
        f2.is_final = true;
        f2.add(contains("MIETE"));
        auto engine = load_engine(w);
        const auto s = engine->categorize(make_booking("X", "Miete Mai"));
        QCOMPARE(s.id, 6);
        // The trace holds the rule's index counted from 0, its id, then a pair for each term: the
        // term's index and the third argument of make_term. Here rule 6 has index 1 and its one
        // term gives 0;0.
        QCOMPARE(s.text, std::string("1;6;0;0;"));
        // In the log the same trace follows a leading number, 0 for the final rule and 1 for an
        // ordinary one. Rule 5 must leave no line, since a final match ends the evaluation before
        // it is reached.
        QVERIFY(engine->log_text().find("RULE_LOGGING: 1;0;5;") == std::string::npos);
        QVERIFY(engine->log_text().find("RULE_LOGGING: 0;1;6;0;0;\n\n") != std::string::npos);
    }

    void score_above_100_ends_at_once()
    {
        rule_file_writer w;
        // 101 is the smallest score above the limit. The search stops there, so the 200 of the
        // next rule is not compared.
        w.add_rule(5, 101).add(contains("MIETE"));
        w.add_rule(6, 200).add(contains("MIETE"));
        QCOMPARE(load_engine(w)->categorize(make_booking("X", "MIETE")).id, 5);
    }

    void best_score_wins_and_pruning()
    {
        rule_file_writer w;
        w.add_rule(5, 60).add(contains("MIETE"));
        w.add_rule(6, 90).add(contains("MIETE"));
        w.add_rule(7, 90).add(contains("MIETE")); // max score 90 <= best: never evaluated
        auto engine = load_engine(w);
        QCOMPARE(engine->categorize(make_booking("X", "MIETE")).id, 6);
        QVERIFY(engine->log_text().find("RULE_LOGGING: 1;2;7;") == std::string::npos);
    }

    // Qt runs the slot of the same name without _data once for each row. The finer category wins a
    // tie wherever it stands; between equal levels the earlier rule stays.
    void ties_by_level_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("winner");
        QTest::newRow("finer second") << 2080256 << 4711 << 4711;
        QTest::newRow("equal levels") << 4711 << 4712 << 4711;
        QTest::newRow("finer first") << 4711 << 2080256 << 4711;
    }
    void ties_by_level()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(int, winner);
        // MIETE matches and NIE does not, so both rules reach 80 + 10 = 90 with a possible maximum
        // of 95. With a maximum of 90 the second rule would be skipped and the tie would not be
        // tested.
        rule_file_writer w;
        // Both could score more than 90, so neither is pruned by the other's score.
        w.add_rule(first, 80).add(contains("MIETE", 10)).add(contains("NIE", 5));
        w.add_rule(second, 80).add(contains("MIETE", 10)).add(contains("NIE", 5));
        QCOMPARE(load_engine(w)->categorize(make_booking("X", "MIETE")).id, winner);
    }

    void exclusion_groups_data()
    {
        QTest::addColumn<int>("score");
        QTest::addColumn<int>("winner");
        QTest::newRow("80 does not exclude") << 80 << 6;
        QTest::newRow("81 excludes") << 81 << 5;
    }
    // Both rules share group 7. Once the first scores above 80, later rules of the group are
    // closed: at 81 rule 5 wins although rule 6 would reach 95, while at 80 rule 6 is still
    // evaluated and wins.
    void exclusion_groups()
    {
        QFETCH(int, score);
        QFETCH(int, winner);
        rule_file_writer w;
        auto& a = w.add_rule(5, static_cast<std::uint8_t>(score));
        a.exclusion_group = 7;
        a.add(contains("MIETE"));
        auto& b = w.add_rule(6, 95);
        b.exclusion_group = 7;
        b.add(contains("MIETE"));
        QCOMPARE(load_engine(w)->categorize(make_booking("X", "MIETE")).id, winner);
    }

    void suppression_closes_rules()
    {
        rule_file_writer w;
        // Suppressed numbers are rule positions counted from 1, not ids, so 2 closes the rule with
        // id 6, which would otherwise win with 90. 77 lies beyond the two rules and must have no
        // effect.
        w.add_rule(5, 50).add(contains("MIETE")).suppressed = {2, 77};
        w.add_rule(6, 90).add(contains("MIETE"));
        QCOMPARE(load_engine(w)->categorize(make_booking("X", "MIETE")).id, 5);
    }

    void keyword_tables_close_rules()
    {
        // The ids equal the positions counted from 1, so the 3 and 5 in the table can be read
        // straight off the rules. Rules 1, 2 and 4 match neither booking and just fill the places
        // between.
        rule_file_writer w;
        w.add_rule(1, 10).add(contains("X"));
        w.add_rule(2, 10).add(contains("X"));
        w.add_rule(3, 50).add(contains("MIETE"));
        w.add_rule(4, 10).add(contains("X"));
        w.add_rule(5, 90).add(contains("MIETE"));
        w.add_rule(6, 70).add(contains("MIETE")); // governed by no table: stays open
        tools::keyword_table_record table;
        table.terms.push_back(make_term(f_purpose_words, o_equals, 0).with_text("MIETE", {3}).with_text("STROM", {5}));
        w.keyword_tables.push_back(table);
        auto engine = load_engine(w);
        // Only MIETE is found, so rule 3 stays open and rule 5 is closed despite its 90. The
        // ungoverned rule 6 then wins with 70 against 50.
        QCOMPARE(engine->categorize(make_booking("X", "MIETE MAI")).id, 6);
        // STROM opens rule 5 as well, and its 90 beats 70.
        QCOMPARE(engine->categorize(make_booking("X", "MIETE STROM")).id, 5);
    }

    void keyword_tables_collect_every_prefix()
    {
        // Two values both prefix the text; each keeps its rule open.
        rule_file_writer w;
        w.add_rule(1, 60).add(contains("AB"));
        w.add_rule(2, 90).add(contains("ABC"));
        tools::keyword_table_record table;
        table.terms.push_back(make_term(f_purpose, o_begins, 0).with_text("AB", {1}).with_text("ABC", {2}));
        w.keyword_tables.push_back(table);
        // Stopping at the first prefix, AB, would leave rule 2 closed and give id 1.
        QCOMPARE(load_engine(w)->categorize(make_booking("X", "ABCDE")).id, 2);
    }

    void combination_rules()
    {
        rule_file_writer w;
        w.add_rule(10, 40).add(contains("MIETE"));
        w.add_rule(11, 30).add(contains("MAI", 5));
        w.add_rule(12, 20).add(contains("MAI"));
        // The combination names its members by rule id and adds its own 5 to their scores: 40 +
        // (30 + 5) + 5 = 80. That beats the best single rule, which has 40. Rule 12 matches too
        // but is no member and adds nothing.
        w.combinations.push_back({99, 5, {{10, 30}, {11, 0}}});
        auto engine = load_engine(w);
        const auto s = engine->categorize(make_booking("X", "MIETE MAI"));
        QCOMPARE(s.id, 99);
        QCOMPARE(s.score, 80u);
        // The index in this trace counts combinations, not rules, and no term pairs follow.
        QCOMPARE(s.text, std::string("0;99;"));
    }

    void trace_names_rule_and_terms()
    {
        rule_file_writer w;
        // Four rules that do not match move rule 42 to index 4, so index and id can't be confused
        // in the trace.
        for (int i = 0; i < 4; ++i)
            w.add_rule(1 + i, 10).add(contains("NIE"));
        auto& r = w.add_rule(42, 50);
        r.add(contains("MIETE"));
        r.add(make_term(f_amount, o_less, 12).with(rule_value::of_number(0)));
        // After 4;42; come the pairs 0;0 for the first term and 1;12 for the amount term.
        QCOMPARE(load_engine(w)->categorize(make_booking("X", "MIETE")).text, std::string("4;42;0;0;1;12;"));
    }

    void purpose_words_rejoin_broken_words()
    {
        rule_file_writer w;
        // At a line break the two neighbours are also offered as one word, placed between them: 12
        // and 34 give 12 1234 34. CR LF counts as one break, and a plain space, as in the second
        // booking, joins nothing.
        w.add_rule(5).add(make_term(f_purpose_words, o_equals, 0).with_text("RECHNUNG NR 12 1234 34 VOM"));
        auto engine = load_engine(w);
        QCOMPARE(engine->categorize(make_booking("X", "Rechnung Nr 12\r\n34 vom")).id, 5);
        QCOMPARE(engine->categorize(make_booking("X", "Rechnung Nr 12 34 vom")).id, 0);
    }

    void second_pass_uses_purpose()
    {
        // No counterparty: the normalized purpose is empty, the second pass offers the purpose there.
        rule_file_writer w;
        // The lines appear first joined by a space and then glued together, so a word cut by the
        // line break can still be found.
        w.add_rule(5).add(make_term(f_normalized, o_contains, 0).with_text("ABC DEF ABCDEF"));
        auto engine = load_engine(w);
        QCOMPARE(engine->categorize(make_booking("", "abc\ndef")).id, 5);
        QCOMPARE(engine->categorize(make_booking("Firma", "abc\ndef")).id, 0);
    }

    void template_rules_cache_and_order()
    {
        rule_file_writer w;
        auto& a = w.add_rule(0, 60);
        a.template_id = 1;
        a.add(contains("MIETE"));
        auto& b = w.add_rule(0, 80);
        b.template_id = 2;
        b.add(contains("MIETE"));
        // Both templates match, with 60 and 80. The rule gets the better value, 80, and not its
        // own 100.
        w.add_rule(10, 100).add(make_term(f_template, o_equals, 13).with(rule_value::of_number(1)).with(rule_value::of_number(2)));
        auto engine = load_engine(w);
        auto s = engine->categorize(make_booking("X", "MIETE"));
        QCOMPARE(s.id, 10);
        QCOMPARE(s.score, 80u);

        // B first: A's rules (max score 60) are skipped and A counts as evaluated without result.
        rule_file_writer v = w;
        // Drops rule 10, the last one added, so that it can return with its two template values in
        // reverse order. The template rules keep their places.
        v.rules.pop_back();
        v.add_rule(10, 100).add(make_term(f_template, o_equals, 13).with(rule_value::of_number(2)).with(rule_value::of_number(1)));
        v.add_rule(11, 100).add(uses_template(1, 0));
        engine = load_engine(v);
        s = engine->categorize(make_booking("X", "MIETE"));
        QCOMPARE(s.id, 10);
        QCOMPARE(s.score, 80u);
    }

    void template_value_not_a_number_stops()
    {
        rule_file_writer w;
        auto& a = w.add_rule(0, 60);
        a.template_id = 1;
        a.add(contains("MIETE"));
        // Values are read in order and reading stops at 12A, so template 1 is not tried although
        // its rule matches. Rule 11 names a template that no rule defines; it must not match
        // either.
        w.add_rule(10, 100).add(make_term(f_template, o_equals, 13).with_text("12A").with(rule_value::of_number(1)));
        w.add_rule(11, 100).add(uses_template(99));
        auto engine = load_engine(w);
        QCOMPARE(engine->categorize(make_booking("X", "MIETE")).id, 0);
    }

    void template_cycles_score_zero()
    {
        rule_file_writer w;
        // Templates 1 and 2 refer to each other and 3 refers to itself. Rules 10 and 11 must get
        // nothing from them, which leaves rule 12 to win with 50.
        auto& a = w.add_rule(0, 60);
        a.template_id = 1;
        a.add(uses_template(2));
        auto& b = w.add_rule(0, 60);
        b.template_id = 2;
        b.add(uses_template(1));
        auto& self = w.add_rule(0, 60);
        self.template_id = 3;
        self.add(uses_template(3));
        w.add_rule(10, 100).add(uses_template(1));
        w.add_rule(11, 100).add(uses_template(3));
        w.add_rule(12, 50).add(contains("MIETE"));
        auto engine = load_engine(w);
        QCOMPARE(engine->categorize(make_booking("X", "MIETE")).id, 12);
        QVERIFY(engine->log_text().find("Template rule cycle at template id 1") != std::string::npos);
        QVERIFY(engine->log_text().find("Template rule cycle at template id 3") != std::string::npos);
    }

    void long_template_chains_are_cut()
    {
        rule_file_writer w;
        // The last link does match the booking, so id 0 shows that the depth limit, not missing
        // text, keeps rule 10 from winning.
        const int depth = 5000;
        for (int i = 1; i <= depth; ++i) {
            auto& r = w.add_rule(0, 60);
            r.template_id = i;
            if (i < depth)
                r.add(uses_template(i + 1));
            else
                r.add(contains("MIETE"));
        }
        w.add_rule(10, 100).add(uses_template(1));
        auto engine = load_engine(w);
        QCOMPARE(engine->categorize(make_booking("X", "MIETE")).id, 0);
        QVERIFY(engine->log_text().find("nested too deeply") != std::string::npos);
    }

    void results_do_not_depend_on_earlier_bookings()
    {
        rule_file_writer w;
        w.add_rule(5, 50).add(contains("MIETE")).suppressed = {2};
        w.add_rule(6, 40).add(contains("STROM"));
        auto engine = load_engine(w);
        QCOMPARE(engine->categorize(make_booking("X", "MIETE STROM")).id, 5);
        // The first booking closed rule 6 by suppression. The same engine has to open it again for
        // the next booking, or this would give 0.
        QCOMPARE(engine->categorize(make_booking("X", "STROM")).id, 6);
    }

    void category_mode_from_booking()
    {
        rule_file_writer w;
        auto& r = w.add_rule(0, 50);
        // In mode 3 the result id comes from second, as the rule's own id is 0, and the score is
        // reported as 45 instead of the rule's 50.
        r.second = 7;
        r.add(contains("MIETE"));
        auto engine = load_engine(w);
        auto b = make_booking("X", "MIETE");
        b.set_category_mode(3);
        const auto s = engine->categorize(b);
        QCOMPARE(s.id, 7);
        QCOMPARE(s.score, 45u);
    }
};

// Creates a main without an application object, as no test needs an event loop. The .moc include
// has to follow because the Q_OBJECT class is declared in this .cpp file.
QTEST_APPLESS_MAIN(TstEvaluation)
#include "tst_evaluation.moc"
