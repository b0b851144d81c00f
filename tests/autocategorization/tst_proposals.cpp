// Built-in splitting of insurer collections and cash withdrawals, and proposals from history.
#include "enginetestsupport.h"

#include <QtTest>

using namespace enginetest;

namespace {

const char* debeka = "DE82570501200000071555";

// The split tests rely on these rules to categorize the parts as well as the whole booking.
// BEITRAG scores just 10, so it gives way to the rules with 60. AUSZAHLUNG is looked up in the
// normalized text, not in the purpose.
rule_file_writer insurer_rules()
{
    rule_file_writer w;
    w.add_rule(3000, 10).add(make_term(f_purpose, o_contains, 0).with_text("BEITRAG"));
    w.add_rule(11, 60).add(make_term(f_purpose, o_contains, 0).with_text("KRANKEN"));
    w.add_rule(12, 60).add(make_term(f_purpose, o_contains, 0).with_text("PFLEGE"));
    w.add_rule(2080256, 60).add(make_term(f_normalized, o_begins, 0).with_text("AUSZAHLUNG"));
    return w;
}

// Category and proposed are neighbouring ints in the constructor call, so swapping them would
// compile and quietly turn a learned correction around.
types::booking history_booking(const std::string& purpose, const std::string& amount, int category,
                               int proposed = -1, const std::string& code = "0")
{
    return types::booking("Firma", purpose, amount, "12", "", "", 7, "0", 100, code, 0, "", category, proposed, 100,
                          "0", types::date(), types::date());
}

} // namespace

// The first half checks evaluate, whose second argument switches on splitting: 1 for insurer
// collections, 2 for cash withdrawals. A split yields parts with text, amount and a category found
// by the ordinary rules. The second half calls propose_from_history and propose_attribute on an
// engine without rules, so their answers rest on the past bookings and the booking itself. In
// those histories the last element is the newest.
class TstProposals : public QObject
{
    Q_OBJECT

private slots:
    void insurer_split()
    {
        auto engine = load_engine(insurer_rules());
        // The two items add up to the booking: 100,00 + 50,00 = 150,00. That match is a condition
        // for splitting.
        const auto b = make_booking("Debeka", "Beitrag 123456.7 Kranken 100,00\nPflege 50,00", "-150.00", debeka);
        const auto r = engine->evaluate(b, 1);
        // A split booking gets id 1 with score 100 in place of a rule's result; the real
        // categories are in the parts.
        QCOMPARE(r.score.id, 1);
        QCOMPARE(r.score.score, 100u);
        // QCOMPARE leaves the slot on failure, so this check also protects the indexing below.
        QCOMPARE(r.parts.size(), std::size_t(2));
        // The purpose lists amounts without a sign; the parts take on the sign of the booking.
        QCOMPARE(r.parts[0].amount_text, std::string("-100.00"));
        QCOMPARE(r.parts[1].amount_text, std::string("-50.00"));
        QCOMPARE(r.parts[0].category, 11u);
        QCOMPARE(r.parts[1].category, 12u);
        // The part starts at its own item, without the contract number before it.
        QVERIFY(r.parts[0].text.find("KRANKEN") == 0);

        // Flags 0, a wrong total, one item or a credit: nothing is split.
        QVERIFY(engine->evaluate(b, 0).parts.empty());
        // categorize does not split. KRANKEN and PFLEGE both score 60 on the whole purpose, and
        // the earlier rule keeps the tie.
        QCOMPARE(engine->categorize(b).id, 11);
        // 100,00 + 40,00 is 140,00, not 150,00. The next case has a matching total but a single
        // item, the last one a positive amount.
        QVERIFY(engine->evaluate(make_booking("Debeka", "Beitrag 123456.7 Kranken 100,00\nPflege 40,00", "-150.00", debeka), 1).parts.empty());
        QVERIFY(engine->evaluate(make_booking("Debeka", "Beitrag 123456.7 Kranken 100,00", "-100.00", debeka), 1).parts.empty());
        QVERIFY(engine->evaluate(make_booking("Debeka", "Beitrag 123456.7 Kranken 100,00\nPflege 50,00", "150.00", debeka), 1).parts.empty());
    }

    void insurer_found_by_account_first()
    {
        // Names CONTINENTALE, but the account belongs to an insurer tested before it.
        categorizer engine;
        rule_file_writer w = insurer_rules();
        auto e = load_engine(w);
        // 30,00 + 20,00 equals the 50,00 of the booking, so nothing but the choice of the insurer
        // decides the outcome.
        const auto b = make_booking("X", "CONTINENTALE 1.2345678.90 12/2020 30,00\n1.2345679.90 12/2020 20,00", "-50.00",
                                    "DE26370400440500900608");
        const auto r = e->evaluate(b, 1);
        QCOMPARE(r.parts.size(), std::size_t(2));
        // The part begins at the contract number; the name in front of the first item is not
        // carried over.
        QCOMPARE(r.parts[0].text, std::string("1.2345678.90 12/2020 30,00"));
    }

