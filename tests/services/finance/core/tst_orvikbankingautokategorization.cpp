/*
 * Tests how bookings get a tax category and business transactions an account, using the shipped
 * rule set and several damaged ones. A run copies the rules from their source, the program
 * resource or the file given to setRulesSource(), to rulesPath() in the home and loads them from
 * there; lastLoadResult() is 0 when that worked. Each test creates a TempHome first, so that it
 * begins without an extracted copy, and sets a different source before the first run.
 */
#include "services/finance/bookingfixtures.h"
#include "services/finance/core/orvikbankingautokategorization.h"
#include "autocategorization/rulefilewriter.h"
#include "kcore20/bookings/bookinghelper.h"
#include "testkit/testkit.h"
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

using namespace bookingfixtures;
using QOR::BoxItem;
using Run = OrvikBankingAutokategorization;

namespace {
// The source IMPORT matters: imported bookings are categorised again even if they carry a
// category, while a known category from the banking service is kept, as eligibility() shows.
BoxItem imported(const QString& id, const QString& person, const QString& purpose, const QString& amount,
                 const QString& category = BoxItem::TaxCategory_Unkategorisiert)
{
    return booking(id, person, purpose, amount, category, QStringLiteral("IMPORT"));
}

// Runs a single booking through the rules. The result list has one entry per input, so first() is
// that booking.
QString categoryOf(const BoxItem& b) { return Run::doAutokategorization({b}).first().getCategory(); }

// Replaces existing content. The file is closed when f goes out of scope, so it is complete before
// the next run reads it.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Gives an empty array if the resource cannot be opened.
QByteArray shippedRuleBytes()
{
    QFile f(QString::fromLatin1(Run::RulesResource));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TstOrvikBankingAutokategorization : public QObject
{
    Q_OBJECT

private slots:
    // The rule source is a static setting that would otherwise carry over into the next test,
    // including the next data row.
    void cleanup() { Run::setRulesSource(QString()); }

    // The shipped rule set sorts typical private bookings.
    void shippedRules_data()
    {
        QTest::addColumn<QString>("person");
        QTest::addColumn<QString>("purpose");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("category");
        QTest::newRow("Miete") << "Wohnungsbaugenossenschaft Nord eG" << "Miete 07/2019 Whg 12" << "-780.00" << "4030000";
        QTest::newRow("Strom") << "Stadtwerke Musterstadt" << "Abschlag Strom Juli" << "-62.00" << "4040256";
        QTest::newRow("Gas") << "Energie Süd" << "Gas Abschlag Kd-Nr 4711" << "-45.00" << "4040512";
        QTest::newRow("Kirchensteuer") << "Ev. Kirchengemeinde" << "Kirchgeld 2019" << "-60.00" << "3010000";
        QTest::newRow("Spende") << "Ärzte helfen e.V." << "Spende Weihnachten" << "-50.00" << "3020256";
        // Amounts come with a decimal point or in German notation with a decimal comma; both forms
        // are used in these rows.
        QTest::newRow("Handwerker") << "Malerbetrieb Schulz" << "Rechnung 2019-118" << "-1.234,56" << "4010000";
        QTest::newRow("Kita") << "Stadt Musterstadt" << "Elternbeitrag Kindertagesstätte August" << "-210.00" << "3030000";
        QTest::newRow("Gewerkschaft") << "IG Metall Vorstand" << "Beitrag 08/2019" << "-28.50" << "1020768";
        // The same payer gives two categories: a credit with "Erstattung" in its purpose goes to
        // 6010000, a debit without that word to 6020000.
        QTest::newRow("Erstattung") << "Finanzamt Musterstadt" << "EST 2018 Erstattung" << "1.234,56" << "6010000";
        QTest::newRow("Nachzahlung") << "Finanzamt Musterstadt" << "EST 2017" << "-1.234,56" << "6020000";
        QTest::newRow("Gehalt") << "Muster GmbH" << "Gehalt August 2019" << "2.890,12" << "1010000";
        QTest::newRow("Telefon") << "Telekom Deutschland" << "Rechnung 0815" << "-39.95" << "1021280";
        // Both liability rows come from the same insurer, so only the purpose can separate car
        // insurance, 2021024, from private liability, 2020256.
        QTest::newRow("Kfz-Haftpflicht") << "Versicherung AG" << "Kfz-Haftpflicht M-XY 123" << "-310.00" << "2021024";
        QTest::newRow("Haftpflicht") << "Versicherung AG" << "Privathaftpflicht Vertrag 77" << "-65.00" << "2020256";
        QTest::newRow("Krankenkasse") << "Techniker" << "Krankenkasse freiwillig" << "-190.00" << "2010256";
        QTest::newRow("Kindergeld") << "Bundesagentur Familienkasse" << "Kindergeld 08/2019" << "204.00" << "7010000";
        QTest::newRow("Schornsteinfeger") << "Bezirksschornsteinfeger Meier" << "Kehren 2019" << "-80.00" << "4020768";
    }
    void shippedRules()
    {
        QFETCH(QString, person);
        QFETCH(QString, purpose);
        QFETCH(QString, amount);
        QFETCH(QString, category);
        testkit::TempHome home;
        // Made as an import so that the rules are applied to it.
        QCOMPARE(categoryOf(imported("b", person, purpose, amount)), category);
        QCOMPARE(Run::lastLoadResult(), 0);
        // A category proposed by a rule must also have a name in the program's own list.
        QVERIFY(!QOR::BookingHelper::getTaxCategoryName(category).isEmpty());
    }

    // The shipped rules of the books, on bank texts as German banks export them: whole words
    // only, and what is plainly private goes to the private accounts (1890 deposits, 1800
    // withdrawals; a donation is no operating expense, § 4 Abs. 4, § 10b EStG).
    void booksRules_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("zweck");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("account");
        // The sign separates wages received from wages paid: this credit goes to the private
        // account 1890, the debit "Lohn 08/2020" in the last row to 4100.
        QTest::newRow("wage credit, Auftraggeber:") << "Muster Agentur GmbH" << "LOHN/GEHALT 08/2020 Auftraggeber: Muster Agentur GmbH" << "2.140,55" << 1890;
        QTest::newRow("child benefit, Auftraggeber:") << "Bundesagentur fuer Arbeit - Familienkasse" << "KINDERGELD 08/20 KG-NR 123FK456789 Auftraggeber: Familienkasse Sachsen" << "204,00" << 1890;
        QTest::newRow("donation to an association") << "NABU Landesverband Sachsen e.V." << "Spende 2020 Verband Mitglied 4711" << "-100,00" << 1800;
        QTest::newRow("donation") << "Aerzte ohne Grenzen e.V." << "SPENDE Weihnachten Auftraggeber: Lena Berger" << "-50,00" << 1800;
        QTest::newRow("life insurance") << "Allianz Lebensversicherungs-AG" << "Lebensversicherung Vertrag 0815 Beitrag 09/2020" << "-89,00" << 1800;
        QTest::newRow("own health insurance") << "Techniker Krankenkasse" << "Krankenversicherung freiwillig 10/2020" << "-412,00" << 1800;
        QTest::newRow("invoice paid") << "Praxis Dr. Lind" << "Rechnung 2020-017 Webseite Auftraggeber: Dr. Lind" << "2.320,00" << 8400;
        // "Auftrag" as a word of its own means revenue, 8400. In the next row it is only the
        // beginning of "Auftraggeber", so no rule matches and the account is 0.
        QTest::newRow("order number") << "Baeckerei Korn" << "Auftrag 4711 Logo" << "595,00" << 8400;
        QTest::newRow("Auftraggeber alone is no revenue") << "Max Mustermann" << "Rueckzahlung Auslage Auftraggeber: Max Mustermann" << "35,00" << 0;
        // A contribution to a chamber stays a business expense, although contributions to a life
        // insurance are private withdrawals.
        QTest::newRow("chamber fee stays an expense") << "IHK zu Leipzig" << "Kammerbeitrag 2020 Mitgliedsnr 123" << "-150,00" << 4380;
        QTest::newRow("employee's wage paid") << "Anna Schmidt" << "Lohn 08/2020" << "-450,00" << 4100;
    }
    void booksRules()
    {
        QFETCH(QString, name);
        QFETCH(QString, zweck);
        QFETCH(QString, amount);
        QFETCH(int, account);
        testkit::TempHome home;
        // The result has one account per transaction. EuroType reads the German notation, so
        // "2.140,55" is a credit of 2140.55.
        const QVector<int> konten = Run::doEurKontierung({Run::EurUmsatz{name, zweck, QString(), EuroType::fromString(amount)}});
        QCOMPARE(konten.value(0), account);
    }

    // 500 imported bookings: the shipped rules give categories, a booking that matches no rule
    // keeps the category it had, and the order stays.
    void importOf500()
    {
        testkit::TempHome home;
        // Person, purpose and amount are followed by the expected category, which the final loop
        // reads back as element 3.
        const QList<QStringList> kinds{
            {"Hausverwaltung Nord", "Miete Wohnung", "-800.00", "4030000"},
            {"Stadtwerke", "Stromabschlag", "-55.00", "4040256"},
            {"Kath. Kirche", "Kirchensteuer Nachzahlung", "-40.00", "3010000"},
            {"Tierheim e.V.", "Spende", "-20.00", "3020256"},
            {"Kita Sonnenschein", "Betreuung Mai", "-180.00", "3030000"},
            {"Muster AG", "Gehalt Mai", "3.100,00", "1010000"},
        };
        QList<BoxItem> in;
        for (int i = 0; i < 500; ++i) {
            const QString id = QStringLiteral("imp-%1").arg(i);
            // Every seventh booking, 6, 13 and so on up to 496, matches no rule. Of these, the odd
            // ones such as 13 already carry 5010256 and the even ones such as 6 are uncategorised,
            // so both states are checked for staying as they are.
            if (i % 7 == 6)   // no rule knows these; some carry a category already
                in << imported(id, "Privatperson", QStringLiteral("Rückzahlung %1").arg(i), "-15.00",
                               i % 2 ? QStringLiteral("5010256") : BoxItem::TaxCategory_Unkategorisiert);
            else {
                // The six kinds repeat with the index: 0 is the rent, 5 the salary, 7 the
                // electricity. The checking loop uses the same formula and needs no second list.
                const QStringList& k = kinds[i % kinds.size()];
                in << imported(id, k[0], k[1], k[2]);
            }
        }
        const QList<BoxItem> out = Run::doAutokategorization(in);
        QCOMPARE(out.size(), 500);
        int categorised = 0;
        for (int i = 0; i < 500; ++i) {
            // Compares position by position, since callers match results to their input by order.
            QCOMPARE(out[i].getID(), in[i].getID());
            if (i % 7 == 6) {
                QCOMPARE(out[i].getCategory(), in[i].getCategory());
                continue;
            }
            QCOMPARE(out[i].getCategory(), kinds[i % kinds.size()][3]);
            ++categorised;
        }
        // 71 of the 500 match no rule, which leaves 429. This guards against a loop that skips
        // nearly everything.
        QVERIFY(categorised > 400);
    }

    // One mixed list shows which items the rules may touch. Receipts and invalid items come back
    // equal to the input, and results are looked up by position.
    void eligibility()
    {
        testkit::TempHome home;
        const BoxItem rec = receipt("r1", {2019});
        const BoxItem invalid("4030000", "Miete");
        // The category "0" is a placeholder and counts as none, so the rent rule may fill it.
        const BoxItem placeholder = booking("b0", "Vermieter", "Miete", "-800.00", "0");
        const BoxItem known = booking("b1", "Vermieter", "Miete", "-800.00", "3010000");
        // This category is not in the program's list, so it does not protect the booking: it is
        // replaced, and the unknown number is reported.
        const BoxItem unknown = booking("b2", "Vermieter", "Miete", "-800.00", "9999999");
        const BoxItem importedWithCategory = imported("b3", "Vermieter", "Miete", "-800.00", "3010000");
        const QList<BoxItem> out =
            Run::doAutokategorization({rec, invalid, placeholder, known, unknown, importedWithCategory});
        QVERIFY(out[0] == rec);
        QVERIFY(out[1] == invalid);
        QCOMPARE(out[2].getCategory(), QStringLiteral("4030000"));
        QCOMPARE(out[3].getCategory(), QStringLiteral("3010000"));   // the banking service's known category
        QCOMPARE(out[4].getCategory(), QStringLiteral("4030000"));
        QCOMPARE(out[5].getCategory(), QStringLiteral("4030000"));   // imports are categorised again
        QVERIFY(testkit::asserts().join('\n').contains("Diese Kategorie existiert nicht in unserer Liste! [9999999]"));
        QVERIFY(Run::doAutokategorization({}).isEmpty());
        // The first run has also extracted the rule file into the fresh home.
        QVERIFY(QFile::exists(Run::rulesPath()));
    }

    // "0" (no rule) and "-1" (no rules) never overwrite a booking's category.
    void noProposalKeepsTheCategory_data()
    {
        QTest::addColumn<bool>("rulesReadable");
        QTest::newRow("no rule matches") << true;
        QTest::newRow("no rules at all") << false;
    }
    // Booking a must keep 5010512 and booking b must stay uncategorised in both rows. The internal
    // answers "0" and "-1" must not show up as a category.
    void noProposalKeepsTheCategory()
    {
        QFETCH(bool, rulesReadable);
        testkit::TempHome home;
        if (!rulesReadable) {
            const QString broken = home.path() + "/kaputt.bin";
            writeFile(broken, "kein Regelwerk");
            // Set before the first run, which is when the rules are loaded.
            Run::setRulesSource(broken);
        }
        const QList<BoxItem> out = Run::doAutokategorization(
            {imported("a", "Niemand", "xyz", "-1.00", "5010512"), imported("b", "Niemand", "xyz", "-1.00")});
        QCOMPARE(out[0].getCategory(), QStringLiteral("5010512"));
        QCOMPARE(out[1].getCategory(), BoxItem::TaxCategory_Unkategorisiert);
        // The bookings look the same in both cases; only the load result tells a missing match
        // from missing rules.
        QCOMPARE(Run::lastLoadResult() == 0, rulesReadable);
    }

    // An extracted rule file that differs from the shipped one (older version, damaged) is replaced.
    void staleRuleFileIsReplaced_data()
    {
        QTest::addColumn<QByteArray>("old");
        // Builds a well-formed file with an older major version whose only rule answers MIETE with
        // 4711. If the stale copy were still used, the booking in the test would get 4711 instead
        // of 4030000.
        autocategorization_manager::tools::rule_file_writer w;
        w.major = 0;
        auto term = autocategorization_manager::tools::make_term(8, 2, 0);
        term.with_text("MIETE");
        w.add_rule(4711).add(term);
        QTest::newRow("older version") << QByteArray::fromStdString(w.bytes());
        QTest::newRow("damaged") << QByteArray("KRVACF\x01\x00");
        QTest::newRow("empty") << QByteArray();
    }
    void staleRuleFileIsReplaced()
    {
        QFETCH(QByteArray, old);
        testkit::TempHome home;
        // Put in place before the first run, so the program finds it as if an earlier installation
        // had extracted it.
        writeFile(Run::rulesPath(), old);
        QCOMPARE(categoryOf(imported("b", "Vermieter", "Miete", "-800.00")), QStringLiteral("4030000"));
        QCOMPARE(Run::lastLoadResult(), 0);
        QFile f(Run::rulesPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // A byte comparison proves that the file itself was replaced and that the rules were not
        // merely loaded from elsewhere.
        QCOMPARE(f.readAll(), shippedRuleBytes());
    }

    // The home cannot take the file: the rules come from the program itself, and the log says so.
    void unwritableHomeLoadsFromTheResource()
    {
        testkit::TempHome home;
        // A folder with the file's name blocks writing whatever rights the user running the test
        // has, which a write-protected file would not ensure.
        QVERIFY(QDir().mkpath(Run::rulesPath()));   // a folder where the file should be
        QCOMPARE(categoryOf(imported("b", "Vermieter", "Miete", "-800.00")), QStringLiteral("4030000"));
        QCOMPARE(Run::lastLoadResult(), 0);
        QVERIFY(testkit::asserts().join('\n').contains("rules.bin konnte nicht entpackt werden"));
        QVERIFY(testkit::logLines().join('\n').contains("Regeln aus dem Programm"));
    }

    void selfTestIsRegisteredAndPasses()
    {
        testkit::TempHome home;
        // The self-test is looked up by name in the program's register, so this also fails if it
        // was never registered.
        rsUnitTestBase* t = rsUnitTestBase::findTest("OrvikBankingAutokategorizationTest");
        QVERIFY(t);
        QCOMPARE(t->firstText(), QStringLiteral("UNITTEST"));
        QCOMPARE(t->sourcePath(), QStringLiteral("services\\finance\\core\\orvikbankingautokategorization"));
        QCOMPARE(t->testCode(), QStringLiteral("T3000"));
        QVERIFY(dynamic_cast<IUnitTestExtension*>(t));
        // execute() reports through asserts and the log, so an empty list of asserts is what
        // counts as passed.
        t->execute(0);
        QVERIFY2(testkit::asserts().isEmpty(), qPrintable(testkit::asserts().join('\n')));
        QVERIFY(testkit::logLines().contains("UNITTEST OrvikBankingAutokategorizationTest"));
    }

    // A rule set whose value is one letter and 40,000 quantifiers once crashed every import at
    // load: it is refused, the home copy set aside, and the booking keeps its category.
    void ruleSetOfQuantifiersIsRefusedAndSetAside()
    {
        testkit::TempHome home;
        autocategorization_manager::tools::rule_file_writer w;
        auto term = autocategorization_manager::tools::make_term(8, 2, 1);
        // One letter followed by 40,000 asterisks: the file itself is well-formed, and only the
        // value of its term is unacceptable.
        term.with_text("A" + std::string(40000, '*'));
        w.add_rule(4711).add(term);
        const QString shipped = home.path() + "/quantoren.bin";
        writeFile(shipped, QByteArray::fromStdString(w.bytes()));
        // This file takes the place of the shipped rules, so it is copied into the home first and
        // refused there. That explains why the copy with the ending .defekt appears beside
        // rulesPath().
        Run::setRulesSource(shipped);
        const QList<BoxItem> out = Run::doAutokategorization({imported("a", "Niemand", "AAAA", "-1.00", "5010512")});
        QCOMPARE(out[0].getCategory(), QStringLiteral("5010512"));
        QVERIFY(Run::lastLoadResult() != 0);
        QVERIFY(QFile::exists(Run::rulesPath() + ".defekt"));
    }

    // The counterpart to the passing self-test: with unreadable rules it has to report both the
    // missing category and the rule file that was not loaded.
    void selfTestFailsWithABrokenRuleFile()
    {
        testkit::TempHome home;
        const QString broken = home.path() + "/kaputt.bin";
        writeFile(broken, "KRVACF kaputt");
        Run::setRulesSource(broken);
        rsUnitTestBase::findTest("OrvikBankingAutokategorizationTest")->execute(0);
        const QString asserts = testkit::asserts().join('\n');
        QVERIFY(asserts.contains("BoxItem hat keine Kategorie"));
        QVERIFY(asserts.contains("Regeldatei nicht geladen"));
    }
};

QTEST_MAIN(TstOrvikBankingAutokategorization)
#include "tst_orvikbankingautokategorization.moc"
