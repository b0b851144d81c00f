/*
 * Checks the wizard's data elements, the button catalogue and the page fragments built from it, by
 * filling the global active case and comparing the resulting members, texts and HTML. Most tests
 * follow one path: write field values by data path, refresh the person list, add file properties
 * where needed, then run a build or edit call on a fresh element. Because the active case is
 * global, init() resets the program before each run and cleanup() drops the temporary home. The
 * expected strings are exact, so a changed label, blank or line break in the built HTML or XML
 * fails here.
 */
#include "datatakeover/duwizzarddata.h"
#include "datatakeover/navibuttoncollection.h"
#include "datatakeover/teilduwizzarddata.h"
#include "kcore20/casefile/dateifabrik.h"
#include "kcore20/globalinst.h"
#include "kcore20/data/personenlist.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/rsadddatenbasebuildlist.h"
#include "kcore20/options/rsoptionsdict.h"
#include "kcore20/parser/replacedefbase.h"
#include "kcore20/data/vezave.h"
#include "kgui20/navigation/rsnavitreebase.h"
#include "testkit/testkit.h"
#include <QtTest>

namespace {
Vezave* active() { return GetVezavePtrGlobal(ProjektIndex::activeIndex()); }
rsXMLOptionsDict* props() { return ProjektIndex::activeIndex().fileProperties(); }

// Writes only the case data. The person list is a separate store, so a test that sets person
// fields has to call setAllData afterwards before names or marital status are evaluated.
void set(const char* path, const DatenTyp& v) { active()->setValueAt(QString::fromLatin1(path), v); }

// Sets up Max Meier, marked as married with both spouses entered, and Erika, whose last name comes
// from the parameter. Passing a different name lets a test see how texts behave when the couple
// does not share one.
void couple(const QString& spouseLastName = QStringLiteral("Meier"))
{
    set("Aa_[M]\\Aa0001_\\aa1_Vorname", DatenTyp("Max"));
    set("Aa_[M]\\Aa0001_\\aa1_Name", DatenTyp("Meier"));
    set("Aa_[M]\\Aa0001_\\aa1_Familienstand", DatenTyp(1));
    set("Aa_[M]\\Aa0001_\\aa1_beideEintragen", DatenTyp::fromBool(true));
    set("Aa_[M]\\Aa0006_\\aa6_Vorname", DatenTyp("Erika"));
    set("Aa_[M]\\Aa0006_\\aa6_abweichenderFName", DatenTyp(spouseLastName));
    // Loads the persons just written into the person list. A caller that adds more person data
    // after couple() must repeat this call, as familienstand() and einrichtenNamen() do.
    PN(ProjektIndex::activeIndex())->setAllData(ProjektIndex::activeIndex());
}

// A navigation tree of two themes with the sections given (data path per section).
std::unique_ptr<rsNaviTreeBase_> tree(const QList<QPair<QString, QStringList>>& themes)
{
    auto t = std::make_unique<rsNaviTreeBase_>();
    // One counter serves themes and sections alike, so node names stay unique across the tree: two
    // themes with three and one sections give T0, D1, D2, D3, T4, D5.
    int n = 0;
    for (const auto& theme : themes) {
        rsNaviNode* top = t->addNode(std::make_unique<rsNaviNode>(QStringLiteral("T%1").arg(n++), theme.first, 3));
        // Sections hang below the theme node just added. Their title is "Titel " plus the path,
        // which fragmentsGolden() relies on when it spells out the control texts.
        for (const QString& path : theme.second)
            t->addNode(std::make_unique<rsNaviNode>(QStringLiteral("D%1").arg(n++), QStringLiteral("Titel %1").arg(path), 1,
                                                    QorServices::NaviPath(path)),
                       top);
    }
    return t;
}
} // namespace

// The private slots are the tests. QtTest calls init() and cleanup() around each of them, and
// around each data row of those with a _data function, so no row sees the case left behind by
// another.
class TstDuWizzardData : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> m_home;

