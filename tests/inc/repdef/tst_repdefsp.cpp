/*
 * Checks that macro texts expand to the expected German wording for case data built with
 * CaseBuilder. Most tests fill the active case, call expand() and compare the string; the
 * table-driven ones take their rows from the matching _data slot. The cases, the current mode and
 * the log are global, so init() resets them before each test. Titles come from a navigation tree
 * that is also registered globally, so a test that needs them keeps a Navigation object alive
 * while it expands.
 */
#include "inc/repdef/repdefsp.h"
#include "kcore20/data/datenbase.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/parser/replacedefbase.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/parser/rsparser.h"
#include "kcore20/data/vezave.h"
#include "kgui20/mainwindow/rsmainwidgetfactory.h"
#include "kgui20/navigation/rsnavitreebase.h"
#include "kgui20/dataview/zwindialog.h"
#include "kkont20/kontoglobal.h"
#include "qorservices512/selectionmessage.h"
#include "testkit/testkit.h"
#include "repdeffixture.h"
#include <map>
#include <QSet>
#include <QtTest>

namespace {

using repdeftest::CaseBuilder;
using repdeftest::expand;

// The navigation the title macros read.
struct Navigation
{
    rsNaviTreeBase_ tree;
    Navigation()
    {
        // The third argument tells whose page a node is: in the dlgTitle rows WK[M] with 1 gets
        // Max, WK[F] with 2 gets Erika, and SA[B] with 3 gets no name. Only the two AA nodes carry
        // a data path, which lets dbTitel find a title from a data element.
        tree.addNode(std::make_unique<rsNaviNode>("AA[M]\\AA0001", "Steuerpflichtiger", 1,
                                                  QorServices::NaviPath("Aa_[M]\\Aa0001_")));
        tree.addNode(std::make_unique<rsNaviNode>("AA[M]\\AA0006", "Ehepartner", 2,
                                                  QorServices::NaviPath("Aa_[M]\\Aa0006_")));
        tree.addNode(std::make_unique<rsNaviNode>("NB[B]", "Nebenbeschäftigung", 1));
        tree.addNode(std::make_unique<rsNaviNode>("WK[F]", "Werbungskosten", 2));
        tree.addNode(std::make_unique<rsNaviNode>("WK[M]", "Werbungskosten", 1));
        tree.addNode(std::make_unique<rsNaviNode>("SA[B]", "Sonderausgaben", 3));
        // Registers the address of the member, so the macros read this very object and it must
        // outlive every expansion that uses titles.
        rs_setNaviTree(&tree);
    }
    // The destructor body runs before tree is destroyed, so the global pointer is gone before the
    // nodes are. A test that has already set it to null just sets it to null again.
    ~Navigation() { rs_setNaviTree(nullptr); }
};

} // namespace

class TestRepdefsp : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void tableHoldsEveryNameOnce();
    void prefixPairsStaySeparate();
    void designations_data();
    void designations();
    void person_data();
    void person();
    void personEncodesForTheFormat();
    void mannFrauTakesTheDialogOwner();
    void readsTheCaseOfTheText();
    void dataValuesAreNotExpanded();
    void frameworkDataMacros();
    void dbTitel();
    void dlgTitle_data();
    void dlgTitle();
    void lastDialogAndDoubleIds();
    void accounts();
    void selfTestLeavesTheUsersCase();
    void choiceBoxExpandsProgramMacros();

private:
    // Lives as long as the test object and so spans all tests, not a single one.
    testkit::TempHome m_home;
};

// QtTest calls this before each test function and, for table-driven tests, before each row.
void TestRepdefsp::init()
{
    ProjektIndex::resetAll();
    // Puts each test back into mode 0x1, so tests that switch to another mode, such as accounts()
    // with 0x200, need not switch back.
    QOR::Project::setCurrentModi(0x1);
    // Cleared last, so that anything logged by the resets above does not count as an assertion of
    // the test.
    QorPlatformApi::LogSink::clear();
}