    void split_by_regex_errors_are_contained()
    {
        auto engine = load_engine(insurer_rules());
        // The open bracket makes the pattern invalid. The error must end in an empty result and a
        // log entry, not in an exception that reaches the caller. An amount that is no number
        // likewise just prevents the split.
        QVERIFY(engine->split_by_regex("X", "(broken", "{1}", 1, 2, -1).empty());
        QVERIFY(engine->log_text().find("Error in \"split_by_regex\"\n") != std::string::npos);
        const auto bad_amount = make_booking("Debeka", "Beitrag 123456.7 Kranken 100,00\nPflege 50,00", "abc", debeka);
        QVERIFY(engine->evaluate(bad_amount, 1).parts.empty());
    }

    void cash_machine_fee_data()
    {
        // Purpose and amount are QString columns because Qt stores bare literals in a row as
        // QString.
        QTest::addColumn<QString>("purpose");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("number_a");
        QTest::addColumn<bool>("split");
        QTest::addColumn<int>("fee_category");
        // This form needs exactly four lines and a negative amount; the rows with three or five
        // lines and the credit stay whole. The value 103 for number_a changes nothing but the
        // category of the fee.
        QTest::newRow("four lines") << "A\nB\nENTGELT 2,50EUR\nD" << "-102.50" << 100 << true << 2060768;
        QTest::newRow("number a 103") << "A\nB\nENTGELT 2,50EUR\nD" << "-102.50" << 103 << true << 2061024;
        QTest::newRow("three lines") << "A\nB\nENTGELT 2,50EUR" << "-102.50" << 100 << false << 0;
        QTest::newRow("five lines") << "A\nB\nENTGELT 2,50EUR\nD\nE" << "-102.50" << 100 << false << 0;
        QTest::newRow("credit") << "A\nB\nENTGELT 2,50EUR\nD" << "102.50" << 100 << false << 0;
    }
    void cash_machine_fee()
    {
        QFETCH(QString, purpose);
        QFETCH(QString, amount);
        QFETCH(int, number_a);
        QFETCH(bool, split);
        QFETCH(int, fee_category);
        auto engine = load_engine(insurer_rules());
        const auto b = make_booking("Auszahlung mit Kundenentgelt", purpose.toStdString(), amount.toStdString(), "", "",
                                    number_a);
        const auto r = engine->evaluate(b, 2);
        // Without a split the ordinary rule for AUSZAHLUNG decides. The early return is needed
        // because parts is empty and must not be indexed.
        if (!split) {
            QVERIFY(r.parts.empty());
            QCOMPARE(r.score.id, 2080256);
            return;
        }
        QCOMPARE(r.parts.size(), std::size_t(2));
        QCOMPARE(r.parts[0].text, std::string("Abhebung"));
        // The withdrawal is what remains after the fee, 102.50 - 2.50. It is written as -100
        // without decimals, while the fee keeps its two.
        QCOMPARE(r.parts[0].amount_text, std::string("-100"));
        QCOMPARE(r.parts[0].category, 2080256u);
        QCOMPARE(r.parts[1].text, std::string("Geb\xC3\xBChren"));
        QCOMPARE(r.parts[1].amount_text, std::string("-2.50"));
        QCOMPARE(r.parts[1].category, static_cast<std::uint32_t>(fee_category));
    }

    void cash_machine_other_forms()
    {
        auto engine = load_engine(insurer_rules());
        // 100,00 USD at 1,10 is 90,91 EUR, and with the fee of 3,00 that makes the booked 93,91.
        // This form has five lines and takes the fee from the last.
        const auto foreign = make_booking("Auszahlung", "A\nB\nORIGINAL 100,00USD\n1EUR=1,10USD\nENTGELT 3,00EUR", "-93.91");
        auto r = engine->evaluate(foreign, 2);
        QCOMPARE(r.parts.size(), std::size_t(2));
        QCOMPARE(r.parts[1].amount_text, std::string("-3.00"));
        // Everything stands on one line, and the additional text carries the wording about the
        // customer fee. The space in 4 ,95 must not spoil the amount.
        const auto third = make_booking("Auszahlung am Automaten", "2020-03-01T10 BANK X FREMDENTGELT 4 ,95 EUR ENDE", "-54.95",
                                        "", "Auszahl. mit Kundenentgelt");
        r = engine->evaluate(third, 2);
        QCOMPARE(r.parts.size(), std::size_t(2));
        QCOMPARE(r.parts[1].amount_text, std::string("-4.95"));
    }

