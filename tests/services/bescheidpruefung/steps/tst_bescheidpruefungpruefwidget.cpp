/*
 * Builds the check page from a small XML definition and a prepared tax notice, then compares its
 * records, accordions, log messages, jumps, objection marks and print text with fixed
 * expectations. The definition and the text tables are written once into a temporary resource
 * directory. Tests that need a page call data(), which computes, loads and processes a notice and
 * then overwrites single items, and hand the result to the page. Read marks and objection states
 * live in that notice data, which is why two pages on the same data can be kept in step. Options,
 * test flags and opened paths are global and are reset before each test.
 */
#include "services/bescheidpruefung/core/bescheidfixture.h"
#include "QorSdkGui/overviewbutton.h"
#include "inc/repdef/repdefsp.h"
#include "qorplatformapi512/applicationdirectories.h"
#include "kgui20/documents/documentcreationdialog.h"
#include "kgui20/dataview/formviewer.h"
#include "kcore20/text/zprintstring.h"
#include <QTextBrowser>
#include "kgui20/mainwindow/rslinkaction.h"
#include "kgui20/mainwindow/rsmainwidgetfactory.h"
#include "kgui20/navigation/rsnavitreebase.h"
#include "qorplatformapi512/testflags.h"
#include "services/bescheidpruefung/steps/bescheidpruefungpruefaccordion.h"
#include "services/bescheidpruefung/steps/bescheidpruefungpruefwidget.h"
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

using namespace bescheidfixture;
using Data = QOR::BescheidpruefungWizardData;
using Page = QOR::BescheidpruefungPruefwidget;
using Accordion = QOR::BescheidpruefungPruefAccordion;
using Line = QOR::BescheidpruefungLine;

namespace {
// Mixes valid entries with ones the page has to drop or log. Valid cases are a title with stray
// spaces, which must come out as "Festgesetzte Steuer", the two title attributes, and a line with
// two names split by "|". The head entry with style "Title" instead of "title" is skipped, and
// bds_Fehlt has no item in the notice. The last entries use a group that is not found, an unknown
// first name and a condition that is a string. Changing a line here shifts the record indexes and
// row counts expected further down.
const char* kDefinition = R"(<vezavebescheidpruefung>
  <conditiongroups><conditiongroup name="wurzel"><condition>1</condition></conditiongroup></conditiongroups>
  <maintitlegroup>
    <line style="maintitle"><text>Bescheid</text><finanzamt>Finanzamt</finanzamt><programm>Programm</programm><differenz>Differenz</differenz></line>
    <line style="title" var="bds_ESt"><text> Festgesetzte   Steuer </text></line>
    <line style="title" var="bds_zvE" withoutProgram="TRUE"><text>Einkommen</text></line>
    <line style="title" var="bds_Sonderausgaben" withoutIcon="true"><text>Ohne Zeichen</text></line>
    <line style="title" var="bds_Fehlt"><text>Fehlt</text></line>
    <line style="Title" var="bds_ESt"><text>ignoriert</text></line>
  </maintitlegroup>
  <titlegroup var="bds_zvE"><text>Ermittlung</text><sumtext>Summe</sumtext>
    <lines>
      <conditiongroup name="ja"><condition>Mann0_Frau1 == 0</condition></conditiongroup>
      <line var="bds_Einkuenfte_NSA" group="ja"><text>Arbeit</text></line>
      <line var="bds_Sonderausgaben"><text>Sonderausgaben</text></line>
    </lines>
  </titlegroup>
  <titlegroup var="bds_zvE"><text>Nur Zeilen</text><sumtext>Summe 2</sumtext>
    <lines><line var="bds_Sonderausgaben"><text>Sonder 2</text></line></lines>
  </titlegroup>
  <line var="bds_ESt" style="title"><text>Steuer</text></line>
  <line var="bds_SolZ|bds_Veranlagungsart_INT"><text>Veranlagung</text></line>
  <line var="bds_Vezavenummer_TXT"><text>Nummer %2 &amp; %7</text></line>
  <line var="bds_ESt" group="wurzel"><text>Wurzelgruppe</text></line>
  <line var="bds_Unbekannt|bds_ESt"><text>Unbekannt</text></line>
  <line var="bds_ESt"><condition>"ja"</condition><text>Falsch</text></line>
</vezavebescheidpruefung>)";

// The first table gives the reason texts with their keywords, the second the input masks a line
// can jump to. bds_ESt has its own reason and one target, bds_Einkuenfte_NSA has two targets but
// no reason and so falls back to a default, and bds_Veranlagungsart_INT appears in neither table.
const char* kTexte = R"(<?xml version="1.0" encoding="UTF-8"?><resources>
<table name="Bescheidpruefungstexte">
<row><field name="var">Default_ZuGunsten</field><field name="condition"></field><field name="text">Standard dafür</field><field name="schlagwort"></field><field name="mbid"></field></row>
<row><field name="var">Default_ZuUnGunsten</field><field name="condition"></field><field name="text">Standard dagegen</field><field name="schlagwort"></field><field name="mbid"></field></row>
<row><field name="var">bds_ESt</field><field name="condition"></field><field name="text">Die Steuer &lt;a href="help:tech/est.html"&gt;weicht ab&lt;/a&gt;.</field><field name="schlagwort">Steuer</field><field name="mbid"></field></row>
</table>
<table name="DialogEinsprung_Vezavebescheid">
<row><field name="vezavevariable">bds_ESt</field><field name="condition"></field><field name="pfad">Ea_[M]\Ea0001_\ea1_Lohn</field><field name="titel">Arbeitslohn</field></row>
<row><field name="vezavevariable">bds_Einkuenfte_NSA</field><field name="condition"></field><field name="pfad">Ea_[M]\Ea0001_</field><field name="titel">Arbeitslohn</field></row>
<row><field name="vezavevariable">bds_Einkuenfte_NSA</field><field name="condition"></field><field name="pfad">So_[M]\So0001_</field><field name="titel">Sonderausgaben</field></row>
</table></resources>)";

