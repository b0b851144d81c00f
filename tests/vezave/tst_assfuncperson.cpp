/*
 * Drives the functions that a rule expression can call about taxpayer, spouse and children, and
 * checks the text, the result kind and the assertion that come back. Tests fill the case from
 * entries of the form path=value, then either call one function by name or evaluate a whole
 * expression. The reset before each test and table row clears earlier entries, and the date rows
 * count on 2020 as the year of the case. Functions that read a record from the parse context get
 * that context built by the test itself.
 */
#include "assfuncfixture.h"
#include "kcore20/data/personenlist.h"
#include <QtTest>

using namespace assfuncfixture;

namespace {
// Path prefixes for the taxpayer (aa1) and the spouse (aa6). A field name and its value are
// appended, so aa1 + "Vorname=Max" is one complete entry for setData.
const QString aa1 = QStringLiteral("Aa_[M]\\Aa0001_\\aa1_");
const QString aa6 = QStringLiteral("Aa_[M]\\Aa0006_\\aa6_");
// The number lands in the brackets of the path, so kid(1) and kid(2) address two different
// children. The doubled backslashes are single ones in the finished string.
QString kid(int n) { return QStringLiteral("Ki_[M]\\Ki0001_[%1]\\ki1_").arg(n); }
} // namespace

// Qt Test runs the private slots as tests and pairs each x_data() table with the slot x(). m_home
// is a plain member, so one instance lasts for the whole run, while init() repeats for each row.
class TestAssFuncPerson : public QObject
{
    Q_OBJECT
    testkit::TempHome m_home;

private slots:
    void init() { resetAll(); }

