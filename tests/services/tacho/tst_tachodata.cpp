/*
 * Checks the pages that the tacho classes build as XML for income tax, VAT, trade tax and profit,
 * along with the parser of their definitions and the evaluation of their conditions. The page
 * tests fill the active case through couple() and setValueAt(), call toXML() and look for fixed
 * words or compare with a golden file; the profit page takes its accounts as an argument instead.
 * Some pages are also loaded into QorOverviewPage to show that they parse. Assert messages count
 * as expected results and are read back through testkit::asserts().
 */
#include "services/taxslider/taxfixture.h"
#include "services/tacho/core/tachoeurdata.h"
#include "services/tacho/core/tachogstdata.h"
#include "services/tacho/core/tachoustdata.h"
#include "services/tacho/core/tachovezavedata.h"
#include "kbae20/ust_.h"
#include "kcore20/program/project.h"
#include "qorplatformapi512/applicationdirectories.h"
#include "qorplatformapi512/testflags.h"
#include "qorservices512/qoroverviewpage.h"
#include "testkit/testkit.h"
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

using namespace taxfixture;

namespace {
// A page against its golden file (TELLUMAR_UPDATE_GOLDEN=1 writes the file instead).
void golden(const QString& page, const QString& name)
{
    const QString path = qEnvironmentVariable("TELLUMAR_TESTDATA") + QStringLiteral("/tacho/") + name;
    // In update mode nothing is compared, so a run with the variable set cannot fail because of a
    // changed page.
    if (qEnvironmentVariableIsSet("TELLUMAR_UPDATE_GOLDEN")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(page.toUtf8());
        return;
    }
    QFile f(path);
    // QVERIFY and QCOMPARE return only from this helper. The failure is recorded, but the calling
    // test goes on with its next line.
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(path));
    QCOMPARE(page, QString::fromUtf8(f.readAll()));
}

// Definitions of the tests in a resource folder of their own.
struct Definitions
{
    QTemporaryDir dir;
    Definitions() { QOR_ApplicationDirectories::setResourceDir(dir.path()); QDir(dir.path()).mkpath("def"); }
    // The body runs before the member dir is destroyed, so the resource folder is reset before the
    // temporary one is deleted.
    ~Definitions() { QOR_ApplicationDirectories::setResourceDir(QString()); }
    void write(const QString& name, const QString& xml)
    {
        // The file name is lower-cased: a definition written as "T1" ends up in def/t1.xml and is
        // still requested as "T1".
        QFile f(dir.path() + "/def/" + name.toLower() + ".xml");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(xml.toUtf8());
    }
};

// Gives the entry types as strings, so that a whole sequence can be compared at once and a
// mismatch is shown in readable form.
QStringList types(const TachoEntryList& l)
{
    QStringList t;
    for (const TachoEntry& e : l)
        t << QString::number(e.type);
    return t;
}

// Text that would damage a page if it were inserted raw: "]]>" ends a CDATA section, the b tags
// are markup, and the rest resembles placeholders.
const QString kEvil = QStringLiteral("A]]>B <b>fett</b> $GET(x) ##GEWINN##");
} // namespace

