// Text helpers, category levels, the engine log and the small lookups of the engine object.
#include "enginetestsupport.h"

#include "autocategorization/text.h"

#include <QtTest>

#include <clocale>
#include <regex>
#include <sstream>

using namespace enginetest;


class TstTextFunctions : public QObject
{
    Q_OBJECT

private slots:
    void level_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("level");
        QTest::newRow("1000000") << 1000000 << 1;
        QTest::newRow("1010000") << 1010000 << 2;
        QTest::newRow("2080256") << 2080256 << 3;
        QTest::newRow("16") << 16 << 4;
        QTest::newRow("4711") << 4711 << 5;
        QTest::newRow("0") << 0 << 1;
        QTest::newRow("negative") << -4711 << 1;
    }
    void level()
    {
        QFETCH(int, id);
        QFETCH(int, level);
        QCOMPARE(types::category_score(id).level(), level);
    }

    void transliterate_keeps_byte_count()
    {
        const std::string in = "M\xC3\xBCller Stra\xC3\x9F" "e \xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6";
        const std::string out = transliterate(in);
        QCOMPARE(out, std::string("Mueller Strasse AEOEUEaeoe"));
        QCOMPARE(out.size(), in.size());
        // No-break space becomes two blanks; other bytes after 0xC3 stay as they are.
        QCOMPARE(transliterate("A\xC2\xA0" "B"), std::string("A  B"));
        QCOMPARE(transliterate("\xC3\xA9"), std::string("\xC3\xA9"));
    }

    void split_words_data()
    {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("dash and two blanks") << std::string("A-B  C") << QStringList{"A", "B", "", "C"};
        QTest::newRow("separators") << std::string("X:Y,Z.W*V/U+T_S'R") << QStringList{"X", "Y", "Z", "W", "V", "U", "T", "S", "R"};
        QTest::newRow("brackets") << std::string("(A)") << QStringList{"", "A", ""};
        QTest::newRow("empty") << std::string("") << QStringList{""};
        QTest::newRow("no separator") << std::string("MIETE") << QStringList{"MIETE"};
    }
    void split_words()
    {
        QFETCH(std::string, text);
        QFETCH(QStringList, words);
        QStringList got;
        for (const auto& w : autocategorization_manager::split_words(text))
            got << QString::fromStdString(w);
        QCOMPARE(got, words);
    }

    void replace_all_continues_after_insert()
    {
        QCOMPARE(replace_all_copy("aXa", "a", "aa"), std::string("aaXaa"));
        QCOMPARE(replace_all_copy("@@KTO-EMPF@@/@@KTO-EMPF@@", "@@KTO-EMPF@@", "1"), std::string("1/1"));
    }

    void upper_and_trim_ignore_locale()
    {
        // A locale whose toupper would touch high bytes must not change engine texts.
        const char* old = std::setlocale(LC_ALL, nullptr);
        const std::string saved = old ? old : "C";
        std::setlocale(LC_ALL, "de_DE.ISO-8859-1");
        QCOMPARE(to_upper_ascii("m\xE4" "ngel"), std::string("M\xE4" "NGEL"));
        QCOMPARE(trim_ascii(" \t x \xA0"), std::string("x \xA0"));
        std::setlocale(LC_ALL, saved.c_str());
    }

    void log_levels_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("written");
        QTest::newRow("none") << 0 << "";
        QTest::newRow("debug") << 1 << "dDiIwWeE";
        QTest::newRow("info") << 2 << "iIwWeE";
        QTest::newRow("warning") << 3 << "wWeE";
        QTest::newRow("error") << 4 << "eE";
    }
    void log_levels()
    {
        QFETCH(int, level);
        QFETCH(QString, written);
        log::logger l;
        l.set_level(level);
        l.set_to_buffer(true);
        l.set_stamp(false);
        l.debug("dD");
        l.info("iI");
        l.warning("wW");
        l.error("eE");
        std::string expected;
        for (int i = 0; i + 1 < written.size(); i += 2)
            expected += written.mid(i, 2).toStdString() + "\n\n";
        QCOMPARE(l.text(), expected);
        QVERIFY(!l.is_enabled(0));
        QVERIFY(!l.is_enabled(5));
    }

    void log_stamp()
    {
        QCOMPARE(log::format_stamp(log::make_reading(2020, 3, 5, 14, 7, 9), log::debug),
                 std::string("[2020-03-05 - 14:07:09 - DEBUG]\n"));
        QVERIFY(!log::make_reading(2020, 3, 5, 24, 0, 0).valid);
        QCOMPARE(log::make_reading(2020, 3, 5, 10, 60, 0).hours, 0u);

        log::logger l;
        l.set_level(log::debug);
        l.set_to_buffer(true);
        l.error("boom");
        // The tag names the logger's level, not the message's.
        const std::regex stamp(R"(\[\d{4}-\d\d-\d\d - \d\d:\d\d:\d\d - DEBUG\]\nboom\n\n)");
        QVERIFY(std::regex_match(l.text(), stamp));
    }

    void log_stream_target()
    {
        categorizer engine;
        std::ostringstream out;
        QCOMPARE(engine.set_log_stream(out), 0);
        engine.set_log_level_error();
        engine.log().set_stamp(false);
        engine.log().warning("hidden");
        engine.log().error("shown");
        QCOMPARE(out.str(), std::string("shown\n\n"));
        QVERIFY(engine.log_text().empty());
    }

    void fresh_engine()
    {
        categorizer engine;
        QCOMPARE(engine.definition_version(), std::string("File not loaded!"));
        QCOMPARE(engine.definition_date(), std::string("File not loaded!"));
        QCOMPARE(categorizer::engine_version(), std::string("1.0.000.0"));
        QCOMPARE(engine.categorize(make_booking("X", "Y")).id, -1);
        QCOMPARE(engine.categorize(make_booking("X", "Y")).score, 0u);
    }

    void find_account_record()
    {
        categorizer engine;
        engine.set_account_records({types::account_record("", "", "", 0, 0, "leer", "7"),
                                    types::account_record("4711", "100200", "", 0, 0, "a", "11"),
                                    types::account_record("x", "y", "DE99", 0, 0, "b", "12")});
        QCOMPARE(engine.find_account_record(make_booking("A", "B")).category_text, std::string("0"));
        QCOMPARE(engine.find_account_record(make_booking("A", "B", "1", "4711", "", 100, "100200")).category_text,
                 std::string("11"));
        QCOMPARE(engine.find_account_record(make_booking("A", "B", "1", "4711", "", 100, "999")).category_text,
                 std::string("0"));
        QCOMPARE(engine.find_account_record(make_booking("A", "B", "1", "DE99")).category_text, std::string("12"));
    }

    void nearest_date_text()
    {
        auto dated = [](const std::string& text, unsigned d, unsigned m, unsigned y) {
            return types::booking("", "", "1", "", "", "", 7, "", 0, "0", 0, "", 0, 0, 0, text, types::date(),
                                  types::date{d, m, y});
        };
        categorizer engine;
        const auto b = dated("", 30, 3, 2020);
        // Across the change to summer time (29 March 2020) the day count stays exact.
        QCOMPARE(engine.nearest_date_text({dated("far", 1, 1, 2020), dated("near", 28, 3, 2020)}, b), std::string("near"));
        QCOMPARE(engine.nearest_date_text({dated("before", 29, 3, 2020), dated("after", 31, 3, 2020)}, b),
                 std::string("before"));
        QCOMPARE(engine.nearest_date_text({dated("x", 25, 10, 2020), dated("y", 24, 10, 2020)}, dated("", 26, 10, 2020)),
                 std::string("x"));
        // Exactly 1000 days away does not count; 999 does.
        const auto base = dated("", 1, 1, 2020);
        QCOMPARE(engine.nearest_date_text({dated("k", 27, 9, 2022)}, base), std::string());
        QCOMPARE(engine.nearest_date_text({dated("k", 26, 9, 2022)}, base), std::string("k"));
        QCOMPARE(engine.nearest_date_text({dated("k", 0, 0, 0)}, base), std::string());
    }
};

QTEST_APPLESS_MAIN(TstTextFunctions)
#include "tst_textfunctions.moc"