    void functions_data()
    {
        // Columns must exist before the first row, and name and type must match the QFETCH lines
        // in functions(); a mismatch shows up only at run time.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("args");
        QTest::addColumn<QStringList>("data");
        QTest::addColumn<QString>("text");
        // In these rows 1 goes with numbers and truth values, 2 with texts and 3 with dates.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("assertion");
        // Status 1 plus a spouse with a first name is the basis for the joint filing rows; joint
        // adds the chosen type 2 on top.
        const QStringList married{aa1 + "Familienstand=1", aa1 + "Vorname=Max", aa6 + "Vorname=Erika"};
        const QStringList joint = married + QStringList{aa1 + "Veranlagungsart=2"};

        QTest::newRow("chosen joint") << "isStpflVeranlagung" << "ZUSAMMENVERANLAGUNG" << joint << "1" << 1 << "";
        QTest::newRow("other type") << "ist_Stpfl_Veranlagung" << "GETRENNTEVERANLAGUNG" << joint << "0" << 1 << "";
        // The word is matched with its case. The same data gives 1 for the upper-case word, while
        // the lower-case one yields 0 without an assertion.
        QTest::newRow("lower-case word is code 0") << "isStpflVeranlagung" << "zusammenveranlagung" << joint << "0" << 1 << "";
        QTest::newRow("chosen type code") << "getStpflVeranlagung" << "" << joint << "2" << 1 << "";
        QTest::newRow("separate code") << "getStpflVeranlagung" << "" << QStringList{aa1 + "Veranlagungsart=8"} << "8" << 1 << "";
        // With no type entered the result is 1, not 0, so an empty case is not told apart by a
        // zero.
        QTest::newRow("no filing flag") << "getStpflVeranlagung" << "" << QStringList() << "1" << 1 << "";
        QTest::newRow("joint may be computed") << "DarfRechnungVeranlagung" << "ZUSAMMENVERANLAGUNG" << married << "1" << 1 << "";
        QTest::newRow("single: basic only") << "darfRechnungVeranlagung" << "ZUSAMMENVERANLAGUNG" << QStringList() << "0" << 1 << "";
        QTest::newRow("single: basic") << "darfRechnungVeranlagung" << "GRUNDVERANLAGUNG" << QStringList() << "1" << 1 << "";
        // Both date rows start from a couple that may file jointly and add one date outside 2020:
        // separated since June 2019, or married only from 2 January 2021. Either one alone must
        // turn the 1 into 0.
        QTest::newRow("separated before the year")
            << "DarfRechnungVeranlagung" << "ZUSAMMENVERANLAGUNG" << (married + QStringList{aa1 + "dauerndGetrenntSeit=01.06.2019"})
            << "0" << 1 << "";
        QTest::newRow("married after the year")
            << "DarfRechnungVeranlagung" << "ZUSAMMENVERANLAGUNG" << (married + QStringList{aa1 + "VerheiratetSeit=02.01.2021"})
            << "0" << 1 << "";
        // The expected message begins with a small d although the call is spelled with a capital
        // D, so the message does not echo the caller's spelling.
        QTest::newRow("unknown word asserts") << "DarfRechnungVeranlagung" << "GEMEINSAM" << married << "0" << 1
                                              << "darfRechnungVeranlagung: unbekannte Veranlagungsart";
        // The sister function answers the same unknown word with 0 but stays silent, so the two
        // must not be merged without keeping this difference.
        QTest::newRow("darfStpfl without assertion") << "darfStpflVeranlagung" << "GEMEINSAM" << married << "0" << 1 << "";
        QTest::newRow("darfStpfl separate") << "darfStpflVeranlagung" << "GETRENNTEVERANLAGUNG" << married << "1" << 1 << "";
        // This 1 also depends on the mode 0x1 that functions() sets; spouseDataOutsideTheModes()
        // has the same entry under another mode.
        QTest::newRow("spouse data in the mode") << "darfDatenDesEhegattenEintragen" << "" << QStringList{aa1 + "beideEintragen=ja"} << "1" << 1 << "";
        QTest::newRow("spouse data not entered") << "darfDatenDesEhegattenEintragen" << "" << QStringList() << "0" << 1 << "";
        QTest::newRow("married") << "getStpflVerheiratet" << "" << married << "1" << 1 << "";
        // Status 5 counts as married just as status 1 does, whereas 3 does not.
        QTest::newRow("partnership") << "get_Stpfl_Verheiratet" << "" << QStringList{aa1 + "Familienstand=5"} << "1" << 1 << "";
        QTest::newRow("divorced") << "getStpflVerheiratet" << "" << QStringList{aa1 + "Familienstand=3"} << "0" << 1 << "";

        // The three state codes differ on purpose: 9 for the taxpayer, 8 for the tax office and 11
        // for the spouse. A function that reads the wrong field or person therefore returns a
        // visibly wrong number.
        const QStringList lands{aa1 + "Bundesland=9", aa1 + "FinanzamtBundesland=8", aa6 + "Vorname=Erika",
                                aa6 + "Bundesland=11"};
        QTest::newRow("state of taxpayer") << "getBundesland" << "" << lands << "9" << 1 << "";
        QTest::newRow("state of spouse lower case") << "getBundesland" << "ehegatte" << lands << "11" << 1 << "";
        QTest::newRow("state by number") << "getBundesland" << "1" << lands << "11" << 1 << "";
        // An unknown person raises the assertion but still gets an answer, namely the taxpayer's
        // 9. The word "Kind" in the next row takes the same path.
        QTest::newRow("state unknown person") << "getBundesland" << "2" << lands << "9" << 1 << "getBundesland: unbekannte Person";
        QTest::newRow("state not a number") << "getBundesland" << "Kind" << lands << "9" << 1 << "getBundesland: unbekannte Person";
        // The second argument turns the code into a name, 9 into Bayern, and the kind changes from
        // 1 to 2 with it. The rows accept text, STR and String for this, and an empty first
        // argument means the taxpayer.
        QTest::newRow("state as text") << "getBundesland" << "STPFL,text" << lands << "Bayern" << 2 << "";
        QTest::newRow("state as STR") << "getBundesland" << ",STR" << lands << "Bayern" << 2 << "";
        QTest::newRow("no state entered") << "getBundesland" << "" << QStringList() << "17" << 1 << "";
        QTest::newRow("tax office state") << "getFinanzamtbundesland" << "STPFL,String" << lands << "Baden-Württemberg" << 2 << "";
        // The fallback here is the taxpayer's tax office state, 8, and not the state of residence,
        // 9.
        QTest::newRow("tax office unknown person") << "getFinanzamtbundesland" << "3" << lands << "8" << 1
                                                   << "getFinanzamtbundesland: unbekannte Person";

        QTest::newRow("postcode Munich") << "getBundeslandFromPLZOrt" << "80331,München" << QStringList() << "9" << 1 << "";
        QTest::newRow("postcode Berlin") << "getBundeslandFromPLZOrt" << "10115" << QStringList() << "11" << 1 << "";
        QTest::newRow("postcode Bremerhaven") << "getBundeslandFromPLZOrt" << "27568,Bremerhaven" << QStringList() << "4" << 1 << "";
        // The leading zero belongs to the postcode. Handled as a number, 01067 would shrink to
        // four digits, so it has to stay text until the lookup.
        QTest::newRow("postcode Dresden") << "getBundeslandFromPLZOrt" << "01067" << QStringList() << "14" << 1 << "";
        // Six digits and an empty postcode give 0 quietly. The five-character inputs 00100 and
        // A1234 below also give 0, but with an assertion.
        QTest::newRow("postcode six digits") << "getBundeslandFromPLZOrt" << "123456,Ort" << QStringList() << "0" << 1 << "";
        QTest::newRow("postcode empty") << "getBundeslandFromPLZOrt" << ",Ort" << QStringList() << "0" << 1 << "";
        // The expected text is the checked condition itself, quotes included, so rewording that
        // condition in the function breaks this row and the next.
        QTest::newRow("postcode unknown") << "getBundeslandFromPLZOrt" << "00100" << QStringList() << "0" << 1
            << "bl != bundeslandTYPE::KEINBUNDESLAND && \"getBundesland: unbekannte PLZ\"";
        QTest::newRow("postcode letters") << "getBundeslandFromPLZOrt" << "A1234" << QStringList() << "0" << 1
            << "bl != bundeslandTYPE::KEINBUNDESLAND && \"getBundesland: unbekannte PLZ\"";

        // The year of death decides: 14.03.2020 gives 1 and 14.03.2019 gives 0 with the same
        // status 2. Person 5 asserts and then gets the taxpayer's answer.
        const QStringList widowed{aa1 + "Familienstand=2", aa1 + "VerwitwetSeit=14.03.2020"};
        QTest::newRow("widowed in the year") << "getVerwitwetImVezavejahr" << "" << widowed << "1" << 1 << "";
        QTest::newRow("widowed earlier") << "getVerwitwetImVezavejahr" << ""
                                         << QStringList{aa1 + "Familienstand=2", aa1 + "VerwitwetSeit=14.03.2019"} << "0" << 1 << "";
        QTest::newRow("widowed unknown person") << "getVerwitwetImVezavejahr" << "5" << widowed << "1" << 1
                                                << "getVerwitwetImVezavejahr: unbekannte Person";

        QTest::newRow("birth date") << "getStpflGeburtsdatum" << "" << QStringList{aa1 + "Geburtsdatum=23.11.1956"} << "23.11.1956" << 3 << "";
        // A missing date is an empty text that keeps kind 3, so callers still see a date and not
        // an empty string value.
        QTest::newRow("no birth date") << "get_Stpfl_Geburtsdatum" << "" << QStringList() << "" << 3 << "";
        QTest::newRow("status word") << "isFamilienstand" << "VERHEIRATET" << married << "1" << 1 << "";
        QTest::newRow("status word other") << "ist_Familienstand" << "LEDIG" << married << "0" << 1 << "";
        // A case without any status counts as LEDIG, which is why empty data gives 1 here.
        QTest::newRow("status single") << "isFamilienstand" << "LEDIG" << QStringList() << "1" << 1 << "";
        QTest::newRow("status 9") << "isFamilienstand" << "LPS_VERWITWET" << QStringList{aa1 + "Familienstand=9"} << "1" << 1 << "";
        QTest::newRow("status without word") << "isFamilienstand" << "" << QStringList{aa1 + "Familienstand=6"} << "0" << 1 << "";

        // The result is a head count. Taxpayer (50) and Paul (60) make 2, and Lea has no degree.
        // Erika's 30 counts only once status 1 is added, which makes 3.
        const QStringList disabled{aa1 + "GradBehinderung=50", aa6 + "Vorname=Erika", aa6 + "GradBehinderung=30",
                                   kid(1) + "Vorname=Paul", kid(1) + "GradBehinderung=60",
                                   kid(1) + "Behinderungsmerkmale=16", kid(2) + "Vorname=Lea"};
        QTest::newRow("disabled: spouse of unmarried not counted") << "istBehindert" << "" << disabled << "2" << 1 << "";
        QTest::newRow("disabled: married counts spouse") << "isBehindert" << ""
                                                         << (disabled + QStringList{aa1 + "Familienstand=1"}) << "3" << 1 << "";
        QTest::newRow("disabled: nobody") << "istBehindert" << "" << QStringList() << "0" << 1 << "";
        // A degree of 70 is enough alone. At 60 a mark is needed, here 17, and at 40 even mark 16
        // does not help. The values between these points are not pinned down by the rows.
        QTest::newRow("FK degree 70") << "isBeherhFK" << "frau" << QStringList{aa6 + "Vorname=Erika", aa6 + "GradBehinderung=70"} << "1" << 1 << "";
        QTest::newRow("FK degree 60 without mark") << "isBeherhFK" << "mann" << QStringList{aa1 + "GradBehinderung=60"} << "0" << 1 << "";
        QTest::newRow("FK degree 60 with mark") << "isBeherhFK" << "mann"
                                                << QStringList{aa1 + "GradBehinderung=60", aa1 + "Behinderungsmerkmale=17"} << "1" << 1 << "";
        QTest::newRow("FK degree 40 with mark") << "isBeherhFK" << "" << QStringList{aa1 + "GradBehinderung=40", aa1 + "Behinderungsmerkmale=16"} << "0" << 1 << "";
        QTest::newRow("FK no spouse") << "isBeherhFK" << "frau" << QStringList() << "0" << 1 << "";

        // Paul turns 16 on 10.05.2020, so in that year he is first 15 and then 16. Hence
        // existKindUnter is 1 for 18 and 0 for 15, and existKindUeber is 1 for 16 and 0 for 17.
        // Lea's date "xx" is unreadable; the rows expecting 0 would fail if she counted as very
        // young or very old.
        const QStringList kids{kid(1) + "Vorname=Paul", kid(1) + "Geburtsdatum=10.05.2004", kid(2) + "Vorname=Lea",
                               kid(2) + "Geburtsdatum=xx"};
        QTest::newRow("child turns 16") << "existKind16" << "" << kids << "1" << 1 << "";
        QTest::newRow("child under 18") << "existKindUnter" << "18" << kids << "1" << 1 << "";
        QTest::newRow("child not under 16 after birthday") << "existKindUnter" << "15" << kids << "0" << 1 << "";
        QTest::newRow("child over 16") << "existKindUeber" << "16" << kids << "1" << 1 << "";
        QTest::newRow("child not over 17") << "existKindUeber" << "17" << kids << "0" << 1 << "";
        // The message carries the function name and the raw argument, so both are part of the
        // expected text.
        QTest::newRow("child age no number") << "existKindUeber" << "alt" << kids << "0" << 1
                                             << "Parameter ungültig: existKindUeber(alt)";
        QTest::newRow("no children") << "existKind16" << "" << QStringList() << "0" << 1 << "";
    }
    void functions()
    {
        QFETCH(QString, name);
        QFETCH(QString, args);
        QFETCH(QStringList, data);
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QString, assertion);
        // The mode is global state, so it is set for each row and not taken over from whatever ran
        // before.
        QOR::Project::setCurrentModi(0x1);
        setData(data);
        expectCall(name, args, text, kind, assertion);
    }

    void spouseDataOutsideTheModes()
    {
        setData({aa1 + "beideEintragen=ja"});
        // Same entry as the row that gives 1 under mode 0x1; only the mode differs, so the 0 comes
        // from the mode and not from the data.
        QOR::Project::setCurrentModi(0x100);
        QCOMPARE(call("darfDatenDesEhegattenEintragen", "").text, QString("0"));
    }

    void marriedInTheYear_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("since");
        QTest::addColumn<QString>("text");
        // The first and the last day of 2020 both count, and 31.12.2019 is just outside. Status
        // and date must both fit: status 3 with a date in July 2020 still gives 0.
        QTest::newRow("1 January") << 1 << "01.01.2020" << "1";
        QTest::newRow("31 December") << 1 << "31.12.2020" << "1";
        QTest::newRow("partnership") << 5 << "15.07.2020" << "1";
        QTest::newRow("year before") << 1 << "31.12.2019" << "0";
        QTest::newRow("divorced") << 3 << "15.07.2020" << "0";
        QTest::newRow("no date") << 1 << "" << "0";
    }
    void marriedInTheYear()
    {
        QFETCH(int, status);
        QFETCH(QString, since);
        QFETCH(QString, text);
        // For the "no date" row the entry ends right after the equals sign, so the field is
        // written with an empty value.
        setData({aa1 + "Familienstand=" + QString::number(status), aa1 + "VerheiratetSeit=" + since});
        // The function works on the record held by the context, so the taxpayer's record is looked
        // up after setData and handed over in ctx.
        DatenBase* element = GetVezavePtrGlobal(ProjektIndex::activeIndex())->GetDB("Aa_[M]\\Aa0001_");
        parseStruct ctx(QString(), element);
        const Outcome o = call("VerheiratetImVezavejahr", "", &ctx);
        QCOMPARE(o.text, text);
        QCOMPARE(o.kind, 1);
        QVERIFY(testkit::asserts().isEmpty());
    }

    // Without a context the name is still handled and yields a regular 0 of kind 1; the missing
    // pointer is reported by one assertion and does not crash the call.
    void marriedInTheYearNeedsContext()
    {
        const Outcome o = call("VerheiratetImVezavejahr", "");
        QVERIFY(o.handled);
        QCOMPARE(o.text, QString("0"));
        QCOMPARE(o.kind, 1);
        QCOMPARE(testkit::asserts(), QStringList{"p_parseStruct"});
    }

    // Runs the functions through the expression evaluator, where dates and key words stand
    // unquoted and texts use single quotes. This covers argument splitting and typed comparison,
    // which the direct calls bypass.
    void throughTheLanguage()
    {
        setData({aa1 + "Familienstand=1", aa1 + "Geburtsdatum=23.11.1956", aa1 + "Bundesland=9", aa6 + "Vorname=Erika",
                 aa1 + "Veranlagungsart=2"});
        QCOMPARE(rs_execute("getStpflGeburtsdatum()==23.11.1956 && getStpflVerheiratet()"), 1);
        QCOMPARE(rs_execute("getStpflGeburtsdatum()<01.01.1960 && getBundesland()==9"), 1);
        // Both sides must be false to give 0: the status is 1, not LEDIG, and the filing type is
        // 2, not 8.
        QCOMPARE(rs_execute("isFamilienstand(LEDIG) || getStpflVeranlagung()==8"), 0);
        // The comma separates postcode and place inside the call; both sides come to 9.
        QCOMPARE(rs_execute("getBundeslandFromPLZOrt(80331,München)==getBundesland(STPFL)"), 1);
        QCOMPARE(rs_execute("getBundesland(,TEXT)=='Bayern'"), 1);
    }
};

// No window is needed, so the main function creates no GUI application. The moc output is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestAssFuncPerson)
#include "tst_assfuncperson.moc"