// Flattens each record to "type:label", for example "CheckLine:Steuer", so that a whole page can
// be compared as one string list and a failure shows the differing entry.
QStringList kinds(const QVector<Line>& lines)
{
    QStringList out;
    for (const Line& l : lines)
        out << Line::typName(l.getTyp()) + ":" + l.getLabel();
    return out;
}

// Fills one item of the notice. orgwert gets the same value as programm, so no item counts as
// corrected until a test changes programm alone. Each item starts unread with status 1. The item
// must already exist in the notice; if it does not, QVERIFY2 records the failure but returns only
// from this helper, and the caller runs on.
void setItem(Bds003_* e, const char* name, bool present, const DatenTyp& fa, const DatenTyp& prog, int klasse, const DatenTyp& relevanz,
             const DatenTyp& diff = DatenTyp())
{
    BescheidPosten p = e->getPosten(QString::fromLatin1(name));
    QVERIFY2(!p.isNull(), name);
    p.set("vorhanden", DatenTyp::fromBool(present));
    p.set("bescheid", fa);
    p.set("programm", prog);
    p.set("orgwert", prog);
    p.set("differenz", diff);
    p.set("relevanz", relevanz);
    p.set("klasse", DatenTyp(klasse));
    p.setStatus(1);
    p.setGelesen(false);
}

DatenTyp euro(double v) { return DatenTyp(EuroType::fromDouble(v)); }
} // namespace

// The directories last for the whole run, the notice data for one test. Pages are locals of the
// test functions, so they are gone before cleanup() drops the data they were built on.
class tst_BescheidpruefungPruefwidget : public QObject
{
    Q_OBJECT
    testkit::TempHome m_home;
    // Holds the definition and the text tables; it is a member because the pages built in the
    // tests still read from it long after initTestCase() has returned.
    QTemporaryDir m_rsc;
    // Owns the data behind the raw pointer that data() returns. The next data() call replaces it,
    // so an earlier pointer must not be used after that.
    std::unique_ptr<Data> m_data;

    void write(const QString& name, const QByteArray& body)
    {
        // The definition's name starts with "def/", and QFile does not create directories. mkpath
        // also succeeds when the directory already exists, so it can run for each file.
        QDir(m_rsc.path()).mkpath(QStringLiteral("def"));
        QFile f(m_rsc.path() + "/" + name);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(body);
    }

    // The fixture: a deviating notice whose items the test sets one by one.
    Data* data(QorServices::BesitzerType owner = QorServices::BesitzerStpfl)
    {
        // Person, computation and stored notice come first, because the Data object made below
        // reads its values from them. The notice's 5800 and 32000 stand against 5000 and 30000 of
        // the computation, the same pairs that are set for bds_ESt and bds_zvE further down.
        setPerson(0, QStringLiteral("Max"), QStringLiteral("Mustermann"));
        setComputation(-100, 5000, 30000);
        storeNotice(0, zDate(2021, 3, 1), 999, 5800, 32000);
        m_data.reset(new Data);
        m_data->setBesitzer(owner);
        m_data->readProgrammwerte();
        m_data->loadVezavebescheid();
        m_data->processBescheiddaten();
        Bds003_* e = m_data->getBescheidDaten();
        // Without notice data there is nothing to set, and the caller gets null. Tests that check
        // the pointer then stop with a clear failure instead of crashing.
        if (!e)
            return nullptr;
        // The items are set after the processing, so the tests see exactly these values. The
        // difference is the notice minus the program: 38000 - 40000 = -2000 here and 5800 - 5000 =
        // 800 for bds_ESt. relevanz carries the amount without its sign, or 0 for a deviation that
        // does not matter, as with bds_Sonderausgaben.
        setItem(e, "bds_Einkuenfte_NSA", true, euro(38000), euro(40000), 2, euro(2000), euro(-2000));
        setItem(e, "bds_Sonderausgaben", true, euro(1000), euro(1200), 1, euro(0), euro(-200));
        setItem(e, "bds_zvE", true, euro(32000), euro(30000), 2, euro(2000), euro(2000));
        setItem(e, "bds_ESt", true, euro(5800), euro(5000), 2, euro(800), euro(800));
        // The item exists but is marked as not present, so the line
        // "bds_SolZ|bds_Veranlagungsart_INT" has to move on to its second name.
        setItem(e, "bds_SolZ", false, DatenTyp(), DatenTyp(), 0, DatenTyp());
        setItem(e, "bds_Veranlagungsart_INT", true, DatenTyp(4), DatenTyp(1), 4, DatenTyp(1));
        // Markup, an ampersand and a "%1" in the office's text show whether it is escaped and kept
        // out of placeholder replacement.
        setItem(e, "bds_Vezavenummer_TXT", true, DatenTyp("12/345 <b>%1</b> & Co"), DatenTyp("12/345"), 0, DatenTyp());
        return m_data.get();
    }

private slots:
    void initTestCase()
    {
        repdefLinkHook();
        // The resource directory is set before the first page is built, since the pages find their
        // definition and texts through it.
        QOR_ApplicationDirectories::setResourceDir(m_rsc.path());
        write("def/vezavebescheidpruefung.xml", kDefinition);
        write("kanl20.rsc", kTexte);
    }

