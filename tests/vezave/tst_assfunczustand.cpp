/*
 * Checks the functions that depend on the state around a case: generic property access by name,
 * the current mode, year and printout settings, the record in the parse context, and values of the
 * tax calculation. Tests enter data or change global objects, call a function by name and compare
 * text and kind, with collected assertions compared where they matter. Since options and flags
 * live in global objects, init() puts them back before each test and row. The last tests run whole
 * expressions and the program's built-in self test.
 */
#include "assfuncfixture.h"
#include "kcore20/data/personenlist.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "qorplatformapi512/rsunittestbase.h"
#include <QtTest>

using namespace assfuncfixture;

namespace {
const QString aa1 = QStringLiteral("Aa_[M]\\Aa0001_\\aa1_");
const QString aa6 = QStringLiteral("Aa_[M]\\Aa0006_\\aa6_");
} // namespace

// A new test that changes another global setting must also make sure it is put back, since tests
// here share one process.
class TestAssFuncZustand : public QObject
{
    Q_OBJECT
    testkit::TempHome m_home;

private slots:
    void init()
    {
        // modesAndFlags() leaves printout bits and the Belehrung option set in global objects.
        // Clearing them here keeps the "printout" rows independent of which tests ran before.
        resetAll();
        rsOptionsGlobal* o = rsOptionsGlobal::getInstance();
        o->removeOption("Vezavebescheid_Kommentar", "Printer");
        o->removeOption("Vezavebescheid_Belehrung", "Printer");
        QOR::global::GetGlobal()->SetVezaveberechnungFlag(0);
    }