    void history_strategies()
    {
        categorizer engine;
        auto b = make_booking("Firma", "Rechnung", "-10.00");
        // Empty history: the booking's own proposal, else nothing.
        QCOMPARE(engine.propose_from_history({}, b), -1);
        b.set_proposed_category_id(77);
        QCOMPARE(engine.propose_from_history({}, b), 77);
        // Unanimous.
        std::vector<types::booking> h(5, history_booking("X", "-5", 12));
        // The booking still carries its own proposal 77, but a history that agrees on one category
        // outranks it.
        QCOMPARE(engine.propose_from_history(h, b), 12);
        // Word consensus.
        h = {history_booking("STROM ABSCHLAG", "-50", 3), history_booking("GAS ABSCHLAG", "-60", 4),
             history_booking("STROM NACHZAHLUNG", "-70", 3)};
        // STROM occurs just in bookings of category 3, whereas ABSCHLAG occurs in both categories
        // and can't decide.
        b = make_booking("Firma", "Strom Mai", "-55");
        QCOMPARE(engine.propose_from_history(h, b), 3);
        // Amount ranges.
        h = {history_booking("A", "-10", 1), history_booking("B", "-20", 1), history_booking("C", "-50", 2),
             history_booking("D", "-60", 2)};
        // Category 1 covers 10 to 20 and category 2 covers 50 to 60. The 24 lies in neither, but
        // is 4 away from the first and 26 from the second.
        QCOMPARE(engine.propose_from_history(h, make_booking("Firma", "Q", "-24")), 1);
        // Periodic pattern: 3, 4, 3, 4, 3, 4 with overlapping amounts.
        h.clear();
        for (int i = 0; i < 6; ++i)
            h.push_back(history_booking(i % 2 ? "Y" : "Z", i % 2 ? "-10" : "-11", i % 2 ? 4 : 3));
        // With -9 and -11, category 3 encloses the -10 of category 4, so amounts can't separate
        // the two and the alternation has to decide. After the final 4 comes 3.
        h[0] = history_booking("Z", "-9", 3);
        QCOMPARE(engine.propose_from_history(h, make_booking("Firma", "Q", "-30")), 3);
        // A bad amount gives nothing.
        QCOMPARE(engine.propose_from_history(h, make_booking("Firma", "Q", "abc")), -1);
    }

    void history_learned_correction()
    {
        categorizer engine;
        // Proposal 5 was changed to 8 twice, so a new booking with proposal 5 gets 8. The third
        // entry concerns another proposal, and its amount is the nearest to -4, so going by amount
        // would favour 9.
        std::vector<types::booking> h{history_booking("A", "-1", 8, 5), history_booking("B", "-2", 8, 5),
                                      history_booking("C", "-3", 9, 6)};
        auto b = make_booking("Firma", "Q", "-4");
        b.set_proposed_category_id(5);
        QCOMPARE(engine.propose_from_history(h, b), 8);
    }

    void attribute_proposal_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("expected");
        // The newest two codes must agree, otherwise the answer is "0" even when four of five are
        // the same. Beyond that, 4 of 5 is enough and 3 of 5 is not. Two equal codes suffice, a
        // single one does not.
        QTest::newRow("last two differ") << QStringList{"7", "7", "7", "7", "9"} << "0";
        QTest::newRow("80 percent") << QStringList{"9", "7", "7", "7", "7"} << "7";
        QTest::newRow("60 percent") << QStringList{"9", "9", "7", "7", "7"} << "0";
        QTest::newRow("two same") << QStringList{"4", "4"} << "4";
        QTest::newRow("one") << QStringList{"4"} << "0";
    }
    void attribute_proposal()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, expected);
        categorizer engine;
        std::vector<types::booking> h;
        for (const auto& c : codes)
            h.push_back(history_booking("A", "-1", 1, -1, c.toStdString()));
        auto b = make_booking("Firma", "Q");
        // The history has category 1, so no entry shares the booking's category and the answer
        // comes from the history as a whole.
        b.set_category_id(2);
        QCOMPARE(engine.propose_attribute(h, b), expected.toStdString());
    }

    void attribute_falls_back_to_same_category()
    {
        categorizer engine;
        // Over all entries the newest codes, 5 and 7, differ and give no answer. Limited to
        // category 1 the codes are 5 and 5, which is enough for a proposal.
        std::vector<types::booking> h{history_booking("A", "-1", 1, -1, "5"), history_booking("A", "-1", 2, -1, "6"),
                                      history_booking("A", "-1", 1, -1, "5"), history_booking("A", "-1", 2, -1, "7")};
        auto b = make_booking("Firma", "Q");
        b.set_category_id(1);
        QCOMPARE(engine.propose_attribute(h, b), std::string("5"));
    }
};

QTEST_APPLESS_MAIN(TstProposals)
#include "tst_proposals.moc"