    // Clears what earlier tests leave in global state: the flag set for the tool tips, the paths
    // of opened input masks, and the option that a jump writes. It runs before each data row as
    // well.
    void init()
    {
        resetAll();
        QOR::global::rs_setTestFlags(0);
        rsMainWidgetFactory::clearOpenedDialogPaths();
        rsOptionsGlobal::getInstance()->removeOption(QStringLiteral("BescheidpruefungOpenDialogVariable"), QStringLiteral("Private"));
    }
    void cleanup() { m_data.reset(); }

    void pagesFollowModeAndAccordions_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("plain");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("accordions");
        // The head rows are the same in every case; the mode and the accordion switch change only
        // what follows them. bds_Fehlt keeps its row although the notice has no such item.
        const QStringList heads{"MainTitle:Bescheid", "Title:Festgesetzte Steuer", "Title:Einkommen", "Title:Ohne Zeichen", "Title:Fehlt"};
        // All groups and lines are shown, and the three relevant deviations become check lines
        // with an accordion each. The last three lines of the definition are missing because their
        // group, name or condition is faulty.
        QTest::newRow("whole notice") << 0 << false
                                      << heads + QStringList{"GroupTitle:Ermittlung", "GroupCheckLine:Arbeit", "GroupLine:Sonderausgaben",
                                                             "GroupSum:Summe", "GroupTitle:Nur Zeilen", "GroupLine:Sonder 2",
                                                             "GroupSum:Summe 2", "CheckLine:Steuer", "CheckLine:Veranlagung",
                                                             "Line:Nummer %2 & %7"}
                                      << QStringList{"bds_Einkuenfte_NSA", "bds_ESt", "bds_Veranlagungsart_INT"};
        // Only check lines remain, together with the title of a group that contains one. "Nur
        // Zeilen" has none and disappears completely, and the sum rows go as well.
        QTest::newRow("relevant deviations")
            << 1 << false << heads + QStringList{"GroupTitle:Ermittlung", "GroupCheckLine:Arbeit", "CheckLine:Steuer", "CheckLine:Veranlagung"}
            << QStringList{"bds_Einkuenfte_NSA", "bds_ESt", "bds_Veranlagungsart_INT"};
        // Nothing is dropped, but the check lines fall back to plain kinds: "Arbeit" becomes a
        // group line, "Veranlagung" a line, and "Steuer" a title because its definition carries
        // style="title".
        QTest::newRow("without accordions")
            << 0 << true
            << heads + QStringList{"GroupTitle:Ermittlung", "GroupLine:Arbeit", "GroupLine:Sonderausgaben", "GroupSum:Summe",
                                   "GroupTitle:Nur Zeilen", "GroupLine:Sonder 2", "GroupSum:Summe 2", "Title:Steuer", "Line:Veranlagung",
                                   "Line:Nummer %2 & %7"}
            << QStringList{};
    }
    void pagesFollowModeAndAccordions()
    {
        QFETCH(int, mode);
        QFETCH(bool, plain);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, accordions);
        Data* d = data();
        QVERIFY(d);
        Page page(mode, d, plain);
        QCOMPARE(page.objectName(), QStringLiteral("BescheidpruefungPruefwidget"));
        QCOMPARE(page.getMode(), mode);
        QCOMPARE(kinds(page.lines()), lines);
        QStringList vars;
        for (Accordion* a : page.accordions())
            vars << a->getBescheidVar();
        QCOMPARE(vars, accordions);
        QCOMPARE(page.hasVisibleAccordion(), !accordions.isEmpty());
        // Rows: every record but the check lines is a label of its own.
        int rows = 0;
        // Only direct children are counted, as labels inside an accordion would inflate the
        // number. For the whole notice 15 records less 3 accordions leave 12 labels, for the
        // relevant deviations 9 - 3 = 6, and without accordions all 15.
        for (QLabel* l : page.content()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            rows += l->objectName().startsWith(QLatin1String("bescheidpruefwidget"));
        QCOMPARE(rows, lines.size() - accordions.size());
        // A group whose first row is plain wraps its title; one that begins with an accordion does not.
        const auto titles = page.content()->findChildren<QOR::BescheidpruefungPruefwidgetTitlegroupTitle*>();
        QVERIFY(!titles.isEmpty());
        QCOMPARE(titles.first()->wordWrap(), plain);
        // The first group is "Ermittlung", whose only accordion is "Arbeit"; "Sonderausgaben" is a
        // plain row and does not count.
        QCOMPARE(titles.first()->accordions().size(), plain ? 0 : 1);
    }

    void recordsCarryValuesKindsAndJson()
    {
        Data* d = data();
        // The status is set before the page is built, so that the record of the line "Steuer"
        // comes out as an objection.
        d->getBescheidDaten()->getPosten("bds_ESt").setStatus(3);
        Page page(0, d, false);
        const QVector<Line>& l = page.lines();
        // Title rows: marks by direction, withoutProgram, withoutIcon, a missing variable.
        QCOMPARE(l[1].getVarname(), QStringLiteral("bds_ESt"));
        // Amounts are compared as formatted text, so 5800 has to read "5.800,00". The index
        // follows the order of the definition: 0 to 4 are the head rows, 5 to 11 the two groups,
        // 12 to 14 the single lines.
        QCOMPARE(l[1].getFinanzamt(), QStringLiteral("5.800,00"));
        QCOMPARE(l[1].getDifferenzTyp(), int(Line::ZuUngunsten));
        // With withoutProgram the program column shows a dash and the difference column repeats
        // the office's value. The row gets no mark, although the item itself deviates by 2000.
        QCOMPARE(l[2].getProgramm(), QStringLiteral("-"));
        QCOMPARE(l[2].getDifferenz(), l[2].getFinanzamt());
        QCOMPARE(l[2].getDifferenzTyp(), int(Line::Ohne));
        QCOMPARE(l[3].getDifferenzTyp(), int(Line::Ohne));
        // An unknown variable leaves the columns empty and logs a message, but the row stays.
        QVERIFY(l[4].getFinanzamt().isEmpty() && l[4].getProgramm().isEmpty());
        QVERIFY(testkit::asserts().contains("BescheidpruefungPruefwidget::createTitle: var bds_Fehlt nicht vorhanden"));
        // The alternative: the whole-number line starts read and takes the second name.
        const Line& art = l[13];
        QCOMPARE(art.getVarname(), QStringLiteral("bds_Veranlagungsart_INT"));
        QCOMPARE(art.getFinanzamt(), QStringLiteral("4"));
        QVERIFY(art.isGelesen());
        // Its header starts plain; the query follows the record's mark, which is still clear.
        QVERIFY(!page.accordion("bds_Veranlagungsart_INT")->header()->isColorIndicatorHighlighted());
        // The record says read while the accordion says unread: the record's own flag starts set
        // for this line, but the mark in the notice is still clear, and isUnread() goes by the
        // latter.
        QVERIFY(page.accordion("bds_Veranlagungsart_INT")->isUnread());
        const Line& est = l[12];
        QCOMPARE(est.getPruefErgebnis(), int(Line::Einspruch));
        QVERIFY(!est.isGelesen());
        // The text line has no mark and no difference.
        QCOMPARE(l[14].getDifferenzTyp(), int(Line::Ohne));
        QCOMPARE(l[14].getFinanzamt(), QStringLiteral("12/345 <b>%1</b> & Co"));
        // The array keeps the order of the records, so index 12 is "Steuer" here as well. Types
        // and results are written as names rather than numbers, and a heading has no "Gelesen" key
        // at all.
        const QJsonArray json = Line::toJson(page.lines());
        QCOMPARE(json.size(), l.size());
        const QJsonObject check = json.at(12).toObject();
        QCOMPARE(check.value("Typ").toString(), QStringLiteral("CheckLine"));
        QCOMPARE(check.value("PruefErgebnis").toString(), QStringLiteral("Einspruch"));
        QCOMPARE(check.value("Gelesen").toBool(), false);
        QCOMPARE(json.at(0).toObject().value("differenzTyp").toString(), QStringLiteral("Ohne"));
        QVERIFY(!json.at(0).toObject().contains("Gelesen"));
    }

    // A broken entry in the definition costs only its own line: it is logged and left out, and the
    // rest of the page is still built.
    void faultyDefinitionLogsAndBuilds()
    {
        Page page(0, data(), false);
        const QStringList asserts = testkit::asserts();
        // "wurzel" is declared at the top of the definition, yet the line using it outside a title
        // group does not find it. In "bds_Unbekannt|bds_ESt" the first name has no item at all,
        // which rejects the whole line even though the second one exists; an item that is merely
        // not present, like bds_SolZ, passes on to the next name. The condition "ja" is a quoted
        // string and is refused.
        for (const char* text : {"BescheidpruefungPruefwidget::readAndCheckConditionGroup: Gruppe wurzel nicht definiert",
                                 "BescheidpruefungPruefwidget::getLineValues: var bds_Unbekannt|bds_ESt nicht vorhanden",
                                 "BescheidpruefungPruefwidget::readAndCheckCondition: Falsche Parser-condition '\"ja\"'."})
            QVERIFY2(asserts.contains(QString::fromUtf8(text)), qPrintable(asserts.join('\n')));
        QVERIFY(!kinds(page.lines()).contains("CheckLine:Wurzelgruppe"));
        // Without a notice element every line and group is left out; title rows stay, empty.
        m_data.reset();
        resetAll();
        // This object has neither read program values nor loaded a notice, so the page has to cope
        // with data that holds no notice element.
        Data empty;
        Page none(0, &empty, false);
        QCOMPARE(kinds(none.lines()).first(), QStringLiteral("MainTitle:Bescheid"));
        QVERIFY(!kinds(none.lines()).contains("CheckLine:Steuer"));
        QVERIFY(testkit::asserts().contains("BescheidpruefungPruefwidget::getLineValues: kein Bds003 vorhanden"));
    }

    void officeTextsShowLiterally()
    {
        Page page(0, data(), false);
        QLabel* text = nullptr;
        // Takes the label whose text holds "Nummer"; the record is drawn as one label with an HTML
        // table inside, which is why the checks below look for table cells.
        for (QLabel* l : page.content()->findChildren<QLabel*>())
            if (l->text().contains(QLatin1String("Nummer")))
                text = l;
        QVERIFY(text);
        // The definition's text keeps its placeholders, the office's text is escaped and keeps its column.
        QVERIFY2(text->text().contains(QStringLiteral("<td>Nummer %2 & %7</td>")), qPrintable(text->text()));
        QVERIFY(text->text().contains(QStringLiteral("align=\"right\">12/345 &lt;b&gt;%1&lt;/b&gt; &amp; Co</td>")));
        QVERIFY(text->text().contains(QStringLiteral("width=\"100\"")));
        QVERIFY(text->text().contains(QStringLiteral("width=\"5\"")));
        // The same check for an accordion's header, with markers passed as the values themselves:
        // they must come back unchanged in their own right-aligned cells.
        const QString header = Accordion::headerTable("%4", "%6", "<b>", "M");
        QVERIFY(header.contains(QStringLiteral("align=\"right\">%4</td>")));
        QVERIFY(header.contains(QStringLiteral("align=\"right\">%6</td>")));
        QCOMPARE(header.count(QStringLiteral("width=\"100\"")), 3);
        QCOMPARE(header.count(QStringLiteral("width=\"5\"")), 3);
        QVERIFY(header.contains(QStringLiteral("<td width=\"36\" align=\"center\">M</td>")));
    }

    void testFlagGivesToolTips()
    {
        // The flag has to be set before the page is built, and init() clears it again for the next
        // test.
        QOR::global::rs_setTestFlags(0x4);
        Page page(0, data(), false);
        QCOMPARE(page.accordion("bds_ESt")->toolTip(), QStringLiteral("TF4: bds_ESt"));
        bool row = false;
        // Accordions and plain rows both carry the tip; for the rows any label with the right text
        // is enough.
        for (QLabel* l : page.content()->findChildren<QLabel*>())
            row |= l->toolTip() == QLatin1String("TF4: bds_Vezavenummer_TXT");
        QVERIFY(row);
    }

    // Follows one accordion through opening, being closed by another, reopening and toggling its
    // mark, and checks the notice data and the signals at each step. The steps build on each
    // other, so their order matters.
    void openingMarksReadAndClosesTheOther()
    {
        Data* d = data();
        Page page(0, d, false);
        // isVisible() is true only when all parents are shown too, so the check of the opened body
        // needs a visible page.
        page.show();
        Accordion* est = page.accordion("bds_ESt");
        Accordion* nsa = page.accordion("bds_Einkuenfte_NSA");
        QVERIFY(est->header()->isColorIndicatorHighlighted());
        QSignalSpy changed(&page, &Page::einspruchChanged);
        QSignalSpy states(&page, &Page::stateChanged);
        QList<QString> order;
        // Listens at the accordion itself to fix the order: the change of the mark is reported
        // before the state, so whoever reacts to the state already finds the line marked as read.
        connect(est, &Accordion::einspruchChanged, this, [&order] { order << "einspruch"; });
        connect(est, &Accordion::stateChanged, this, [&order] { order << "state"; });
        // A body is made when its accordion first opens, and shown then.
        QVERIFY(page.findChildren<QOR::BescheidpruefungPruefAccordionContent*>().isEmpty());
        est->part()->setState(QOR::AccordionOpen);
        QCOMPARE(page.findChildren<QOR::BescheidpruefungPruefAccordionContent*>().size(), 1);
        QVERIFY(est->part()->content()->isVisible());
        QCOMPARE(order, (QList<QString>{"einspruch", "state"}));
        QVERIFY(d->getBescheidDaten()->getPosten("bds_ESt").isGelesen());
        QVERIFY(!est->header()->isColorIndicatorHighlighted());
        QCOMPARE(changed.count(), 1);
        nsa->part()->setState(QOR::AccordionOpen);
        // Only one accordion of a page stays open; opening the second folds the first without a
        // call from the test.
        QCOMPARE(est->state(), QOR::AccordionClosed);
        QCOMPARE(nsa->state(), QOR::AccordionOpen);
        // Opening a read line again reports only the state; closing never changes the mark.
        changed.clear();
        // The line was already read when it was first opened, so there is no mark to change and no
        // signal to send.
        est->setState(QOR::AccordionOpen);
        QCOMPARE(changed.count(), 0);
        est->setState(QOR::AccordionClosed);
        QVERIFY(d->getBescheidDaten()->getPosten("bds_ESt").isGelesen());
        // The colour indicator toggles the mark, twice back to where it was.
        emit est->header()->coloredIndicatorPressed();
        QVERIFY(!d->getBescheidDaten()->getPosten("bds_ESt").isGelesen());
        QVERIFY(est->header()->isColorIndicatorHighlighted());
        // bds_ESt has just been set back to unread, and bds_Veranlagungsart_INT was never opened,
        // so it is listed although its record started as read. bds_Einkuenfte_NSA was opened above
        // and is missing. The pairs hold variable and label in the order of the page.
        QCOMPARE(page.getUngelesene(), (Page::Variablen{{"bds_ESt", "Steuer"}, {"bds_Veranlagungsart_INT", "Veranlagung"}}));
        emit est->header()->coloredIndicatorPressed();
        QVERIFY(d->getBescheidDaten()->getPosten("bds_ESt").isGelesen());
        // Counted since the clear() above: two presses of the indicator, and nothing from the
        // reopening.
        QCOMPARE(changed.count(), 2);
        // A press on the indicator does not fold the part.
        QTest::mouseClick(est->header(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
        QCOMPARE(est->state(), QOR::AccordionClosed);
        QVERIFY(!d->getBescheidDaten()->getPosten("bds_ESt").isGelesen());
    }

    // Two pages with different modes share one data object and pass each other their changes.
    void twoPagesStayInStep()
    {
        Data* d = data();
        Page a(0, d, false), b(1, d, false);
        // The connections run both ways, so an update slot that always sent its own signal again
        // would make the two pages call each other without end.
        connect(&a, &Page::einspruchChanged, &b, &Page::updateAccordion);
        connect(&b, &Page::einspruchChanged, &a, &Page::updateAccordion);
        connect(&a, &Page::stateChanged, &b, &Page::updateState);
        connect(&b, &Page::stateChanged, &a, &Page::updateState);
        b.accordion("bds_ESt")->setStateAnimated(QOR::AccordionOpen);
        // Opened on page b, the line is open on page a too, and its mark there is already cleared.
        QCOMPARE(a.accordion("bds_ESt")->state(), QOR::AccordionOpen);
        QVERIFY(!a.accordion("bds_ESt")->header()->isColorIndicatorHighlighted());
        a.showAccordion("bds_Einkuenfte_NSA");
        QCOMPARE(b.accordion("bds_Einkuenfte_NSA")->state(), QOR::AccordionOpen);
        // The rule of one open accordion holds on the receiving page as well: opening
        // bds_Einkuenfte_NSA there folds bds_ESt.
        QCOMPARE(b.accordion("bds_ESt")->state(), QOR::AccordionClosed);
        QCOMPARE(a.getUngelesene(), (Page::Variablen{{"bds_Veranlagungsart_INT", "Veranlagung"}}));
        // Showing an open accordion again keeps it open and flashes its frame.
        a.showAccordion("bds_Einkuenfte_NSA");
        QCOMPARE(a.accordion("bds_Einkuenfte_NSA")->state(), QOR::AccordionOpen);
        QVERIFY(a.accordion("bds_Einkuenfte_NSA")->content()->animationStep() > 0);
        // The flash advances while events are processed, so the test polls until it reaches step 8
        // instead of comparing at once.
        QTRY_COMPARE(a.accordion("bds_Einkuenfte_NSA")->content()->animationStep(), 8);
    }

    void reasonsAndDefaultTexts()
    {
        Page page(0, data(), false);
        // content() hands out the body although the accordion has not been opened, so texts and
        // buttons can be checked without showing the page.
        auto* est = page.accordion("bds_ESt")->content();
        QVERIFY(est->getReasonText().contains(QStringLiteral("Die Steuer")));
        QCOMPARE(est->getKeyword(), QStringLiteral("Steuer"));
        // No rows of its own: the default of its direction, and the title as keyword.
        auto* nsa = page.accordion("bds_Einkuenfte_NSA")->content();
        // The differences have opposite signs, -2000 here and +800 for bds_ESt, yet both items
        // have klasse 2 and both count as being to the taxpayer's disadvantage.
        QCOMPARE(nsa->getReasonText(), QStringLiteral("Standard dagegen"));
        QCOMPARE(nsa->getKeyword(), QStringLiteral("Arbeit"));
        QCOMPARE(est->einspruchButton()->title(), QStringLiteral("Für Einspruch vormerken"));
    }

    void linksAreNormalised_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("out");
        // A link that already has "://" stays as it is, otherwise its slashes would be doubled.
        QTest::newRow("slot") << "slot:///main/specialAction(QString=openpatternletter)"
                              << "slot:///main/specialAction(QString=openpatternletter)";
        QTest::newRow("one colon") << "help:tech/est.html" << "help://tech/est.html";
        // Each single colon is widened, not just the first one after the scheme.
        QTest::newRow("two colons") << "a:b:c" << "a://b://c";
    }
    void linksAreNormalised()
    {
        QFETCH(QString, link);
        QFETCH(QString, out);
        QCOMPARE(QOR::BescheidpruefungPruefAccordionContent::normalizedLink(link), out);
    }

    void inputMaskJump()
    {
        // The tree is local to this test but is registered globally, so it is taken out again at
        // the end, before it goes out of scope. It is set before the page is built because the
        // jump buttons depend on its nodes.
        rsNaviTreeBase_ tree;
        rs_setNaviTree(&tree);
        // The first name is the one an opened mask is recorded under; the last argument is the
        // path the text table refers to.
        tree.addNode(std::make_unique<rsNaviNode>(QStringLiteral("EA[M]\\EA0001"), QStringLiteral("Arbeitslohn"), 1,
                                                  QorServices::NaviPath(QStringLiteral("Ea_[M]\\Ea0001_"))));
        tree.addNode(std::make_unique<rsNaviNode>(QStringLiteral("SO[M]\\SO0001"), QStringLiteral("Sonderausgaben"), 1,
                                                  QorServices::NaviPath(QStringLiteral("So_[M]\\So0001_"))));
        Page page(0, data(), false);
        // One target: the button names it; the path ends in a variable, so its element's dialog opens.
        QOR::OverviewButton* one = page.accordion("bds_ESt")->content()->dialogButton();
        QVERIFY(one);
        QCOMPARE(one->title(), QStringLiteral("Zur Eingabemaske \"Arbeitslohn\""));
        // The table's path is "Ea_[M]\Ea0001_\ea1_Lohn". Its last part is dropped to reach the
        // node "Ea_[M]\Ea0001_", whose mask then opens as "EA[M]\EA0001".
        one->click();
        QCOMPARE(rsMainWidgetFactory::openedDialogPaths(), QStringList{"EA[M]\\EA0001"});
        // The jump also stores where it came from: the variable of the notice line, not the
        // "ea1_Lohn" at the end of the path.
        QCOMPARE(rsOptionsGlobal::getInstance()->getOptionString(QStringLiteral("BescheidpruefungOpenDialogVariable"), QStringLiteral("Private")),
                 QStringLiteral("bds_ESt"));
        // Two targets: a menu.
        QOR::OverviewButton* two = page.accordion("bds_Einkuenfte_NSA")->content()->dialogButton();
        QCOMPARE(two->title(), QStringLiteral("Zur Eingabemaske"));
        {
            testkit::InteractionScript script;
            // The answer counts from 0, so 1 picks the second entry, "Sonderausgaben", and the
            // last opened path has to be its mask.
            script.answerButton(1);
            two->click();
            QCOMPARE(script.last().kind, QorServices::Question::Menu);
            QCOMPARE(script.last().buttons, (QStringList{"Zur Eingabemaske \"Arbeitslohn\"", "Zur Eingabemaske \"Sonderausgaben\""}));
        }
        QCOMPARE(rsMainWidgetFactory::openedDialogPaths().last(), QStringLiteral("SO[M]\\SO0001"));
        // No target: no button.
        QVERIFY(!page.accordion("bds_Veranlagungsart_INT")->content()->dialogButton());
        rs_setNaviTree(nullptr);
    }

    // Takes one line through the objection editor three times: cancelled, given a text, and
    // emptied again. The status of the item, the button's title and the need to save must follow
    // each result.
    void objectionEditorMarksTheLine()
    {
        Data* d = data();
        Page page(0, d, false);
        Accordion* est = page.accordion("bds_ESt");
        QSignalSpy changed(&page, &Page::einspruchChanged);
        d->buildEinspruchText(QString(), QString(), nullptr);   // the first build stores the default letter parts
        // Cleared after the first build, so that a need to save found below can come only from the
        // editor.
        fall()->ClearSichernNoetig();
        {
            testkit::InteractionScript script;
            script.answerDialog([](QDialog* dialog) { dialog->reject(); });
            est->content()->einspruchButton()->click();
        }
        // Cancelling leaves no trace: no signal, and nothing to save.
        QCOMPARE(changed.count(), 0);
        QVERIFY(!fall()->SichernNoetig());
        QString description;
        {
            testkit::InteractionScript script;
            script.answerDialog([&description](QDialog* dialog) {
                // The editor can be read only while it is open, so its description is copied out
                // here and checked after the click has returned.
                auto* editor = qobject_cast<DocumentCreationDialog*>(dialog);
                description = editor->descriptionText();
                const QVector<DocumentCreationItem> items = editor->getItems();
                // The letter holds several parts, so the one for this line is found by its key and
                // not by a fixed position.
                for (int i = 0; i < items.size(); ++i)
                    if (items[i].key == QLatin1String("bds_ESt"))
                        editor->setItemText(i, QStringLiteral("Die Steuer ist zu hoch."));
                dialog->accept();
            });
            est->content()->einspruchButton()->click();
            QCOMPARE(script.last().title, QStringLiteral("Einspruch"));
        }
        QVERIFY(description.contains(QStringLiteral("<b>Steuer</b>")));
        QCOMPARE(changed.count(), 1);
        QVERIFY(fall()->SichernNoetig());
        // setItem() left the status at 1; accepting the editor with a text for this line raises it
        // to 3, and the button now offers to edit.
        QCOMPARE(d->getBescheidDaten()->getPosten("bds_ESt").status(), 3);
        QCOMPARE(est->content()->einspruchButton()->title(), QStringLiteral("Einspruch bearbeiten"));
        QCOMPARE(page.getEinspruchPunkte(), (Page::Variablen{{"bds_ESt", "Steuer"}}));
        QCOMPARE(page.getEinspruchHeaderTexts(), (Page::Variablen{{"bds_ESt", "Steuer"}}));
        // Removing the text unmarks it.
        d->setEinspruchsVariablen(page.getEinspruchPunkte());
        {
            testkit::InteractionScript script;
            script.answerDialog([](QDialog* dialog) {
                auto* editor = qobject_cast<DocumentCreationDialog*>(dialog);
                QVERIFY(editor->isEinspruch());
                const QVector<DocumentCreationItem> items = editor->getItems();
                for (int i = 0; i < items.size(); ++i)
                    if (items[i].key == QLatin1String("bds_ESt"))
                        editor->setItemText(i, QString());
                // Accepted and not rejected: it is the stored empty text that takes the mark back,
                // whereas a cancel would keep the old one.
                dialog->accept();
            });
            est->content()->einspruchButton()->click();
        }
        // Back at the status the item started with, and the button offers to mark the line again.
        QCOMPARE(d->getBescheidDaten()->getPosten("bds_ESt").status(), 1);
        QCOMPARE(est->content()->einspruchButton()->title(), QStringLiteral("Für Einspruch vormerken"));
    }

    void correctionsOfAccordionsAndRows()
    {
        Data* d = data();
        Bds003_* e = d->getBescheidDaten();
        // Only programm changes, from 5000 to 5100, while orgwert keeps 5000; that gap is what
        // makes a correction. bds_Sonderausgaben goes from 1200 to 1300 in the same way.
        e->getPosten("bds_ESt").set("programm", euro(5100));          // corrected after filing
        e->getPosten("bds_Sonderausgaben").set("programm", euro(1300));
        // One corrected item is read and the other is not, and both have to be listed.
        e->getPosten("bds_Sonderausgaben").setGelesen(true);
        Page page(0, d, false);
        // Accordions come first and plain rows after them, so "Steuer" leads although it stands
        // further down the page. bds_Sonderausgaben appears once for each group that shows it,
        // with that group's label, so the result is a list of pairs in which a variable may
        // repeat.
        QCOMPARE(page.getKorrekturen(), (Page::Variablen{{"bds_ESt", "Steuer"}, {"bds_Sonderausgaben", "Sonderausgaben"},
                                                          {"bds_Sonderausgaben", "Sonder 2"}}));
    }

    // The print text: header by mode, one table per heading block, group and single line, and the
    // marks read from the notice data when printing.
    void printTextFollowsTheRecords_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QList<int>>("rowsPerTable");
        // 5 head rows, "Ermittlung" with title, two lines and sum, "Nur Zeilen" with title, line
        // and sum, then three single lines: 5 + 4 + 3 + 1 + 1 + 1 gives the 15 records of the
        // page.
        QTest::newRow("whole notice") << 0 << "(Gesamter Steuerbescheid)" << QList<int>{5, 4, 3, 1, 1, 1};
        // The first group shrinks to its title and "Arbeit", the second one is gone, and "Steuer"
        // and "Veranlagung" each get a table of their own, 9 rows in all.
        QTest::newRow("relevant deviations") << 1 << "(Nur relevante Abweichungen)" << QList<int>{5, 2, 1, 1};
    }
    void printTextFollowsTheRecords()
    {
        QFETCH(int, mode);
        QFETCH(QString, title);
        QFETCH(QList<int>, rowsPerTable);
        Data* d = data();
        QVERIFY(d);
        Page page(mode, d, false);
        // Changed after the page has built its records, so the print has to go back to the notice
        // data to pick it up.
        d->getBescheidDaten()->getPosten(QStringLiteral("bds_ESt")).set("klasse", DatenTyp(1));
        const QString text = page.printText();
        QVERIFY(text.contains(QStringLiteral("{\\info{\\title Bescheidpr\\u252?fung}}")));
        QVERIFY(text.contains(QStringLiteral("\\header {")));
        // "%pgn" is still a marker for the page number in this text; the conversion to HTML below
        // turns it into "Seite 1".
        QVERIFY(text.contains(QStringLiteral("Max Mustermann\\tab Seite %pgn\\par\n")));
        // No second name line: the comparison title still stands after the tab.
        QVERIFY2(text.contains(QStringLiteral("\\par\n\\tab \\b0 Vergleich des heruntergeladenen Bescheides ") + title), qPrintable(text));
        QCOMPARE(text.count(QStringLiteral("\\f4 J \\f0")), 1);
        QCOMPARE(text.count(QStringLiteral("\\f4 L \\f0")), 1);
        QVERIFY(!text.contains(QStringLiteral("ignoriert")));

        const QString html = zPrintString::toHtml(text);
        QList<int> rows;
        int at = 0;
        // Goes from table to table and counts the rows in each. The search resumes at the closing
        // tag, as otherwise it would find the same table again and never end.
        while ((at = html.indexOf(QStringLiteral("<table"), at)) >= 0) {
            const int end = html.indexOf(QStringLiteral("</table>"), at);
            rows << html.mid(at, end - at).count(QStringLiteral("<tr>"));
            at = end;
        }
        QCOMPARE(rows, rowsPerTable);
        QVERIFY(html.contains(QStringLiteral("Seite 1")));
        QVERIFY(html.contains(QStringLiteral("<td>Festgesetzte Steuer</td>")) || html.contains(QStringLiteral(">Festgesetzte Steuer</td>")));
    }

    void printOpensThePreviewWithThePage()
    {
        Data* d = data();
        QVERIFY(d);
        Page page(1, d, false);
        rsOptionsGlobal* o = rsOptionsGlobal::getInstance();
        // The option picks the viewer: 0 opens the preview window as a child of the page, 1 hands
        // the text to FormViewer further down.
        o->updateOptionDataNotPersistent(QStringLiteral("UseNewPrintViewer"), QString(), 0);
        page.print();
        QCOMPARE(o->getOptionString(QStringLiteral("GlobalPrintJobName"), QStringLiteral("Printer")), QStringLiteral("Bescheidprüfung"));
        auto* preview = page.findChild<rsFormularPreview*>();
        QVERIFY(preview);
        QCOMPARE(preview->windowTitle(), QStringLiteral("Bescheidprüfung"));
        QCOMPARE(preview->pages().size(), 1);
        QCOMPARE(preview->pages().first().fuer(), 3);
        QCOMPARE(preview->pages().first().text(), page.printText());
        QVERIFY(preview->view()->toPlainText().contains(QStringLiteral("Nur relevante Abweichungen")));
        // A page's room and a way to close it, also without a window manager's frame.
        QVERIFY(preview->width() >= 600 || preview->width() >= preview->screen()->availableGeometry().width() * 8 / 10);
        auto* close = preview->findChild<QPushButton*>(QStringLiteral("closeButton"));
        QVERIFY(close);
        QCOMPARE(close->text(), QStringLiteral("Schließen"));
        // A QPointer turns null when its object is deleted, so it can tell whether closing really
        // destroyed the window; a plain pointer could not.
        QPointer<rsFormularPreview> alive(preview);
        preview->show();
        close->click();
        // Deletion after closing is only queued, and no event loop runs here, so the pending
        // deletions are carried out by hand before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!alive);

        // The list of shown forms is static, so it is emptied first; the one entry found below
        // then comes from this print.
        QOR::FormViewer::clearShown();
        o->updateOptionDataNotPersistent(QStringLiteral("UseNewPrintViewer"), QString(), 1);
        page.print();
        // Set back before the checks: a failing QCOMPARE leaves the function at once, and init()
        // does not reset this option, so later prints would go to the wrong viewer.
        o->updateOptionDataNotPersistent(QStringLiteral("UseNewPrintViewer"), QString(), 0);
        QCOMPARE(QOR::FormViewer::shown().size(), 1);
        QCOMPARE(QOR::FormViewer::shown().first().title, QStringLiteral("Bescheidprüfung"));
        QCOMPARE(QOR::FormViewer::shown().first().selectMode, 2);
    }

};

// The class is declared in a .cpp file, so its generated meta-object code has to be included after
// it, and without that the test would not link.
QTEST_MAIN(tst_BescheidpruefungPruefwidget)
#include "tst_bescheidpruefungpruefwidget.moc"