    // The argument has two forms: a property name alone asks the list of persons, and
    // "index,property" asks one person. The kind follows the property's type: 1 for numbers and
    // truth values, 2 for texts, 3 for dates.
    void getPN_data()
    {
        QTest::addColumn<QString>("args");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("assertion");
        QTest::newRow("list property") << "getStpflGeburtsdatum" << "23.11.1956" << 3 << "";
        QTest::newRow("person property") << "0,getGebdat" << "23.11.1956" << 3 << "";
        QTest::newRow("spouse name") << "1,getVorname" << "Erika" << 2 << "";
        QTest::newRow("truth value") << "getBeideErklaerungenAbgabe" << "1" << 1 << "";
        QTest::newRow("truth value false") << "getStpflVerheiratet" << "0" << 1 << "";
        QTest::newRow("number") << "getFamilienstand" << "3" << 1 << "";
        // Index 0 is the taxpayer, 1 the spouse, and the first child follows at 2, so this reads
        // Paul's 50.
        QTest::newRow("child") << "2,getGradBehinderung" << "50" << 1 << "";
        // An index past the last person is no error: the result is empty with kind 0 and no
        // assertion is raised.
        QTest::newRow("no such person: temporary one") << "7,getGebdat" << "" << 0 << "";
        // Text that is no number raises the assertion, yet the call goes on with person 0 and
        // returns Max. The negative index fails the same check but ends with an empty result of
        // kind 0.
        QTest::newRow("bad index") << "x,getVorname" << "Max" << 2 << "ok && personIndex >= 0";
        QTest::newRow("negative index") << "-2,getVorname" << "" << 0 << "ok && personIndex >= 0";
        // An unknown property still counts as handled; what marks it is kind 0 together with the
        // assertion.
        QTest::newRow("unknown list property") << "getGibtsNicht" << "" << 0 << "unbekannte Property";
        QTest::newRow("unknown person property") << "0,getGibtsNicht" << "" << 0 << "unbekannte Property";
    }
    void getPN()
    {
        QFETCH(QString, args);
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QString, assertion);
        // One data set serves all rows: taxpayer, spouse and one child, with status 3 so that the
        // "married" property gives 0.
        setData({aa1 + "Vorname=Max", aa1 + "Geburtsdatum=23.11.1956", aa1 + "beideErklaerungen=ja",
                 aa1 + "Familienstand=3", aa6 + "Vorname=Erika", "Ki_[M]\\Ki0001_[1]\\ki1_Vorname=Paul",
                 "Ki_[M]\\Ki0001_[1]\\ki1_GradBehinderung=50"});
        const Outcome o = call("getPN", args);
        QVERIFY(o.handled);
        QCOMPARE(o.text, text);
        QCOMPARE(o.kind, kind);
        // The whole list is compared, so a second assertion fails a row just as a missing one
        // does.
        QCOMPARE(testkit::asserts(), assertion.isEmpty() ? QStringList() : QStringList{assertion});
    }

    // With error checking switched on in the context, the unknown property is written to the
    // context's error list and no assertion is raised. The message starts with the complete
    // argument, index included.
    void getPNCheckMode()
    {
        parseStruct ctx;
        ctx.getErrorString().setCheckError(true);
        call("getPN", "0,getGibtsNicht", &ctx);
        QCOMPARE(ctx.getErrorString().errors(), QStringList{"0,getGibtsNicht unbekannte Property bei getPN"});
        QVERIFY(testkit::asserts().isEmpty());
    }

    // There are no columns for kind and assertion because functions() expects kind 1 and no
    // assertion for each row.
    void functions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("args");
        QTest::addColumn<QStringList>("data");
        QTest::addColumn<QString>("text");
        // Both persons carry the same number, which is what makes the result 1. In the next row
        // only one number exists, so there is nothing to compare it with.
        const QStringList twoIds{aa1 + "Vorname=Max", aa1 + "Identifikationsnummer=12345678901", aa6 + "Vorname=Erika",
                                 aa6 + "Identifikationsnummer=12345678901"};
        QTest::newRow("double ids") << "hasDoubleIDs" << "" << twoIds << "1";
        QTest::newRow("no double ids") << "hasDoubleIDs" << "" << QStringList{aa1 + "Identifikationsnummer=1"} << "0";
        QTest::newRow("both file") << "getPNgetBeideErklaerungenAbgabe" << "" << QStringList{aa1 + "beideErklaerungen=ja"} << "1";
        QTest::newRow("not both file") << "getPNgetBeideErklaerungenAbgabe" << "" << QStringList() << "0";
        QTest::newRow("person 1 exists") << "existPerson" << "1" << QStringList{aa6 + "Vorname=Erika"} << "1";
        QTest::newRow("person 1 missing") << "existPerson" << "1" << QStringList() << "0";
        // Without a number the answer depends on the mode, not on the data; modesAndFlags() shows
        // the same call giving 0 under mode 0x100.
        QTest::newRow("person without number in EST") << "existPerson" << "" << QStringList() << "1";
        // The entered code 2 becomes 1 and the code 1 becomes 0, so the result is a truth value
        // for "female" and not the stored code.
        QTest::newRow("female taxpayer without context") << "getGeschlecht" << "" << QStringList{aa1 + "Geschlecht=2"} << "1";
        QTest::newRow("male taxpayer") << "getGeschlecht" << "" << QStringList{aa1 + "Geschlecht=1"} << "0";
        QTest::newRow("not the previous year") << "isVorjahr" << "" << QStringList() << "0";
        // The flag is 0 here, yet DETAILS gives 1 while ALLES gives 0. The words therefore do not
        // all follow one simple "bit is set" rule.
        QTest::newRow("printout details") << "getVezaveberechnungFlag" << "PRINTMODUS_DETAILS" << QStringList() << "1";
        QTest::newRow("printout comments off") << "getVezaveberechnungFlag" << "PRINTMODUS_KOMMENTAR" << QStringList() << "0";
        QTest::newRow("printout all off") << "getVezaveberechnungFlag" << "PRINTMODUS_ALLES" << QStringList() << "0";
        // Key words are matched with their case: in lower case the word is unknown and gives 0
        // instead of the 1 above.
        QTest::newRow("printout unknown") << "getVezaveberechnungFlag" << "printmodus_details" << QStringList() << "0";
    }
    void functions()
    {
        QFETCH(QString, name);
        QFETCH(QString, args);
        QFETCH(QStringList, data);
        QFETCH(QString, text);
        setData(data);
        const Outcome o = call(name, args);
        QVERIFY(o.handled);
        QCOMPARE(o.text, text);
        QCOMPARE(o.kind, 1);
        QVERIFY(testkit::asserts().isEmpty());
    }

    // The steps build on each other, because init() does not run between them: each global setting
    // stays until a later line changes it.
    void modesAndFlags()
    {
        QOR::Project::setCurrentModi(0x100);
        QCOMPARE(call("existPerson", "").text, QString("0"));
        QOR::Project::setCurrentModi(0);
        // In mode 0 even an argument that is no number gives 1.
        QCOMPARE(call("existPerson", "x").text, QString("1"));

        GlobalInst* g = QOR::global::GetGlobal();
        QCOMPARE(call("isFreibetrag", "KEIN_SUBMODUS").text, QString("1"));
        QCOMPARE(call("isFreibetrag", "KLEINER_FREIBETRAG").text, QString("0"));
        QCOMPARE(call("isKleinesLos", "").text, QString("0"));
        // This one setting moves three answers at once: KLEINER_FREIBETRAG and isKleinesLos turn
        // to 1, and KEIN_SUBMODUS turns to 0. An unknown word stays at 0.
        g->SetWelcherFreibetrag(1);
        QCOMPARE(call("isFreibetrag", "KLEINER_FREIBETRAG").text, QString("1"));
        QCOMPARE(call("isFreibetrag", "KEIN_SUBMODUS").text, QString("0"));
        QCOMPARE(call("isFreibetrag", "GAR_KEIN").text, QString("0"));
        QCOMPARE(call("isKleinesLos", "").text, QString("1"));

        // The value is 0x14. It is enough to turn ALLES from 0 to 1 and to give 1 for
        // NAECHSTES_JAHR, while STPR remains 0.
        g->SetVezaveberechnungFlag(0x4 | 0x10);
        QCOMPARE(call("getVezaveberechnungFlag", "PRINTMODUS_ALLES").text, QString("1"));
        QCOMPARE(call("getVezaveberechnungFlag", "PRINTMODUS_STPR").text, QString("0"));
        QCOMPARE(call("getVezaveberechnungFlag", "PRINTMODUS_NAECHSTES_JAHR").text, QString("1"));
        // BELEHRUNG is answered with the option switched on and the flag still at 0x14. init()
        // removes the option again for the next test.
        rsOptionsGlobal::getInstance()->updateOptionDataNotPersistent("Vezavebescheid_Belehrung", "Printer", true);
        QCOMPARE(call("getVezaveberechnungFlag", "PRINTMODUS_BELEHRUNG").text, QString("1"));

        g->setVezavejahr(2019);
        QCOMPARE(call("isVorjahr", "").text, QString("1"));
    }

    void spouseByContextOwner()
    {
        // Taxpayer and spouse get different codes, so the 1 can come only from the spouse's record
        // in the context. Without a context the same function uses the taxpayer.
        setData({aa1 + "Geschlecht=1", aa6 + "Vorname=Erika", aa6 + "Geschlecht=2"});
        DatenBase* spouse = GetVezavePtrGlobal(ProjektIndex::activeIndex())->GetDB("Aa_[M]\\Aa0006_");
        parseStruct ctx(QString(), spouse);
        QCOMPARE(call("getGeschlecht", "", &ctx).text, QString("1"));
    }

    // The result is 1 when nothing of the deduction is left. With 2000 granted and 1500 used, 500
    // remain and the result is 0. A reduction of 500 lowers the limit to 1500, which is used up
    // exactly, so the result is 1 again.
    void advanceDeduction()
    {
        QCOMPARE(call("isHBausgen", "").text, QString("1"));   // the empty case's 2020: no advance deduction (§ 10 (4a))
        buildCase();
        // The values are written directly into this calculation object, and the following calls
        // have to see them there. It is fetched after buildCase().
        TVezave* st = ProjektIndex::activeIndex().getVezaveberechnungPtr()->VezaveBerechnung(true);
        QCOMPARE(call("isHBausgen", "").text, QString("1"));
        st->set("Vorwegabzug", DatenTyp(EuroType::fromDouble(2000)));
        st->set("VorwegabzugGenutzt", DatenTyp(EuroType::fromDouble(1500)));
        QCOMPARE(call("isHBausgen", "").text, QString("0"));
        st->set("VorwegabzugKuerzung", DatenTyp(EuroType::fromDouble(500)));
        QCOMPARE(call("isHBausgen", "").text, QString("1"));
    }

    // The plain married couple gives 1, and the later rows add single conditions to it. Living
    // abroad turns the result to 0 unless a joint assessment is entered as possible.
    void assessmentChoice_data()
    {
        QTest::addColumn<QStringList>("data");
        QTest::addColumn<QString>("text");
        QTest::newRow("married") << QStringList{aa1 + "Familienstand=1"} << "1";
        QTest::newRow("single") << QStringList{aa1 + "Familienstand=0"} << "0";
        QTest::newRow("separated before") << QStringList{aa1 + "Familienstand=1", aa1 + "dauerndGetrenntVorher=ja"} << "0";
        QTest::newRow("abroad, joint possible") << QStringList{aa1 + "Familienstand=1", aa1 + "hatWohnsitzImAusland=ja",
                                                               aa1 + "IstZusammenveranlagungMoeglich=ja"} << "1";
        QTest::newRow("abroad, joint not possible") << QStringList{aa1 + "Familienstand=1", aa1 + "hatWohnsitzImAusland=ja"} << "0";
        // This field's prefix has an extra underscore before aa1, so the path is written out; the
        // aa1 constant would address a different field.
        QTest::newRow("wife remarried") << QStringList{aa1 + "Familienstand=1", "Aa_[M]\\Aa0001_\\_aa1_EhefrauWiederVerheiratet=ja"} << "0";
    }
    void assessmentChoice()
    {
        QFETCH(QStringList, data);
        QFETCH(QString, text);
        setData(data);
        // The choice is worked out for the record in the context, so the taxpayer's record is
        // looked up once the data is in place.
        DatenBase* element = GetVezavePtrGlobal(ProjektIndex::activeIndex())->GetDB("Aa_[M]\\Aa0001_");
        parseStruct ctx(QString(), element);
        const Outcome o = call("VeranlagungsWahl", "", &ctx);
        QCOMPARE(o.text, text);
        QCOMPARE(o.kind, 1);
    }

    void assessmentChoiceWithoutContext()
    {
        const Outcome o = call("VeranlagungsWahl", "");
        QVERIFY(o.handled);
        QCOMPARE(o.text, QString("0"));
        QCOMPARE(o.kind, 1);
        QCOMPARE(testkit::asserts(), QStringList{"p_parseStruct"});
        // A context without a record is a valid call: it gives 0 quietly. The assertion list keeps
        // growing within a test, so a size of 1 means nothing was added.
        parseStruct empty;
        QCOMPARE(call("VeranlagungsWahl", "", &empty).text, QString("0"));
        QCOMPARE(testkit::asserts().size(), 1);
    }

    void lastWork()
    {
        // The clock object has to live to the end of the test, since the expected date is its
        // fixed day, 12.04.2021. Before any entry the result is empty but already of kind 3.
        testkit::FixedClock clock(QDateTime(QDate(2021, 4, 12), QTime(9, 0)));
        QCOMPARE(call("getLastWork", "").text, QString());
        QCOMPARE(call("getLastWork", "").kind, 3);
        setData({aa1 + "Vorname=Max"});
        QCOMPARE(call("getLastWork", "").text, QString("12.04.2021"));
    }

    void throughTheLanguage()
    {
        setData({aa1 + "Geburtsdatum=23.11.1956", aa1 + "Familienstand=1", aa6 + "Vorname=Erika"});
        QCOMPARE(rs_execute("getPN(getStpflGeburtsdatum)==23.11.1956 && existPerson(1)"), 1);
        QCOMPARE(rs_execute("getPN(0,getGebdat)<01.01.1957 && getPN(getFamilienstand)==1"), 1);
        // The comparison with Erika must be true on its own, because the year is not the previous
        // one. In the next line both sides are false, as no child was entered for index 2.
        QCOMPARE(rs_execute("getPN(1,getVorname)=='Erika' || isVorjahr()"), 1);
        QCOMPARE(rs_execute("existPerson(2) || isKleinesLos()"), 0);
    }

    void selfTest()
    {
        // The user's case keeps its data.
        setData({aa1 + "Geburtsdatum=01.02.1970"});
        // The self test is looked up by its registered name, and the null check has to come before
        // the pointer is used.
        rsUnitTestBase* t = rsUnitTestBase::findTest("parseTestEx");
        QVERIFY(t);
        QCOMPARE(t->sourcePath(), QString("vezave\\assfunc"));
        QCOMPARE(t->testCode(), QString("T3000"));
        t->execute(0);
        const QStringList lines = testkit::logLines();
        QVERIFY(lines.first().contains("UNITTEST parseTestEx"));
        // The filter must find exactly one line each, so a skipped check fails as well as one that
        // runs twice.
        QVERIFY(lines.filter("test getPN(getStpflGeburtsdatum)==23.11.1956").size() == 1);
        QVERIFY(lines.filter("test getPN(0,getGebdat)==23.11.1956").size() == 1);
        // On failure the whole log is printed, which shows which self test expression went wrong.
        QVERIFY2(QorPlatformApi::LogSink::texts(QorPlatformApi::LogSink::Error).isEmpty(), qPrintable(lines.join('\n')));
        QVERIFY(testkit::asserts().isEmpty());
        // The self test works with 23.11.1956. Finding 1 February 1970 afterwards proves that the
        // entered case was kept.
        QCOMPARE(PN(ProjektIndex::activeIndex())->getStpflGeburtsdatum(), zDate(1970, 2, 1));
    }
};

// These checks use no widgets, so a core application is enough.
QTEST_GUILESS_MAIN(TestAssFuncZustand)
#include "tst_assfunczustand.moc"