class TestTachoData : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test and data row. One test below sets a flag and does not take it back,
    // so the reset has to happen here.
    void init() { QOR::global::rs_setTestFlags(0); }

    void parser()
    {
        Definitions d;
        // The definition mixes odd input with two usable blocks: a comment, an empty tachoblock,
        // an unknown element, a repeated condition, and a block that has conditions but no lines.
        d.write("T1", "<tachodata>"
                      "<!-- note --><tachoblock/><fremd/>"
                      "<tachoblock hairline=\"False\"><condition>1</condition><condition>0</condition>"
                      "<varcondition type=\"AND\">a == 1</varcondition>"
                      "<tacholines><tacholine type=\"Headline\" forceShow=\"True\" imGewinn=\"no\"><text>T</text></tacholine>"
                      "<tacholine type=\"kontblock\" showKategorieTitel=\"false\"><text>K</text><variable>v</variable><kategorien>1..2</kategorien></tacholine>"
                      "<tacholine type=\"sumline\" forceShow=\"true\"><kategorien>9</kategorien><variable>x</variable><text>S</text></tacholine>"
                      "</tacholines></tachoblock>"
                      "<tachoblock hairline=\"false\"><condition>c</condition><varcondition>b</varcondition></tachoblock>"
                      "</tachodata>");
        TachoEntryList l;
        TachoDataParser(l, "T1");
        // A block becomes a 3, its lines and a closing 4. The empty tachoblock leaves no entries,
        // while the last one, with conditions only, still gives the pair 3 and 4.
        QCOMPARE(types(l), (QStringList{"3", "7", "8", "6", "4", "3", "4"}));
        // The type and the expression are stored in one string with "#T#" between them. Without a
        // type the string starts with the separator, as in l[5].
        QCOMPARE(l[0].varCondition(), QStringLiteral("AND#T#a == 1"));
        // Of the two condition elements the first one is kept.
        QCOMPARE(l[0].condition(), QStringLiteral("1"));
        QVERIFY(!l[1].flag(TachoEntry::ForceShow));      // "True" is not "true"
        // This line gives both a variable and categories, but only the categories remain. The
        // sumline, l[3], gives them in reverse order and ends up without categories.
        QCOMPARE(l[2].text(TachoEntry::Variable), QString());
        QCOMPARE(l[2].text(TachoEntry::Kategorien), QStringLiteral("1..2"));
        QVERIFY(!l[2].flag(TachoEntry::ShowKategorieTitel));
        // The attribute is absent on this line, so the flag is on by default.
        QVERIFY(l[2].flag(TachoEntry::ImGewinn));
        QCOMPARE(l[3].text(TachoEntry::Kategorien), QString());
        QVERIFY(l[3].flag(TachoEntry::ForceShow));
        // The hairline flag is read from the closing entry of a block, not from the opening one.
        QVERIFY(l[4].flag(TachoEntry::HairlineFlag));    // "False" keeps the hairline
        QCOMPARE(l[5].varCondition(), QStringLiteral("#T#b"));
        QVERIFY(!l[6].flag(TachoEntry::HairlineFlag));
        // Taken before the second run, so each message is counted for a single pass over the file.
        const QStringList a = testkit::asserts();
        QCOMPARE(a.count(QStringLiteral("Tachodata-Element ohne tachoblock!")), 1);
        QCOMPARE(a.count(QStringLiteral("Tachoblock-Element ohne tacholines!")), 1);
        // The reader appends.
        TachoDataParser(l, "T1");
        // Seven entries from each of the two runs.
        QCOMPARE(l.size(), 14);
    }

    void varConditions_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<bool>("withRemembered");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("none") << "" << false << false;
        // A single comparison shows the block when it holds and hides it when it fails. With && or
        // || the sense is the reverse: the block is hidden when the whole expression holds.
        QTest::newRow("holds") << "#T#a == 1" << false << false;
        QTest::newRow("fails") << "#T#a==2" << false << true;
        // A name that has no value reads as 0, so this comparison holds.
        QTest::newRow("unknown is 0") << "#T#unbekannt == 0" << false << false;
        QTest::newRow("not equal") << "#T#a != 1" << false << true;
        // AND requires the comparison in both calculations: a is 1 now but 5 in the remembered
        // one, so the block is hidden. For OR the current value is enough.
        QTest::newRow("AND fails in the remembered") << "AND#T#a == 1" << true << true;
        QTest::newRow("OR holds in one") << "OR#T#a == 1" << true << false;
        QTest::newRow("&& all hold hides") << "#T#a == 1 && b == 2" << false << true;
        QTest::newRow("&& one fails shows") << "#T#a == 1 && b == 3" << false << false;
        QTest::newRow("|| one holds hides") << "#T#a == 7 || b == 2" << false << true;
        QTest::newRow("|| none holds shows") << "#T#a == 7 || b == 7" << false << false;
        QTest::newRow("mixed") << "#T#a == 1 && b == 2 || c == 0" << false << false;
        QTest::newRow("no operator") << "#T#a" << false << false;
        QTest::newRow("&& without results hides") << "#T#a && b" << false << true;
        // "1,0" is not read as a number but as an unknown name with the value 0; since a is 1, the
        // comparison fails and the block is hidden.
        QTest::newRow("decimal comma is a name") << "#T#a == 1,0" << false << true;
        // Without "#T#" the text is not evaluated at all. As a comparison, a == 2 would fail and
        // hide the block.
        QTest::newRow("no separator") << "a == 2" << false << false;
    }
    void varConditions()
    {
        QFETCH(QString, condition);
        QFETCH(bool, withRemembered);
        QFETCH(bool, hidden);
        TVezave now(2020), before(2020);
        now.set("a", DatenTyp(1.0));
        now.set("b", DatenTyp(2.0));
        before.set("a", DatenTyp(5.0));
        bool hide = false;
        QOR::TachoVezaveData::applyVarCondition(condition, &now, withRemembered ? &before : nullptr, hide);
        QCOMPARE(hide, hidden);
    }
    void varConditionFaultsAreLogged()
    {
        TVezave now(2020);
        // Only the messages matter here; what the calls leave in hide is not checked.
        bool hide = false;
        QOR::TachoVezaveData::applyVarCondition("#T#a == 1 && b == 2 || c == 0", &now, nullptr, hide);
        QOR::TachoVezaveData::applyVarCondition("#T#a == b == c", &now, nullptr, hide);
        QOR::TachoVezaveData::applyVarCondition("x#T#y#T#a == 0", &now, nullptr, hide);
        const QStringList a = testkit::asserts();
        QVERIFY(a.contains("&& und || in einer Bedingung werden nicht unterstützt"));
        QVERIFY(a.contains("Zu viele Operatoren in einem Vergleich"));
        QVERIFY(a.contains("Kein Operator festgelegt!"));
    }

    void incomePageSingle()
    {
        couple();
        const QString page = QOR::TachoVezaveData::instance().toXML();
        golden(page, "vezave_single.xml");
        QVERIFY(page.contains("Erstattung") || page.contains("Nachzahlung"));
        // No calculation has been remembered, so the label for the original figures must be
        // absent.
        QVERIFY(!page.contains("label_comp_original"));
    }

    void incomePageComparison()
    {
        Vezave* fall = couple();
        // The calculation has to be remembered before the values change. Otherwise both sides of
        // the comparison would show the same figures.
        QVERIFY(rs_createGemerkteVezaveberechnung(ProjektIndex::activeIndex()));
        fall->setValueAt("So_[M]\\Sa0017_\\sa17_Kosten", euro(3000));
        fall->setValueAt("Ea_[M]\\Ea0001_\\ea1_Kirchensteuer", euro(400));
        const QString page = QOR::TachoVezaveData::instance().toXML();
        golden(page, "vezave_comparison.xml");
        QVERIFY(page.contains("label_comp_original"));
        QVERIFY(page.contains("ohne Kirchensteuer"));
        QVERIFY(page.contains("Zusammen"));
        // Every page parses and lays out.
        QorServices::QorOverviewPage view;
        QVERIFY(view.setPageXml(page));
        QVERIFY(view.label("label_erg_diff"));
    }

    // The result the gauge shows follows the assessment the couple chose. Wages 40,000 and 30,000,
    // each with the 1,000 lump sum (§ 9a S. 1 Nr. 1 a) and the 36 of § 10c; nothing but wage tax
    // withheld (6,000 and 3,500).
    // Separate (§ 26a): zvE 38,964 -> 8,208 (§ 32a (1) 2019), SolZ 451.44; zvE 28,964 -> 4,959,
    // SolZ 272.74 (§ 4 SolzG): -2,659.44 - 1,731.74 = -4,391.18.
    // Joint (§ 26b): zvE 67,928, splitting 2 x 6,529 = 13,058 (§ 32a (5)), SolZ 718.19: -4,276.19.
    void resultFollowsTheAssessment_data()
    {
        QTest::addColumn<int>("art");
        QTest::addColumn<int>("shown");
        QTest::addColumn<double>("total");
        // The total is tax withheld minus tax due, so a negative figure is a payment: jointly
        // 9,500 - 13,058 - 718.19 = -4,276.19. The code passed to couple() and the one returned
        // need not be equal: 8 comes back as 4.
        QTest::newRow("separate") << 8 << 4 << -4391.18;
        QTest::newRow("joint") << 2 << 2 << -4276.19;
    }
    void resultFollowsTheAssessment()
    {
        QFETCH(int, art);
        Vezave* fall = couple(art);
        // Donations and these costs are set to zero so that only the wages and lump sums of the
        // worked example enter the result.
        fall->setValueAt("So_[M]\\So0001_\\so1_Spenden", euro(0));
        fall->setValueAt("So_[M]\\Sa0017_\\sa17_Kosten", euro(0));
        TVezave* st = ProjektIndex::activeIndex().getVezaveberechnungPtr()->VezaveBerechnungAusFall(true);
        QVERIFY(st);
        QTEST(QOR::TachoVezaveData::veranlagungsart(st), "shown");
        double shownTotal = 0, ohne = 0;
        QOR::TachoVezaveData::resultFigures(st, shownTotal, ohne);
        QFETCH(double, total);
        // Both sides are rounded to whole cents, as doubles from a calculation need not match a
        // literal exactly: -4,391.18 becomes -439118.
        QCOMPARE(qRound64(shownTotal * 100), qRound64(total * 100));
    }

    void incomePageShowsEveryLineUnderTheTestSwitch()
    {
        couple();
        // The normal count is taken first, before the flag is set, and the two counts are compared
        // only with each other, so the test does not depend on how many lines the definition has.
        const int normal = QOR::TachoVezaveData::instance().toXML().count("label_sumline");
        QOR::global::rs_setTestFlags(0x800);
        const int all = QOR::TachoVezaveData::instance().toXML().count("label_sumline");
        QVERIFY(all > normal);
    }

    void vatAndTradeTaxPages()
    {
        couple();
        Vezave* fall = GetVezavePtrGlobal(ProjektIndex::activeIndex());
        // With no VAT data entered yet, the page must still be built and show its error label.
        QVERIFY(QOR::TachoUstData::instance().toXML().contains("label_fehler"));
        // 19 % of 10,000 = 1,900.00 (§ 12 Abs. 1 UStG) against 2,200.00 input tax: 300.00 back.
        fall->setValueAt("Ust_[M]\\Ust0001_\\ust_Unternehmen", DatenTyp(kEvil));
        fall->setValueAt("Ust_[M]\\Ust0001_\\ust_Kz177", euro(10000));
        fall->setValueAt("Ust_[M]\\Ust0001_\\ust_Kz320", euro(2200));
        // Called after the inputs are set and before the page is requested; the trade tax part
        // below keeps the same order.
        fall->GetDB("Ust_[M]\\Ust0001_")->UpdateAll();
        const QString ust = QOR::TachoUstData::instance().toXML();
        golden(ust, "ust.xml");
        QVERIFY(ust.contains("1.900,00"));
        QVERIFY(ust.contains("Erstattung"));
        QVERIFY(ust.contains("300,00"));
        QorServices::QorOverviewPage view;
        QVERIFY(view.setPageXml(ust));
        // One label is enough. It must hold the company name with its angle brackets and dollar
        // sign encoded, so that they appear as characters and do not act as markup or as a $GET
        // call.
        bool literal = false;
        for (QWidget* w : view.elements())
            if (auto* l = qobject_cast<QLabel*>(w))
                literal = literal || l->text().contains("&lt;b&gt;fett&lt;/b&gt; &#36;GET(x)");
        QVERIFY(literal);

        // 80,000 - 24,500 = 55,500 x 3.5 % = 1,942.50 x 400 % = 7,770.00 (§§ 11, 16 GewStG); 6,000 prepaid.
        fall->setValueAt("Gst_[M]\\Gst0001_\\gst_Gewinn", euro(80000));
        fall->setValueAt("Gst_[M]\\Gst0001_\\gst_Hebesatz", DatenTyp(400.0));
        fall->setValueAt("Gst_[M]\\Gst0001_\\gst_Vorauszahlungen", euro(6000));
        fall->GetDB("Gst_[M]\\Gst0001_")->UpdateAll();
        const QString gst = QOR::TachoGstData::instance().toXML();
        golden(gst, "gst.xml");
        QVERIFY(gst.contains("Nachzahlung"));
        QVERIFY(gst.contains("7.770,00"));
        // The remaining payment: 7,770.00 - 6,000.00 = 1,770.00.
        QVERIFY(gst.contains("1.770,00"));
        QVERIFY(gst.contains("400 %"));
    }

    void profitPage()
    {
        using K = QOR::KategorieMitKonten;
        // Inside the lambda the parameter euro hides the fixture function of the same name, so the
        // amount is converted with fromDouble().
        auto konto = [](unsigned n, const QString& name, double euro) {
            K::Konto k;
            k.nummer = n;
            k.bezeichnung = name;
            k.betrag = EuroType::fromDouble(euro);
            return k;
        };
        QVector<K> list(3);
        // Income is passed with a negative sign and expenses with a positive one.
        list[0].kategorie = 4100;
        list[0].bezeichnung = kEvil;
        list[0].konten = {konto(7, "Erlöse", -50000), konto(4400, kEvil, -1000)};
        list[1].kategorie = 5000;
        list[1].bezeichnung = "Wareneinkauf";
        list[1].konten = {konto(5200, "Waren", 20000)};
        list[2].kategorie = 5903;
        list[2].bezeichnung = "Geschenke";
        // An account with neither number nor name and with a null amount must not keep the page
        // from being built.
        K::Konto ohne;
        ohne.betrag = EuroType::null();
        list[2].konten = {konto(12345, "Geschenke", 100), ohne};
        const QString page = QOR::TachoEurData::instance().toXML(list);
        golden(page, "eur.xml");
        QVERIFY(page.contains("Gewinn"));
        // Account numbers are padded with zeros to four digits, so 7 becomes 0007, while a longer
        // one such as 12345 is printed in full.
        QVERIFY(page.contains("0007 Erlöse"));
        QVERIFY(page.contains("12345 Geschenke"));
        // The text is passed in twice, as a category name and as an account name, and neither may
        // reach the page with a bare dollar sign.
        QVERIFY(!page.contains("$GET"));
        QorServices::QorOverviewPage view;
        QVERIFY(view.setPageXml(page));
    }

    void categoryRanges()
    {
        using R = QVector<QPair<unsigned, unsigned>>;
        // "&" separates the parts, and a single number becomes a range that starts and ends with
        // itself.
        QCOMPARE(QOR::TachoEurData::kategorieBereiche("4100..4199&4300"), (R{{4100, 4199}, {4300, 4300}}));
        QCOMPARE(QOR::TachoEurData::kategorieBereiche(""), (R{{0, 0}}));
        // A part with two ".." is dropped and reported, but the parts after it are still read.
        QCOMPARE(QOR::TachoEurData::kategorieBereiche("1..2..3&5"), (R{{5, 5}}));
        QVERIFY(testkit::asserts().contains("TachoEurData::toXML: Fehler in der Kategorien-Angabe"));
    }

    void cdataCannotBeEnded()
    {
        // The text is split inside "]]>": the first section ends after "]]" and the second begins
        // with ">". A parser joins them to a]]>b again, and neither section is closed early.
        QCOMPARE(QOR::TachoData::cdata("a]]>b"), QStringLiteral("<![CDATA[a]]]]><![CDATA[>b]]>"));
    }
};

// The overview page and its labels are widgets, so this test needs a full QApplication.
QTEST_MAIN(TestTachoData)
#include "tst_tachodata.moc"