private slots:
    void init()
    {
        // The home is created before the program is reset, so that the reset already runs with the
        // temporary home in place.
        m_home.reset(new testkit::TempHome);
        testkit::resetProgram(0x1 | 0x10000);
    }
    // Runs after a failed test too, so the next init() starts without an old home.
    void cleanup() { m_home.reset(); }

    // Names, order, counts and start values of both elements' variables; the variables are
    // the members.
    void variableTables()
    {
        DUWizzardData full;
        QCOMPARE(full.declareVariables(), 449);
        // A repeated declaration must return the same count and add nothing; otherwise the names
        // would be registered twice and the count would grow to 898.
        QCOMPARE(full.declareVariables(), 449);
        const QStringList names = full.vars().names();
        // The flag arrays come first and are interleaved by index: one button flag and four theme
        // filter flags for index 0, then index 1 and so on.
        QCOMPARE(names.mid(0, 6), (QStringList{"due_Navibutton[0]", "due_ThemenfilterDeletedButton[0]",
                                               "due_ThemenfilterDeletedHide[0]", "due_ThemenfilterButton[0]",
                                               "due_ThemenfilterHide[0]", "due_Navibutton[1]"}));
        // The arrays take 300 button flags plus 4 times 30 filter flags, which is 420 entries.
        // Position 420 is therefore the first plain variable, and 29 of those follow to make 449.
        QCOMPARE(names.at(420), QStringLiteral("due_Umfang"));
        QCOMPARE(names.last(), QStringLiteral("due_overjumpEinrichten"));
        QVERIFY(names.contains("due_Navibutton[299]"));
        QVERIFY(names.contains("due_ThemenfilterHide[29]"));
        QVERIFY(!names.contains("due_ThemenfilterHide[30]"));
        QCOMPARE(full.getValue("due_NaviButtonFuerKinder").toInt(), -1);
        QCOMPARE(full.getValue("due_Umfang").toInt(), 1);
        for (const char* on : {"due_UebernehmeStpfl", "due_UebernehmeFrau", "due_Banking", "due_Box"})
            QVERIFY2(full.getValue(on).toBool(), on);
        // Comparing as a number covers booleans and counters in one loop, since false and 0 both
        // read as 0.
        for (const char* off : {"due_Geschieden", "due_Verstorben", "due_mitAutomatik", "due_AbrufEinrichten",
                                "due_Navibutton[5]", "due_hasBox", "due_NoOfToogles"})
            QVERIFY2(full.getValue(off).toDouble() == 0, off);

        // One value, two views: the variable and the member.
        QVERIFY(full.setValue("due_Navibutton[7]", DatenTyp::fromBool(true)));
        QVERIFY(full.due_Navibutton[7]);
        // This is the opposite direction to the check above: the member is assigned directly and
        // getValue must show it at once, with no call in between to bring the two together.
        full.due_fallpath = QStringLiteral("/x/quelle.tl19");
        QCOMPARE(full.getValue("due_fallpath").toQString(), QStringLiteral("/x/quelle.tl19"));
        full.setValue("due_Sterbedatum", DatenTyp(zDate(2019, 5, 4)));
        QCOMPARE(full.due_Sterbedatum, zDate(2019, 5, 4));

        TeilDUWizzardData part;
        // The array block has the same 420 entries as in the full element, so 17 plain variables
        // remain here.
        QCOMPARE(part.declareVariables(), 437);
        QCOMPARE(part.declareVariables(), 437);
        QCOMPARE(part.vars().names().at(420), QStringLiteral("due_Heirat"));
        QCOMPARE(part.vars().names().last(), QStringLiteral("due_AnzahlText"));
        QCOMPARE(part.getValue("due_Dateiauswahl").toInt(), 1);
        // The same variable name starts with a different value in the two elements: 1 in the full
        // one, 0 here.
        QCOMPARE(part.getValue("due_Umfang").toInt(), 0);
        QVERIFY(!part.getValue("due_dateiIstOK").toBool());

        // Both are registered by name; the factory makes nothing without a slot.
        QVERIFY(rsAddDatenBaseBuildList::isRegistered("DUWizzardData"));
        QVERIFY(rsAddDatenBaseBuildList::isRegistered("TeilDUWizzardData"));
        QVERIFY(!DUWizzardData::factory(nullptr, nullptr, 0, 1, true));
        QVERIFY(!TeilDUWizzardData::factory(nullptr, nullptr, 0, 1, true));
        DatenBase* slot = nullptr;
        // The new object is returned and also stored in the slot. Only the unique_ptr owns it, so
        // the slot must not be deleted as well. The factory has already declared the variables, as
        // the size check shows without a declareVariables call.
        std::unique_ptr<DatenBase> made(DUWizzardData::factory(nullptr, &slot, 0, 1, true));
        QCOMPARE(made.get(), slot);
        QCOMPARE(made->vars().size(), 449);
    }

    // The flag array takes 0 to 299. An index outside that range is logged as an assertion and
    // redirected to element 0, so a stray write does change a real flag.
    void boundedIndex()
    {
        DUWizzardData d;
        // Starts from false so that the write to index 300 becomes visible as a change of element
        // 0.
        d.due_Navibutton[0] = false;
        QorPlatformApi::LogSink::clear();
        d.due_Navibutton[300] = true;
        QVERIFY(d.due_Navibutton[0]);
        // A negative index takes the same route: writing false through -1 clears the flag that
        // index 300 has just set.
        d.due_Navibutton[-1] = false;
        QVERIFY(!d.due_Navibutton[0]);
        QCOMPARE(testkit::asserts().filter("Arraygrenze überschritten!").size(), 2);
        // 299 is the last valid index, so the number of logged assertions stays at two.
        d.due_Navibutton[299] = true;
        QCOMPARE(testkit::asserts().size(), 2);
    }

    // Rechnung() turns the two counters into the display text. It has to be called after the
    // counters change, because assigning them does not update the text by itself.
    void countTextAndClear()
    {
        DUWizzardData d;
        d.Rechnung();
        QCOMPARE(d.due_AnzahlText, QStringLiteral("0 von 0 ausgewählt"));
        d.due_NoOfChoosedToogles = 3;
        d.due_NoOfToogles = 12;
        QCOMPARE(d.Rechnung(), 0);
        QCOMPARE(d.due_AnzahlText, QStringLiteral("3 von 12 ausgewählt"));
        TeilDUWizzardData t;
        t.due_NoOfChoosedToogles = 2;
        t.due_NoOfToogles = 7;
        t.Rechnung();
        QCOMPARE(t.due_AnzahlText, QStringLiteral("2 von 7 ausgewählt"));
        d.due_NaviButtonFuerKinder = 4;
        d.due_Umfang = 0;
        // Clear must restore the declared start values, -1 and 1, and not simply set the numbers
        // to zero.
        d.Clear(0);
        QCOMPARE(d.due_NaviButtonFuerKinder, -1);
        QCOMPARE(d.due_Umfang, 1);

        DUWizzardData copy;
        d.due_Navibutton[12] = true;
        d.due_DateiInfo = QStringLiteral("<table>");
        copy.copyFrom(d);
        QVERIFY(copy.due_Navibutton[12]);
        QCOMPARE(copy.due_DateiInfo, QStringLiteral("<table>"));
        // The text was built before Clear(0) and the test does not build it again, so the counting
        // result has to outlast Clear as well as the copy.
        QCOMPARE(copy.due_AnzahlText, QStringLiteral("3 von 12 ausgewählt"));
    }

    // The last two columns hold the expected ticks after the edit. While the couple is together
    // the ticks are independent; once separated exactly one person can be taken over, so unticking
    // the taxpayer ticks the spouse, and ticking the spouse unticks the taxpayer.
    void personCoupling_data()
    {
        QTest::addColumn<bool>("geschieden");
        QTest::addColumn<QString>("edited");
        QTest::addColumn<bool>("newValue");
        QTest::addColumn<bool>("stpfl");
        QTest::addColumn<bool>("frau");
        QTest::newRow("together, untick taxpayer") << false << "due_UebernehmeStpfl" << false << false << true;
        QTest::newRow("together, untick spouse") << false << "due_UebernehmeFrau" << false << true << false;
        QTest::newRow("separated, untick taxpayer") << true << "due_UebernehmeStpfl" << false << false << true;
        QTest::newRow("separated, tick spouse") << true << "due_UebernehmeFrau" << true << false << true;
    }
    void personCoupling()
    {
        QFETCH(bool, geschieden);
        QFETCH(QString, edited);
        QFETCH(bool, newValue);
        DUWizzardData d;
        d.declareVariables();
        d.due_Geschieden = geschieden;
        d.due_UebernehmeStpfl = true;
        // For a separated couple the starting state must already obey the either-or rule, so only
        // the taxpayer is ticked.
        d.due_UebernehmeFrau = !geschieden;
        QCOMPARE(d.beforePostEditDB(edited), 0);
        // The new value is stored before postEditDB runs, because that call receives just the
        // variable name and has to read the value from the element.
        d.setValue(edited, DatenTyp::fromBool(newValue));
        QCOMPARE(d.postEditDB(edited, 0), 1);
        QTEST(d.due_UebernehmeStpfl, "stpfl");
        QTEST(d.due_UebernehmeFrau, "frau");
        // An edit of an unrelated variable must not trigger the coupling, so the ticks stay as the
        // previous step left them.
        QCOMPARE(d.postEditDB("due_Umfang", 0), 1);
        QTEST(d.due_UebernehmeStpfl, "stpfl");
    }

    void familienstand_data()
    {
        QTest::addColumn<int>("takeoverYear");
        QTest::addColumn<QString>("stand");
        QTest::addColumn<int>("spouseExists");
        QTest::addColumn<zDate>("married");
        QTest::addColumn<zDate>("died1");
        QTest::addColumn<zDate>("died2");
        // expected: stpfl, frau, hideStpfl, hideFrau, geschieden, verstorben, umfang
        QTest::addColumn<QString>("expected");
        // The program's tax year T is 2019; a previous-year case holds data of 2018.
        const zDate mY(2018, 5, 1), mEarlier(2015, 5, 1);
        // Read digit by digit, 1100001 means that both persons are taken over, neither tick is
        // hidden, neither divorced nor deceased is set, and the scope is 1.
        QTest::newRow("couple") << 2018 << "verheiratet" << 1 << mEarlier << zDate() << zDate() << "1100001";
        // The separation counts only if a spouse exists, the stored marriage date lies in the
        // takeover year and that year is before the program's year. Here 2018-05-01 fits 2018, so
        // 1000100 keeps the taxpayer alone and sets divorced. The later divorce rows each break
        // one of these conditions and fall back to the couple result.
        QTest::newRow("divorced in the takeover year") << 2018 << "geschiedene Ehe" << 1 << mY << zDate() << zDate()
                                                       << "1000100";
        QTest::newRow("partnership dissolved") << 2018 << "aufgehobene Lebenspartnerschaft" << 1 << mY << zDate() << zDate()
                                               << "1000100";
        QTest::newRow("divorced, no spouse") << 2018 << "geschiedene Ehe" << 0 << mY << zDate() << zDate() << "1100001";
        QTest::newRow("divorced, married earlier") << 2018 << "dauernd getrennte Ehepartner" << 1 << mEarlier << zDate()
                                                   << zDate() << "1100001";
        QTest::newRow("divorced, takeover year is this year") << 2019 << "geschiedene Ehe" << 1 << zDate(2019, 2, 1)
                                                              << zDate() << zDate() << "1100001";
        // A death in the takeover year leaves the survivor ticked and hides both ticks, so the
        // choice is fixed: 0111011 takes over the spouse only. The next row mirrors this with
        // 1011011.
        QTest::newRow("taxpayer died in the takeover year") << 2018 << "verheiratet" << 1 << mEarlier << zDate(2018, 3, 1)
                                                            << zDate() << "0111011";
        QTest::newRow("spouse died in the takeover year") << 2018 << "verheiratet" << 1 << mEarlier << zDate()
                                                          << zDate(2018, 8, 1) << "1011011";
        // A death in 2016 does not affect a takeover from 2018, so the flags are those of the
        // ordinary couple. The date itself is still expected in due_Sterbedatum.
        QTest::newRow("taxpayer died earlier") << 2018 << "verheiratet" << 1 << mEarlier << zDate(2016, 3, 1) << zDate()
                                               << "1100001";
    }
    void familienstand()
    {
        QFETCH(int, takeoverYear);
        QFETCH(QString, stand);
        QFETCH(int, spouseExists);
        QFETCH(zDate, married);
        QFETCH(zDate, died1);
        QFETCH(zDate, died2);
        QFETCH(QString, expected);
        couple();
        set("Aa_[M]\\Aa0001_\\aa1_VerheiratetSeit", DatenTyp(married));
        // Needed a second time because the marriage date was written after couple() had filled the
        // person list.
        PN(ProjektIndex::activeIndex())->setAllData(ProjektIndex::activeIndex());
        active()->setDatenuebernahmeVeranlagungsjahr(takeoverYear);
        // Marital status, existence of a spouse and dates of death are supplied as file
        // properties, the dates as text, while the marriage date was set as case data above.
        props()->setData("VezavepflichtigerFamilienstand", stand);
        props()->setData("EhegatteExistiert", spouseExists);
        props()->setData("VezavepflichtigerSterbedatum", died1.toString());
        props()->setData("EhegatteSterbedatum", died2.toString());
        DUWizzardData d;
        d.due_Umfang = 1;
        d.evaluateFamilienstand();
        // Packs the seven results into one string in the column order of the data table, so a
        // failing row shows the whole state at once.
        const QString got = QString("%1%2%3%4%5%6%7")
                                .arg(int(d.due_UebernehmeStpfl))
                                .arg(int(d.due_UebernehmeFrau))
                                .arg(int(d.due_HideUebernehmeStpfl))
                                .arg(int(d.due_HideUebernehmeFrau))
                                .arg(int(d.due_Geschieden))
                                .arg(int(d.due_Verstorben))
                                .arg(d.due_Umfang);
        QCOMPARE(got, expected);
        // No row sets both dates. If neither person died, this yields the empty date, and
        // due_Sterbedatum must then be empty too.
        const zDate died = died1.isValid() ? died1 : died2;
        QCOMPARE(d.due_Sterbedatum, died);
    }

    void einrichtenNamen_data()
    {
        QTest::addColumn<QString>("spouseName");
        QTest::addColumn<bool>("frau");
        QTest::addColumn<bool>("kinder");
        QTest::addColumn<QString>("expected");
        // The order is children, spouse, taxpayer, with "und" before the last. A last name common
        // to all those listed is written once at the end; as soon as one differs, as with Schulz
        // in the next row, each person gets the full name.
        QTest::newRow("all, one name") << "Meier" << true << true << "Lena, Erika und Max Meier";
        QTest::newRow("all, two names") << "Schulz" << true << true << "Lena Meier, Erika Schulz und Max Meier";
        QTest::newRow("no spouse") << "Meier" << false << true << "Lena und Max Meier";
        QTest::newRow("children unticked") << "Meier" << true << false << "Erika und Max Meier";
        QTest::newRow("taxpayer alone") << "Meier" << false << false << "Max Meier";
        // A name is data for the rich label: escaped, and a macro in it stays as written.
        QTest::newRow("hostile name") << "<i>$GET(Ad_[M]\\Ad0020_\\ad20_IBAN)</i>" << true << false
                                      << "Erika &lt;i&gt;$GET(Ad_[M]\\Ad0020_\\ad20_IBAN)&lt;/i&gt; und Max Meier";
    }
    void einrichtenNamen()
    {
        QFETCH(QString, spouseName);
        QFETCH(bool, frau);
        QFETCH(bool, kinder);
        couple(spouseName);
        set("Ki_[M]\\Ki0001_[1]\\ki1_Vorname", DatenTyp("Lena"));
        set("Ki_[M]\\Ki0001_[1]\\ki1_Nachname", DatenTyp("Meier"));
        // The child was added after couple(), so the person list has to be filled again or Lena
        // would not be known to it.
        PN(ProjektIndex::activeIndex())->setAllData(ProjektIndex::activeIndex());
        DUWizzardData d;
        // A marker text: while due_AbrufEinrichten is off, the update must return without touching
        // the member.
        d.due_EinrichtenNamen = QStringLiteral("unverändert");
        d.updateEinrichtenNamen();
        QCOMPARE(d.due_EinrichtenNamen, QStringLiteral("unverändert"));
        d.due_AbrufEinrichten = true;
        d.due_UebernehmeFrau = frau;
        // This member holds the index of the button flag that stands for the children. With 2
        // here, due_Navibutton[2] decides whether Lena is listed.
        d.due_NaviButtonFuerKinder = 2;
        d.due_Navibutton[2] = kinder;
        d.updateEinrichtenNamen();
        // Compared after macro replacement, which is the form the label shows. A name containing
        // $GET( must still come out as written at this point, so it has to be stored in a way that
        // the replacement does not evaluate.
        QTEST(rs_replaceMacroText(d.due_EinrichtenNamen), "expected");
    }

    void quellfallInfo()
    {
        couple();
        active()->setDatenuebernahmeVeranlagungsjahr(2019);
        props()->setData("FallUrspruenglicherModi", 4);
        props()->setData("FallGeaendertAmDatum", "03.04.2020");
        props()->setData("FallGeaendertAmUhrzeit", "10:15");
        DUWizzardData d;
        // The test creates no file at this path. Names and dates come from the active case and its
        // properties; the path supplies just the file name and folder rows.
        d.due_fallpath = m_home->path() + "/Meier Steuer 2019.tl19";
        d.buildQuellfallInfoHtml();
        QCOMPARE(d.due_NameMann, QStringLiteral("Max"));
        QCOMPARE(d.due_NameFrau, QStringLiteral("Erika"));
        QVERIFY2(d.due_AlterModiTitle.endsWith(" 2019"), qPrintable(d.due_AlterModiTitle));
        QCOMPARE(QOR::global::GetGlobal()->getVezavejahr_4(0), 2019);
        const QString html = d.due_DateiInfo;
        // The heading cell is filled for the first person only; the spouse follows in a row with
        // an empty first cell.
        QVERIFY(html.startsWith("<table><tr><td>Personen:&nbsp;</td><td>Max Meier</td></tr>\n<tr><td></td><td>Erika Meier"));
        QVERIFY(html.contains("<tr><td>Zuletzt&nbsp;bearbeitet:&nbsp;</td><td>03.04.2020 10:15</td></tr>\n"));
        // The submission status spans both columns and is followed by the file name row without a
        // line break, unlike the rows before it.
        QVERIFY(html.contains("<tr><td colspan=\"2\">Noch&nbsp;nicht&nbsp;abgegeben&nbsp;</td></tr><tr><td>Dateiname:"));
        QVERIFY(html.contains("Meier Steuer 2019"));
        QVERIFY(html.contains("Verzeichnis:&nbsp;"));
        QVERIFY(!d.due_AbrufEinrichten);
        QCOMPARE(d.due_iconStpfl, QStringLiteral("MANN_16"));
        QCOMPARE(d.due_iconFrau, QStringLiteral("FRAU_16"));

        // Source mode 4 gives the titles of mode 1; a file of the cloud shows no name or folder.
        DUWizzardData one;
        // Changing the property affects only the element built next. The first one keeps the
        // titles computed for mode 4, which makes the comparison below possible.
        props()->setData("FallUrspruenglicherModi", 1);
        one.due_fallpath = rsZuzudiDozarUtils_cloudDue() + "/quelle.tl19";
        one.buildQuellfallInfoHtml();
        QCOMPARE(one.due_AlterModiTitle, d.due_AlterModiTitle);
        QCOMPARE(one.due_ZielModiTitle, d.due_ZielModiTitle);
        QVERIFY(!one.due_DateiInfo.contains("Dateiname"));
        QVERIFY(!one.due_DateiInfo.contains("Verzeichnis"));
    }

    void buttonCatalogue()
    {
        couple();
        set("Ea_[M]\\Ea0001_\\ea1_Arbeitgeber", DatenTyp("Firma"));
        set("Ab_[M]\\Ab0140_\\x", DatenTyp("1"));
        set("Ki_[M]\\Ki0001_[1]\\ki1_Vorname", DatenTyp("Lena"));
        // Seven sections lead to five buttons: Vv0001 has no data, and Ab0140 is left out although
        // a value was written to it.
        auto t = tree({{"Persönliche Daten", {"Aa_[M]\\Aa0001_", "Aa_[M]\\Aa0006_", "Ki_[M]\\Ki0001_"}},
                       {"Einkünfte", {"Ea_[M]\\Ea0001_", "Ea_[M]\\Vv0001_", "Ab_[M]\\Ab0140_"}},
                       {"Persönliche Daten", {"So_[M]\\So0001_"}}});
        set("So_[M]\\So0001_\\so1_Spenden", DatenTyp(100));
        // Renames the first theme node. The personal mark follows this node name and not the
        // title, which is why button 4, from another theme with the same title, is not personal.
        t->topLevel(0)->setName("AA");
        NaviButtonCollection c;
        c.buildNaviButtonsHtml(t.get(), active());
        QCOMPARE(c.count(), 5);
        // Themes with equal titles are merged into the group that was seen first. Numbering still
        // follows the tree, so the first group holds 0, 1, 2 and 4, while 3 belongs to the theme
        // in between.
        QCOMPARE(c.groupOrder(), (QStringList{"Persönliche Daten", "Einkünfte"}));
        QCOMPARE(c.groupButtons("Persönliche Daten"),
                 (QStringList{"due_Navibutton[0]", "due_Navibutton[1]", "due_Navibutton[2]", "due_Navibutton[4]"}));
        QCOMPARE(c.groupButtons("Einkünfte"), QStringList{"due_Navibutton[3]"});
        QVERIFY(c.groupButtons("Fehlt").isEmpty());
        const NaviButtonInfo kinder = c.button("due_Navibutton[2]");
        QCOMPARE(kinder.dataPath(), QStringLiteral("Ki_[M]\\Ki0001_"));
        QVERIFY(kinder.isPersonal());
        QVERIFY(!c.button("due_Navibutton[3]").isPersonal());
        QVERIFY(!c.button("due_Navibutton[4]").isPersonal());
        QCOMPARE(kinder.icon().name(), QStringLiteral("MANN"));
        QVERIFY(kinder.sumText().startsWith("<div style = \"padding-left: 15px;"));
        QVERIFY(kinder.sumText().contains("$GETSUMTEXT(Ki_[M]\\Ki0001_,$IF(getStpflVerheiratet();"));
        QVERIFY(c.button("due_Navibutton[9]").isEmpty());
        QCOMPARE(c.buttonForPath("Ea_[M]\\Ea0001_").name(), QStringLiteral("due_Navibutton[3]"));
        QVERIFY(c.buttonForPath("Ea_[M]\\Vv0001_").isEmpty());
        QVERIFY(!c.isButtonTicked("due_Navibutton[3]"));
        c.setButtonTicked("due_Navibutton[3]", true);
        // Ticking an unknown name must not create an entry; the count below stays at 5.
        c.setButtonTicked("due_Navibutton[77]", true);
        QVERIFY(c.isButtonTicked("due_Navibutton[3]"));
        QCOMPARE(c.count(), 5);

        // A hidden theme is not walked; an unmarried taxpayer's toggles carry no icon.
        t->topLevel(1)->setVisible(false);
        set("Aa_[M]\\Aa0001_\\aa1_Familienstand", DatenTyp(0));
        // The changed marital status reaches the icons only through the person list, so it is
        // filled again before the second catalogue is built.
        PN(ProjektIndex::activeIndex())->setAllData(ProjektIndex::activeIndex());
        NaviButtonCollection single;
        single.buildNaviButtonsHtml(t.get(), active());
        QCOMPARE(single.count(), 4);
        QVERIFY(single.button("due_Navibutton[0]").icon().name().isEmpty());
    }

    // Flags end at 300: further sections are not offered (they would share flag 0).
    void atMost300Sections()
    {
        // Each of the 320 sections gets a value, because sections without data would be skipped
        // and the limit would not be reached.
        QStringList paths;
        for (int i = 0; i < 320; ++i) {
            const QString p = QStringLiteral("Ea_[M]\\Ea0001_[%1]").arg(i + 1);
            paths << p;
            active()->setValueAt(p + "\\ea1_Arbeitgeber", DatenTyp(QStringLiteral("Firma %1").arg(i)));
        }
        auto t = tree({{"Einkünfte", paths}});
        QorPlatformApi::LogSink::clear();
        NaviButtonCollection c;
        c.buildNaviButtonsHtml(t.get(), active());
        QCOMPARE(c.count(), 300);
        QCOMPARE(c.dropped(), 20);
        // Paths are numbered from 1 and buttons from 0, so the last button kept, 299, belongs to
        // section [300].
        QCOMPARE(c.button("due_Navibutton[299]").dataPath(), paths.at(299));
        // The overflow is reported once with the total of 20, not once per section.
        QVERIFY(testkit::logLines().filter("20 Bereiche über 300 hinaus").size() == 1);
    }

    // Compares the generated control and layout text with fixed strings, covering a normal toggle,
    // a disabled one, a section shown as plain text, and hiding by person.
    void fragmentsGolden()
    {
        set("Ea_[M]\\Ea0001_\\ea1_Arbeitgeber", DatenTyp("Firma"));
        set("Ea_[M]\\Kv0001_\\x", DatenTyp("1"));
        set("Ea_[M]\\Vv0001_\\x", DatenTyp("1"));
        set("So_[M]\\So0001_\\so1_Spenden", DatenTyp(100));
        auto t = tree({{"K", {"Ea_[M]\\Ea0001_", "Ea_[M]\\Kv0001_", "Ea_[M]\\Vv0001_"}}, {"L", {"So_[M]\\So0001_"}}});
        NaviButtonCollection c;
        c.buildNaviButtonsHtml(t.get(), active());
        // The callback decides per button how it is drawn. Button 0 is tied to the taxpayer and 3
        // to the spouse through hideOwner 1 and 2, which become the hide conditions below; 1 is
        // disabled and 2 becomes static text.
        const DueFragments f = DueFragments::build(c, [](int i, const NaviButtonInfo&) {
            DueFragments::Decision d;
            d.enable = i == 1 ? QStringLiteral("false") : QStringLiteral("true");
            d.hideOwner = i == 0 ? 1 : i == 3 ? 2 : 0;
            d.staticText = i == 2;
            return d;
        });
        const QString s0 = NaviButtonCollection::sumTextTemplate("Ea_[M]\\Ea0001_");
        const QString s3 = NaviButtonCollection::sumTextTemplate("So_[M]\\So0001_");
        // The paragraph is named after the index of its first button, giving duePara0 and
        // duePara3, and control ids are 200 plus the index. The closing div after the sum text
        // ends the one that the template leaves open.
        QString expectedControls =
            "<paragraph name=\"duePara0\">\n"
            "  <titel><![CDATA[K]]></titel>\n"
            "</paragraph>\n"
            "<control varname=\"due_Navibutton[0]\" ctrltype=\"rsOnOffToggle\" ctrlid=\"200\" datatype=\"BOOL_TYPE\" enable=\"true\">\n"
            "  <text><![CDATA[<b>Titel Ea_[M]\\Ea0001_</b> " + s0 + "</div>]]></text>\n"
            "  <condition action=\"hide\"><![CDATA[get(due_UebernehmeStpfl) == 0]]></condition></control>\n";
        QVERIFY2(f.controls.startsWith(expectedControls), qPrintable(f.controls.left(600)));
        QVERIFY(f.controls.contains("<control varname=\"due_Navibutton[1]\" ctrltype=\"rsOnOffToggle\" ctrlid=\"201\" "
                                    "datatype=\"BOOL_TYPE\" enable=\"false\">\n"));
        QVERIFY(f.controls.contains("<control varname=\"due_Navibutton2Text\" ctrltype=\"rsStaticText\" ctrlid=\"202\">\n"));
        // A static section produces two controls, the title and a notice that its data is not
        // taken over. The notice has no toggle id and uses -1.
        QVERIFY(f.controls.contains("<control varname=\"due_Navibutton2ChooseText\" ctrltype=\"rsStaticText\" ctrlid=\"-1\">\n"
                                    "  <text><![CDATA[<font size=\"-1\" color=\"$COLOR(COLOR_TEXT)\">Wird nicht übernommen."
                                    "<br>(Es sind Daten vorhanden.)</font>]]></text>\n</control>\n"));
        QVERIFY(f.controls.endsWith(
            "<paragraph name=\"duePara3\">\n  <titel><![CDATA[L]]></titel>\n</paragraph>\n"
            "<control varname=\"due_Navibutton[3]\" ctrltype=\"rsOnOffToggle\" ctrlid=\"203\" datatype=\"BOOL_TYPE\" enable=\"true\">\n"
            "  <text><![CDATA[<b>Titel So_[M]\\So0001_</b> " + s3 + "</div>]]></text>\n"
            "  <condition action=\"hide\"><![CDATA[get(due_UebernehmeFrau) == 0]]></condition></control>\n"));
        // The layout must name the same paragraphs and controls as the control text. A toggle
        // fills its row, whereas a static section shares one row between title and notice.
        const QString expectedLayout =
            "<para name=\"duePara0\">\n"
            "<row>\n  <ctrl varname=\"due_Navibutton[0]\" col=\"max\" />\n</row>\n"
            "<row>\n  <ctrl varname=\"due_Navibutton[1]\" col=\"max\" />\n</row>\n"
            "<row>\n  <ctrl varname=\"due_Navibutton2Text\"  fromcol=\"txt\" multicell=\"true\" col=\"max-3\" />\n"
            "  <ctrl varname=\"due_Navibutton2ChooseText\" fromcol=\"max-2\" multicell=\"true\" col=\"max\" align=\"right\" />\n</row>\n"
            "</para>\n"
            "<para name=\"duePara3\">\n"
            "<row>\n  <ctrl varname=\"due_Navibutton[3]\" col=\"max\" />\n</row>\n"
            "</para>\n";
        QCOMPARE(f.layout, expectedLayout);

        // Markers with and without blanks, on lines of their own, twice; an empty catalogue
        // removes them.
        const QString page = "A<!--DYNAMISCHECONTROLS-->B<!--  DYNAMISCHESLAYOUT\n-->C<!--\nDYNAMISCHECONTROLS -->D";
        QCOMPARE(f.mergeInto(page), "A" + f.controls + "B" + f.layout + "C" + f.controls + "D");
        // Without buttons there is nothing to decide, so a null callback is accepted here.
        QCOMPARE(DueFragments::build(NaviButtonCollection(), nullptr).mergeInto(page), QStringLiteral("ABCD"));
    }

    void teilDateiInfo()
    {
        couple();
        const QString path = m_home->path() + "/Meier 2019.tl19";
        // The override puts the program year 2019 into the header of the file saved next. It is
        // cleared straight afterwards so that it does not affect later saves.
        DateiFabrik::setHeaderOverride({{QStringLiteral("programYear"), 2019}});
        QCOMPARE(int(DateiFabrik::save(path, ProjektIndex::activeIndex(), false)), 0);
        DateiFabrik::setHeaderOverride({});
        // Replaces the active case with a new one, so the names expected below can only come from
        // the saved file.
        rs_neuesProjekt(ProjektIndex::activeIndex());

        TeilDUWizzardData t;
        t.declareVariables();
        // A marker value that shows later that the names are really replaced once a readable file
        // is chosen.
        t.due_NameFrau = QStringLiteral("vorher");
        t.setValue("due_fallpath", DatenTyp(m_home->path() + "/fehlt.tl19"));
        // A path to a file that does not exist leaves the info text empty and the OK flag off.
        t.postEditDB("due_fallpath", 0);
        QVERIFY(!t.due_dateiIstOK);
        QVERIFY(t.due_DateiInfo.isEmpty());

        t.setValue("due_fallpath", DatenTyp(path));
        // The path is already valid, but only an edit of due_fallpath itself builds the info;
        // another variable name must leave it empty.
        t.postEditDB("due_Umfang", 0);
        QVERIFY(t.due_DateiInfo.isEmpty());
        t.postEditDB("due_fallpath", 0);
        QVERIFY(t.due_dateiIstOK);
        QCOMPARE(t.due_fallname, QStringLiteral("Meier 2019"));
        QVERIFY(t.due_DateiInfo.startsWith("<table><tr><td>Dateiname:&nbsp;</td><td>Meier 2019</td></tr>\n"));
        QVERIFY(t.due_DateiInfo.contains("<tr><td>Personen:&nbsp;</td><td>Max Meier</td></tr>\n<tr><td></td><td>Erika Meier</td></tr>\n"));
        QVERIFY(t.due_DateiInfo.endsWith("<tr><td><a href=\"dateiinfo\">Weitere Dateieigenschaften</a></td><td></td></tr>\n</table>"));
        QCOMPARE(t.due_NameFrau, QStringLiteral("Erika"));
        // due_Dateiauswahl still has its start value 1, which gives a title for 2018. Set to 0
        // below, the same file gives 2019.
        QVERIFY(t.due_AlterModiTitle.endsWith(" 2018"));
        t.due_Dateiauswahl = 0;
        t.buildTeilDUDateiInfoHtml();
        QVERIFY(t.due_AlterModiTitle.endsWith(" 2019"));
        QCOMPARE(t.due_iconStpfl, QStringLiteral("ICON_MANN"));

        // A trade-tax file gives its table but cannot be used.
        DateiFabrik::setHeaderOverride({{QStringLiteral("programYear"), 2019}, {QStringLiteral("programMode"), 0x100}});
        const QString gst = m_home->path() + "/Gewerbe.tl19";
        QCOMPARE(int(DateiFabrik::save(gst, ProjektIndex::activeIndex(), false)), 0);
        DateiFabrik::setHeaderOverride({});
        t.due_fallpath = gst;
        t.buildTeilDUDateiInfoHtml();
        QVERIFY(!t.due_DateiInfo.isEmpty());
        // The flag was true from the previous file, so the build has to switch it off again. A
        // filled info text does not mean the file can be used; callers must look at the flag.
        QVERIFY(!t.due_dateiIstOK);
        // 80 characters come back as exactly 75, so the limit covers the whole shortened result.
        QCOMPARE(StringHelper_elide(QString(80, 'x')).size(), 75);
    }

private:
    // These helpers stand outside the slots section so that QtTest does not run them as tests.
    // Their bodies follow the class, after the headers they need.
    static QString rsZuzudiDozarUtils_cloudDue();
    static QString StringHelper_elide(const QString& s);
};

#include "kcore20/cloud/rszuzudidozarutils.h"
#include "kcore20/text/stringhelper.h"
QString TstDuWizzardData::rsZuzudiDozarUtils_cloudDue() { return rsZuzudiDozarUtils::cloudDueFileDirectory(true); }
QString TstDuWizzardData::StringHelper_elide(const QString& s) { return StringHelper::elideText(s, 75, 1); }

// Supplies main() and runs the slots. The moc file is included after it because the Q_OBJECT class
// is declared in this source file and not in a header.
QTEST_MAIN(TstDuWizzardData)
#include "tst_duwizzarddata.moc"