// Compares the static table with the registered replace set entry by entry: same size, same order,
// and the same callback and sub-id for each name.
void TestRepdefsp::tableHoldsEveryNameOnce()
{
    // repDefTable() reports the number of rows through this variable.
    int n = 0;
    const RepDefRow* rows = repDefTable(n);
    QCOMPARE(n, 114);
    ReplaceDefBase* set = rs_getReplaceDef(QString::fromLatin1(TellumarReplaceSetName));
    QVERIFY(set);
    QCOMPARE(set->size(), 114);
    QVERIFY(testkit::asserts().isEmpty());   // no name refused as a double
    QStringList names;
    std::map<RepStrFunc, int> perCallback;
    for (int i = 0; i < n; ++i) {
        const ReplaceDefBase::Def* def = set->find(QString::fromLatin1(rows[i].name));
        QVERIFY2(def, rows[i].name);
        // Every name reaches its callback with its sub-id.
        QVERIFY2(def->func == rows[i].func && def->action == rows[i].subId, rows[i].name);
        QVERIFY(def->func);
        names << def->name;
        // operator[] starts a callback's count at 0 on its first appearance.
        ++perCallback[def->func];
    }
    QCOMPARE(set->names(), names);   // in table order
    // Has to come before the loop over counts, because operator[] there would insert an entry for
    // a callback that is missing.
    QCOMPARE(int(perCallback.size()), 18);
    // The 18 counts add up to the 114 rows: 63 + 17 + 3 * 5 + 3 + 4 * 2 + 8 * 1. A new macro
    // therefore needs its callback's count and both totals above raised.
    const QList<QPair<RepStrFunc, int>> counts = {
        {&RepStrFuncPerson, 63},       {&RepStrFuncHtmlText, 17},     {&RepStrFuncSpGetVezave, 5},   {&RepStrFuncDialogTitle, 5},
        {&RepStrFuncElster, 5},        {&RepStrFuncSpGetBescheid, 3}, {&RepStrFuncKont, 2},          {&RepStrFuncNaviIcon, 2},
        {&RepStrFuncUxb, 2},           {&RepStrFuncNews, 2},          {&RepStrFuncFabu, 1},          {&RepStrFuncLhvKuerzel, 1},
        {&RepStrFuncMvMandant, 1},     {&RepStrFuncZuzudidozar, 1},   {&RepStrFuncNotizen, 1},       {&RepStrFuncSpGetErstattung, 1},
        {&RepStrFuncSpGetFBVezave, 1}, {&RepStrFuncSpGetVorauszahlungHint, 1}};
    for (const auto& c : counts)
        QCOMPARE(perCallback[c.first], c.second);
    QCOMPARE(set->find("$EHEPARTNER")->action, 44);
    QCOMPARE(set->find("$DLGTITLE")->action, 30);
    QCOMPARE(set->find("$GETNEUJAHRVEZAVE")->action, -1);
    // A sub-id does not identify a macro by itself: $OWNERNAME and $GETERSTATTUNG both have 100.
    // Callback and sub-id belong together.
    QCOMPARE(set->find("$OWNERNAME")->action, 100);
    QCOMPARE(set->find("$GETERSTATTUNG")->action, 100);
    QCOMPARE(set->find("$LAST_ABGABE_PROPERTY")->action, 5200);
    QVERIFY(set->find("$GETFREIZEICHNUNGSDOKUMENTTEXT_KXA")->func == &RepStrFuncHtmlText);
}

// Some macro names begin with another complete name, such as $PERSON and $PERSONICON or
// $GETBESCHEID and $GETBESCHEIDERLAEUTERUNGEN. If the shorter one matched first,
// $EHEPARTNER_UNBESTIMMT would come out as "Ehefrau_UNBESTIMMT".
void TestRepdefsp::prefixPairsStaySeparate()
{
    CaseBuilder c(ProjektIndex::activeIndex());
    c.taxpayer("Max", "Meier", 1).spouse("Erika", "Meier", 2).status(1);
    QCOMPARE(expand("$EHEPARTNER/$EHEPARTNER_UNBESTIMMT/$EHEPARTNERS_UNBESTIMMT"),
             QStringLiteral("Ehefrau/Ehepartner/Ehepartners"));
    QCOMPARE(expand("$PERSON(0) $PERSONICON(M)"), QStringLiteral("Max ICON_HEADERMANN"));
    // The amount 5.0 is expected back as "5", without decimals.
    c.set("Losst_[M]\\Bds0001_\\Bds0003_[1]\\bds_Festgesetzt", DatenTyp(5.0));
    c.set("Losst_[M]\\Bds0001_\\Bds0003_[1]\\Bds0004_[1]\\bds_Text", "Erläuterung");
    QCOMPARE(expand("$GETBESCHEIDERLAEUTERUNGEN()|$GETBESCHEID(bds_Festgesetzt)"), QStringLiteral("Erläuterung|5"));
}

void TestRepdefsp::designations_data()
{
    // Sex is 1 for male, 2 for female and 0 for not entered. The rows treat status 1 and 4 as
    // married, 5 and 8 together with sameSex as a partnership, and 0 and 6 as single.
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("sameSex");
    QTest::addColumn<int>("sexTaxpayer");
    QTest::addColumn<int>("sexPartner");
    QTest::addColumn<QString>("partnerName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The first letter of the macro sets the case of the result: $Der_ gives "Der", $des_ gives a
    // lower-case article. Article and pronoun follow the person's sex, so $des_EHEPARTNERS becomes
    // "der Ehefrau" for a wife.
    const QString hw = "$Der_VEZAVEPFLICHTIGE|$des_EHEPARTNERS|$Sein_EHEPARTNER|$Sein_VEZAVEPFLICHTIGER|$EHEPARTNER_UNBESTIMMT";
    QTest::newRow("husband and wife") << 1 << false << 1 << 2 << "Erika" << hw
                                      << "Der Ehemann|der Ehefrau|Ihr|Sein|Ehepartner";
    QTest::newRow("husband and wife, status 4") << 4 << false << 1 << 2 << "Erika" << "$zum_EHEPARTNER|$Vom_VEZAVEPFLICHTIGEN"
                                                << "zur Ehefrau|Vom Ehemann";
    // "Ehemann" and "Ehefrau" appear only with a male taxpayer. With the sexes swapped the same
    // status 1 yields "Steuerpflichtige" and "Ehepartner".
    QTest::newRow("wife as taxpayer")
        << 1 << false << 2 << 1 << "Max" << "$Der_VEZAVEPFLICHTIGE|$Sein_VEZAVEPFLICHTIGER|$sein_VEZAVEPFLICHTIGER|$Der_EHEPARTNER|$er_EHEPARTNER"
        << "Die Steuerpflichtige|Ihr|ihr|Der Ehepartner|er";
    QTest::newRow("spouse named, sex missing") << 1 << false << 1 << 0 << "Kim" << "$Der_VEZAVEPFLICHTIGE|$Der_EHEPARTNER"
                                               << "Der Steuerpflichtige|Der Ehepartner";
    // Without a partner name the missing sex counts as not entered yet, and the couple is worded
    // as husband and wife. In the row above a name is present, so the missing sex leads to the
    // neutral words for both persons.
    QTest::newRow("spouse not named yet") << 1 << false << 1 << 0 << "" << "$Der_VEZAVEPFLICHTIGE|$Der_EHEPARTNER"
                                          << "Der Ehemann|Die Ehefrau";
    // The _UNBESTIMMT forms follow the kind of union but not the sex: two women still give the
    // masculine "Lebenspartners".
    QTest::newRow("two women, partnership")
        << 5 << true << 2 << 2 << "Eva" << "$Der_EHEPARTNER|$EHEPARTNERS_UNBESTIMMT|$der_VEZAVEPFLICHTIGE|$ihm_EHEPARTNER"
        << "Die Lebenspartnerin|Lebenspartners|die Steuerpflichtige|ihr";
    QTest::newRow("two women, status 8") << 8 << true << 2 << 2 << "Eva" << "$Zum_EHEPARTNER" << "Zur Lebenspartnerin";
    QTest::newRow("two women, married") << 1 << true << 2 << 2 << "Eva" << "$Der_EHEPARTNER|$Er_VEZAVEPFLICHTIGER"
                                        << "Die Ehepartnerin|Sie";
    QTest::newRow("two men, partnership") << 5 << true << 1 << 1 << "Tom" << "$Der_EHEPARTNER|$Er_EHEPARTNER|$Der_VEZAVEPFLICHTIGE"
                                          << "Der Lebenspartner|Er|Der Steuerpflichtige";
    QTest::newRow("two men, married") << 1 << true << 1 << 1 << "Tom" << "$Der_EHEPARTNER|$Ihn_EHEPARTNER"
                                      << "Der Ehepartner|Ihn";
    // The status outweighs the spouse data: Erika is entered with sex 2, yet status 0 gives "Der
    // Ehepartner" instead of "Die Ehefrau".
    QTest::newRow("single man") << 0 << false << 1 << 2 << "Erika" << "$Der_VEZAVEPFLICHTIGE|$Der_EHEPARTNER"
                                << "Der Steuerpflichtige|Der Ehepartner";
    QTest::newRow("single woman") << 6 << false << 2 << 0 << "" << "$Der_VEZAVEPFLICHTIGE|$Ihm_VEZAVEPFLICHTIGER"
                                  << "Die Steuerpflichtige|Ihr";
    // A missing sex falls back to the masculine form.
    QTest::newRow("sex not entered") << 0 << false << 0 << 0 << "" << "$beim_VEZAVEPFLICHTIGEN" << "beim Steuerpflichtigen";
}

void TestRepdefsp::designations()
{
    QFETCH(int, status);
    QFETCH(bool, sameSex);
    QFETCH(int, sexTaxpayer);
    QFETCH(int, sexPartner);
    QFETCH(QString, partnerName);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    CaseBuilder c(ProjektIndex::activeIndex());
    c.taxpayer("Alex", "Meier", sexTaxpayer).status(status, sameSex);
    // Written for each row, single persons included. In the row without a partner name the spouse
    // still has a surname and a birth date, so it is the empty first name that makes the
    // difference.
    c.spouse(partnerName, "Meier", sexPartner, zDate(1970, 1, 1));
    QCOMPARE(expand(text), expected);
}

void TestRepdefsp::person_data()
{
    QTest::addColumn<QString>("t1");   // taxpayer first, last, sex, born
    QTest::addColumn<QString>("t2");   // spouse (empty: none)
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The first four rows show how a name is made unambiguous: first name alone, then with
    // surname, then with birth date, then with the role. A later form is used only when the
    // earlier ones are equal for both spouses.
    QTest::newRow("first name") << "Max,Meier,1,1960-01-01" << "Erika,Meier,2,1962-01-01" << 1 << "$PERSON(0) und $PERSON(1)"
                                << "Max und Erika";
    QTest::newRow("same first names, other surnames") << "Kim,Meier,1,1960-01-01" << "Kim,Roth,2,1962-01-01" << 1
                                                      << "$PERSON(0)" << "Kim Meier";
    QTest::newRow("same names, other birth dates") << "Kim,Meier,1,1960-01-01" << "Kim,Meier,2,1962-03-04" << 1
                                                   << "$PERSON(0)/$PERSON(1)" << "Kim (01.01.1960)/Kim (04.03.1962)";
    QTest::newRow("same names and birth date") << "Kim,Meier,1,1960-01-01" << "Kim,Meier,2,1960-01-01" << 1
                                               << "$PERSON(0)/$PERSON(1)" << "Kim (Ehemann)/Kim (Ehefrau)";
    // A second argument, even one that is not a number, adds the surname although there is no
    // spouse to confuse the taxpayer with. $PERSON(x) further down has no second argument and
    // gives just "Max".
    QTest::newRow("mode 1 without spouse") << "Max,Meier,1," << "" << 1 << "$PERSON(0,1)|$PERSON(0,0)|$PERSON(0,x)"
                                           << "Max Meier|Max Meier|Max Meier";
    // Without a first name the result is salutation plus surname. The next row shows that a
    // missing sex also gives "Herr".
    QTest::newRow("no first name") << ",Meier,1," << "" << 1 << "$PERSON(0)" << "Herr Meier";
    QTest::newRow("no first name, no sex, wife") << ",Meier,0," << "Erika,Roth,2," << 1 << "$PERSON(0)" << "Herr Meier";
    // Index 0 is the taxpayer, 1 the spouse, and children start at 2, so $PERSON(2) is child 1.
    // Having no first name, it is named by its position and surname.
    QTest::newRow("child without first name") << "Max,Meier,1," << "Erika,Roth,2," << 1 << "$PERSON(2)" << "1. Kind Meier";
    QTest::newRow("child with first name") << "Max,Meier,1," << "" << 1 << "$PERSON(2)" << "Lena";
    QTest::newRow("missing child in income-tax mode") << "Max,Meier,1," << "" << 1 << "$PERSON(5)" << "Kind Nr. -1";
    QTest::newRow("no spouse") << "Max,Meier,1," << "" << 1 << "$PERSON(1)" << "Ehepartner";
    QTest::newRow("not a number selects the taxpayer") << "Max,Meier,1," << "" << 1 << "$PERSON(x)" << "Max";
    // For a taxpayer without any name the mode chooses the replacement: 0x1 gives the role word,
    // 0x200 the business name that person() stores in each row, and 0x8 "Gesellschaft".
    QTest::newRow("nameless taxpayer, personal data") << ",,0," << "" << 1 << "$PERSON(0)" << "Steuerpflichtiger";
    QTest::newRow("nameless taxpayer, EÜR") << ",,0," << "" << 0x200 << "$PERSON(0)" << "Firma Schulz";
    QTest::newRow("nameless taxpayer, findings") << ",,0," << "" << 0x8 << "$PERSON(0)" << "Gesellschaft";
}

void TestRepdefsp::person()
{
    QFETCH(QString, t1);
    QFETCH(QString, t2);
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    CaseBuilder c(ProjektIndex::activeIndex());
    // A row needs all four fields. "Max,Meier,1," ends in a comma so that split() yields an empty
    // fourth part, which becomes an invalid date; without that comma a[3] would be out of range.
    const QStringList a = t1.split(',');
    // An empty t2 means no spouse, so the status becomes 0 and no spouse data is written.
    c.taxpayer(a[0], a[1], a[2].toInt(), zDate(QDate::fromString(a[3], Qt::ISODate))).status(t2.isEmpty() ? 0 : 1);
    if (!t2.isEmpty()) {
        const QStringList b = t2.split(',');
        c.spouse(b[0], b[1], b[2].toInt(), zDate(QDate::fromString(b[3], Qt::ISODate)));
    }
    c.child(1, QString(), "Meier");
    // Tied to the row's tag: renaming that row would leave the child nameless and its expectation
    // unmet.
    if (QTest::currentDataTag() == QLatin1String("child with first name"))
        c.child(1, "Lena", "Meier");
    c.set("Kont_[M]\\Stamm001_\\st1_NachnameUnternehmer", "Schulz");
    QOR::Project::setCurrentModi(mode);
    QCOMPARE(expand(text), expected);
    // The fallback names are regular results, so none of them may log an assertion.
    QVERIFY2(testkit::asserts().isEmpty(), qPrintable(testkit::asserts().join('\n')));
}

// The same first name is encoded for the output format of the context. A parseStruct with its
// default format escapes the ampersand for HTML, format 1 puts a backslash before each brace as
// RTF needs, and format 2 leaves the name as entered.
void TestRepdefsp::personEncodesForTheFormat()
{
    CaseBuilder c(ProjektIndex::activeIndex());
    c.taxpayer("Bernd&{Co}", "Meier", 1).status(0);
    DatenBase* aa = c.element("Aa_[M]\\Aa0001_");
    parseStruct html(QString(), aa);
    QCOMPARE(expand("$PERSON(0)", &html), QStringLiteral("Bernd&amp;{Co}"));
    parseStruct rtf(QString(), aa);
    rtf.setOutputFormat(1);
    QCOMPARE(expand("$PERSON(0)", &rtf), QStringLiteral("Bernd&\\{Co\\}"));
    parseStruct plain(QString(), aa);
    plain.setOutputFormat(2);
    QCOMPARE(expand("$PERSON(0)", &plain), QStringLiteral("Bernd&{Co}"));
    // The fallback designation is not touched by the encoding.
    c.taxpayer("", "", 0);
    QCOMPARE(expand("<p>$PERSON(1)</p>"), QStringLiteral("<p>Ehepartner</p>"));
}

void TestRepdefsp::mannFrauTakesTheDialogOwner()
{
    CaseBuilder c(ProjektIndex::activeIndex());
    c.taxpayer("Max", "Meier", 1).spouse("Erika", "Meier", 2).status(1);
    // The 2 makes the spouse the dialog's owner. The context's data element belongs to the
    // taxpayer, so the result "Erika" shows that the dialog takes precedence over the element.
    zWinDialog dialog(nullptr, 2);
    parseStruct ps(QString(), c.element("Aa_[M]\\Aa0001_"));
    ps.setDialog(&dialog);
    QCOMPARE(expand("$MANNFRAU", &ps), QStringLiteral("Erika"));
    // Without a dialog the data element decides, here the spouse's.
    parseStruct byData(QString(), c.element("Aa_[M]\\Aa0006_"));
    QCOMPARE(expand("$MANNFRAU", &byData), QStringLiteral("Erika"));
    QVERIFY(testkit::asserts().isEmpty());
    // With neither dialog nor element the macro falls back to the taxpayer and logs one assertion.
    // The check for an empty log must therefore stand before this call.
    QCOMPARE(expand("$MANNFRAU"), QStringLiteral("Max"));
    QCOMPARE(testkit::asserts().size(), 1);
    QVERIFY(testkit::asserts().first().contains("nullptr Kontext fehlt MannFrau bezug"));
}

void TestRepdefsp::readsTheCaseOfTheText()
{
    CaseBuilder active(ProjektIndex::activeIndex());
    active.taxpayer("Max", "Meier", 1).spouse("Erika", "Meier", 2).status(1);
    // neu() gives a second case but does not make it the active one; the expansion without a
    // context further down still finds Max and Erika.
    CaseBuilder other(ProjektIndex::neu());
    other.taxpayer("Eva", "Roth", 2).spouse("Jana", "Roth", 2).status(5, true);
    other.set("Aa_[M]\\Aa0001_\\aa1_Beruf", "Ärztin");
    parseStruct ps(QString(), other.element("Aa_[M]\\Aa0001_"));
    // The full path is read from the root of the context's case, while the bare aa1_Vorname is
    // looked up in the context's own element. Both have to end in the second case.
    QCOMPARE(expand("$PERSON(0), $Der_EHEPARTNER, $GET(Aa_[M]\\Aa0001_\\aa1_Beruf), $GET(aa1_Vorname)", &ps),
             QStringLiteral("Eva, Die Lebenspartnerin, Ärztin, Eva"));
    QCOMPARE(expand("$PERSON(0), $Der_EHEPARTNER"), QStringLiteral("Max, Die Ehefrau"));
    // A context with only a base element belongs to that element's case too.
    parseStruct base;
    base.setBasePtr(other.element("Aa_[M]\\Aa0006_"));
    QCOMPARE(expand("$PERSON(1)", &base), QStringLiteral("Jana"));
}

void TestRepdefsp::dataValuesAreNotExpanded()
{
    CaseBuilder c(ProjektIndex::activeIndex());
    // The first name is itself macro text. If inserted values were expanded again, "$VAL(1+1)"
    // would turn into 2.
    c.taxpayer("$VAL(1+1)", "<a href=\"x\">Meier</a>", 1).status(0);
    // There is no context here, so the text itself decides the encoding: without tags the surname
    // is inserted as entered, while inside <p> its markup is escaped.
    QCOMPARE(expand("Name: $PERSON(0,0)"), QStringLiteral("Name: $VAL(1+1) <a href=\"x\">Meier</a>"));
    QCOMPARE(expand("<p>$PERSON(0,0)</p>"), QStringLiteral("<p>$VAL(1+1) &lt;a href=&quot;x&quot;&gt;Meier&lt;/a&gt;</p>"));
    QCOMPARE(expand("<p>$GET(Aa_[M]\\Aa0001_\\aa1_Vorname) $GET(Aa_[M]\\Aa0001_\\aa1_Name)</p>"),
             QStringLiteral("<p>$VAL(1+1) &lt;a href=&quot;x&quot;&gt;Meier&lt;/a&gt;</p>"));
    // A title built around a name keeps the name as data as well.
    Navigation nav;
    QCOMPARE(expand("$DLGTITLE(WK[M])"), QStringLiteral("Werbungskosten - $VAL(1+1)"));
}

void TestRepdefsp::frameworkDataMacros()
{
    CaseBuilder c(ProjektIndex::activeIndex());
    c.taxpayer("Max", "Meier", 1).status(0);
    c.set("Aa_[M]\\Aa0001_\\aa1_Betrag", DatenTyp(EuroType::fromDouble(1234.5)));
    QCOMPARE(expand("$GET(Aa_[M]\\Aa0001_\\aa1_Vorname)"), QStringLiteral("Max"));
    QCOMPARE(expand("$GET(Aa_[M]\\Aa0001_\\aa1_Betrag) $CUR"), QStringLiteral("1.234,50 €"));
    // A field that holds no value expands to an empty text without an assertion, which the check
    // at the end of this block confirms.
    QCOMPARE(expand("$GET(Aa_[M]\\Aa0001_\\aa1_Fehlt)"), QString());
    QCOMPARE(expand("$VAL(2>1)|$VAL(get(Aa_[M]\\Aa0001_\\aa1_Vorname))"), QStringLiteral("1|Max"));
    // Macros inside the chosen branch are expanded too; the parts of $IF are separated by
    // semicolons.
    QCOMPARE(expand("$IF(get(Aa_[M]\\Aa0001_\\aa1_Geschlecht)==1;Herr $GET(Aa_[M]\\Aa0001_\\aa1_Name);Frau)"),
             QStringLiteral("Herr Meier"));
    // The semicolon that ends &nbsp; must not count as a separator, or the last part would be cut
    // off after "Herr&nbsp".
    QCOMPARE(expand("$IF(get(Aa_[M]\\Aa0001_\\aa1_Geschlecht)==2;Frau;Herr&nbsp;$PERSON(0))"),
             QStringLiteral("Herr&nbsp;Max"));
    // init() has set mode 0x1, so EUE is not active and the second branch, $Y(1), is the one
    // expanded.
    QCOMPARE(expand("$IF(isModiActive(EUE);$Y();$Y(1))"), QStringLiteral("2020"));
    QCOMPARE(expand("[$IF(0;nur dann)]"), QStringLiteral("[]"));
    QVERIFY(testkit::asserts().isEmpty());
    // In error-finding mode a bad path is recorded in the context, not asserted.
    parseStruct check;
    check.getErrorString().setCheckError(true);
    expand("$GET(Aa_[M]\\Aa0001_\\aa1_Vorname) $DBTITEL(Zz_[M]\\Zz0001_)", &check);
    // The one entry comes from $DBTITEL. The $GET before it has a valid path and adds nothing.
    QCOMPARE(check.getErrorString().errors().size(), 1);
    QVERIFY(check.getErrorString().errors().first().contains("$DBTITEL(Path)"));
}

void TestRepdefsp::dbTitel()
{
    Navigation nav;
    CaseBuilder c(ProjektIndex::activeIndex());
    c.taxpayer("Max", "Meier", 1);
    DatenBase* spouse = c.element("Aa_[M]\\Aa0006_");
    // Ties the spouse's element to its navigation path. $DBTITEL then finds the title directly,
    // whereas the taxpayer's element has no such tie, is matched by its data path and logs an
    // assertion.
    rs_setLastEditPath(spouse, "AA[M]\\AA0006");
    parseStruct inSpouse(QString(), spouse);
    parseStruct inTaxpayer(QString(), c.element("Aa_[M]\\Aa0001_"));
    QCOMPARE(expand("$DBTITEL", &inSpouse), QStringLiteral("Ehepartner"));
    QVERIFY(testkit::asserts().isEmpty());
    QCOMPARE(expand("$NAVITITEL", &inTaxpayer), QStringLiteral("Steuerpflichtiger"));
    QCOMPARE(testkit::asserts().size(), 1);   // found by data path only
    QVERIFY(testkit::asserts().first().contains("Navipfad kann nicht aus db ermittelt werden db = Aa_[M]\\Aa0001_"));
    // Absolute path: from the case root; relative: from the occurrence's element.
    QCOMPARE(expand("$DBTITEL(Aa_[M]\\Aa0006_)", &inTaxpayer), QStringLiteral("Ehepartner"));
    QCOMPARE(expand("$DBTITEL(Aa_[M]\\Aa0006_)"), QStringLiteral("Ehepartner"));
    // Taken as relative to the taxpayer's element, which has no Aa0006_ below it, so the title is
    // empty.
    QCOMPARE(expand("$DBTITEL(Aa0006_)", &inTaxpayer), QString());
    QCOMPARE(expand("[$DBTITEL]"), QStringLiteral("[]"));
    // With no tree registered the remembered edit path does not help, and the title stays empty.
    rs_setNaviTree(nullptr);
    QCOMPARE(expand("[$DBTITEL]", &inSpouse), QStringLiteral("[]"));
}

void TestRepdefsp::dlgTitle_data()
{
    QTest::addColumn<bool>("couple");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // This node belongs to person 1 just like WK[M], but its title gets no name added.
    QTest::newRow("prefix names the person") << true << "$DLGTITLE(NB[B])" << "Nebenbeschäftigung";
    QTest::newRow("spouse's node gets the name") << true << "$DLGTITLE(WK[F])" << "Werbungskosten - Erika";
    QTest::newRow("taxpayer's node gets the name") << true << "$DLGTITLE(WK[M])" << "Werbungskosten - Max";
    QTest::newRow("both persons: unchanged") << true << "$DLGTITLE(SA[B])" << "Sonderausgaben";
    // The node's title is the role word itself, so the name replaces it instead of being appended
    // after a dash.
    QTest::newRow("title word replaced") << true << "$DLGTITLE(AA[M]\\AA0001)" << "Max";
    QTest::newRow("spouse designation replaced") << false << "$DLGTITLE(AA[M]\\AA0006)" << "Ehepartner";
    // The second argument is the text used when no node matches; without one the result is empty.
    QTest::newRow("no node, default") << true << "$DLGTITLE(XX[M],Allgemein)" << "Allgemein";
    QTest::newRow("no node, no default") << true << "[$DLGTITLE(XX[M])]" << "[]";
    QTest::newRow("empty argument") << true << "[$DLGTITLE]" << "[]";
}

void TestRepdefsp::dlgTitle()
{
    QFETCH(bool, couple);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    Navigation nav;
    CaseBuilder c(ProjektIndex::activeIndex());
    c.taxpayer("Max", "Meier", 1);
    if (couple)
        c.spouse("Erika", "Meier", 2).status(1);
    QCOMPARE(expand(text), expected);
}

void TestRepdefsp::lastDialogAndDoubleIds()
{
    Navigation nav;
    rsMainWidgetFactory::getMainWidgetFactory()->setLastDlgPath("NB[B]");
    QCOMPARE(expand("$LASTDIALOG"), QStringLiteral("Nebenbeschäftigung"));
    // A remembered path without a node gives an empty text and logs an assertion.
    rsMainWidgetFactory::getMainWidgetFactory()->setLastDlgPath("XX");
    QCOMPARE(expand("[$LASTDIALOG]"), QStringLiteral("[]"));
    QVERIFY(testkit::asserts().value(0).contains("nn"));
    // The factory is global and init() does not reset it, so the path is cleared here for later
    // tests.
    rsMainWidgetFactory::getMainWidgetFactory()->setLastDlgPath(QString());

    CaseBuilder c(ProjektIndex::activeIndex());
    c.taxpayer("Max", "Meier", 1).spouse("Erika", "Meier", 2).status(1);
    c.set("Aa_[M]\\Aa0001_\\aa1_Identifikationsnummer", "111").set("Aa_[M]\\Aa0006_\\aa6_Identifikationsnummer", "222");
    // Two different numbers are no duplicate and yield no table at all. Once both persons have
    // 111, they share a single row under that number.
    QCOMPARE(expand("[$DOPPELTEIDS]"), QStringLiteral("[]"));
    c.set("Aa_[M]\\Aa0006_\\aa6_Identifikationsnummer", "111");
    QCOMPARE(expand("$DOPPELTEIDS"),
             QStringLiteral("<table><tr><td>Identifikationsnummer&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;</td><td>Personen</td></tr>"
                            "<tr><td>111</td><td>Max Meier<br/>Erika Meier</td></table>"));
}

void TestRepdefsp::accounts()
{
    // At this point the variable is not registered and the mode is 0x1, which gives "0". Further
    // down, in mode 0x200, an unregistered name gives an empty text instead.
    QCOMPARE(expand("$GETKONT(OFFENE_RECHNUNG_ID,17)|$KONTDBCONNECTIONID"), QStringLiteral("0|5"));
    const ProjektIndex other = ProjektIndex::neu();
    // The handler receives the macro's second argument and the case of the text. Its result ends
    // in $VAL(1) to show that returned values are inserted without another expansion.
    KontoGlobal::registerVariable("OFFENE_RECHNUNG_ID", [](const QString& arg, const ProjektIndex& pi, int* type) {
        *type = 0;
        return QStringLiteral("Rechnung %1 in Fall %2 $VAL(1)").arg(arg).arg(pi.toInt());
    });
    QOR::Project::setCurrentModi(0x200);
    QCOMPARE(expand("$GETKONT(OFFENE_RECHNUNG_ID,17)"), QStringLiteral("Rechnung 17 in Fall 0 $VAL(1)"));
    // The context's element lies in the second case, so the handler must be given that case's
    // index instead of the active 0.
    parseStruct ps(QString(), GetVezavePtrGlobal(other)->GetDB("Aa_[M]\\Aa0001_"));
    QCOMPARE(expand("$GETKONT(OFFENE_RECHNUNG_ID,18)", &ps), QStringLiteral("Rechnung 18 in Fall %1 $VAL(1)").arg(other.toInt()));
    QCOMPARE(expand("[$GETKONT(UNBEKANNT)]|$KONTDBCONNECTIONID"), QStringLiteral("[]|5"));
    // The registration is global and init() does not undo it, so the handler would otherwise
    // remain for later tests.
    KontoGlobal::unregisterVariable("OFFENE_RECHNUNG_ID");
}

void TestRepdefsp::selfTestLeavesTheUsersCase()
{
    Navigation nav;
    CaseBuilder user(ProjektIndex::activeIndex());
    // This birth date differs from the 05.07.1967 the self test writes, so a write into the user's
    // case would show up in the comparison below.
    user.taxpayer("Max", "Meier", 1, zDate(1980, 2, 3));
    rsUnitTestBase* t = rsUnitTestBase::findTest("ReplaceDefTellumarTest");
    QVERIFY(t);
    QCOMPARE(t->firstText(), QStringLiteral("UNITTEST"));
    QCOMPARE(t->sourcePath(), QStringLiteral("inc/repdef/repdefsp"));
    QCOMPARE(t->testCode(), QStringLiteral("T3000"));
    QVERIFY(dynamic_cast<IUnitTestExtension*>(t));
    // Takes a new slot only to learn its number. The self test's own case is expected in the next
    // one, which must be invalid again after the run.
    const int slotsBefore = ProjektIndex::neu().toInt();
    t->execute(0);
    QCOMPARE(QorPlatformApi::LogSink::texts(QorPlatformApi::LogSink::Error), QStringList());
    QCOMPARE(QorPlatformApi::LogSink::texts(QorPlatformApi::LogSink::Info),
             (QStringList{"UNITTEST ReplaceDefTellumarTest", "test set(Aa_[M]\\Aa0001_\\aa1_Geburtsdatum,05.07.1967)",
                          "test testStr == \"Steuerpflichtiger\""}));
    QCOMPARE(user.root()->value("Aa_[M]\\Aa0001_\\aa1_Geburtsdatum").toDate(), zDate(1980, 2, 3));
    QVERIFY(!ProjektIndex::constructViaInteger(slotsBefore + 1).isValid());   // its own case is released
    // Without the navigation the check fails, and says so in the log.
    rs_setNaviTree(nullptr);
    // The first run left the error log empty, so the whole list can be compared with the single
    // failed check of this run.
    t->execute(0);
    QCOMPARE(QorPlatformApi::LogSink::texts(QorPlatformApi::LogSink::Error),
             QStringList{"testStr == \"Steuerpflichtiger\""});
}

void TestRepdefsp::choiceBoxExpandsProgramMacros()
{
    // The builder is a temporary, but the values stay in the case because it only writes through
    // the index.
    CaseBuilder(ProjektIndex::activeIndex()).taxpayer("Max", "Meier", 1).spouse("Erika", "Meier", 2).status(1);
    testkit::InteractionScript script;
    // The answer is set before exec(), so the box finds its reply, the first button, without a
    // user.
    script.answerButton(0);
    QorServices::SelectionMessage<int> m(nullptr, "Frage", "Für $den_EHEPARTNER $PERSON(1)?", "",
                                         {{1, "ICON_GO", QSize(24, 24), "$Der_VEZAVEPFLICHTIGE $PERSON(0)", "", ""}}, 0,
                                         QString());
    m.exec();
    // Message text and button caption are both expanded before they are shown, and both read the
    // active case.
    QCOMPARE(script.last().text, QStringLiteral("Für die Ehefrau Erika?"));
    QCOMPARE(script.last().buttons, QStringList{QStringLiteral("Der Ehemann Max")});
}

// The Q_OBJECT class is declared in this source file, so the generated moc code has to be included
// after it; without it the meta-object functions would be undefined at link time.
QTEST_MAIN(TestRepdefsp)
#include "tst_repdefsp.moc"
