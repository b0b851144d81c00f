/*
 * Checks how BescheidpruefungCore turns a processed notice and an XML definition into overviews, a
 * list of changed variables and a JSON document. A test puts its case into the fixture's shared
 * state, lets loaded() build the data object from it and hands that to a core, which works on the
 * same object. Where a test needs its own rules it writes a definition file before it makes the
 * core; otherwise the shipped definition applies. init() resets the shared state and removes that
 * file, so the tests do not depend on their order.
 */
#include "bescheidfixture.h"
#include "inc/repdef/repdefsp.h"
#include "qorplatformapi512/applicationdirectories.h"
#include "services/bescheidpruefung/core/bescheidpruefungcore.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace bescheidfixture;
using Data = QOR::BescheidpruefungWizardData;
using Core = QOR::BescheidpruefungCore;
using Line = QOR::BescheidpruefungLine;
using Lines = QVector<QOR::BescheidpruefungLine>;

namespace {
// Reduces each line to "type:label", so one comparison covers the kind, text, number and order of
// the lines. Amounts and marks have to be checked separately.
QStringList labels(const Lines& lines)
{
    QStringList out;
    for (const Line& l : lines)
        out << Line::typName(l.getTyp()) + ":" + l.getLabel();
    return out;
}

// A notice that deviates in the income tax (5,800 against 5,000) and a case of a single person.
void deviatingCase()
{
    // Only fills the shared state; loaded() reads it, so this has to run first. Taxable income is
    // 30,000 on both sides, which leaves the tax with its difference of 800 as the deviation.
    setPerson(0, QStringLiteral("Max"), QStringLiteral("Mustermann"));
    setComputation(-100, 5000, 30000);
    storeNotice(0, zDate(2021, 3, 1), 999, 5800, 30000);
}
} // namespace

class tst_BescheidpruefungCore : public QObject
{
    Q_OBJECT
    testkit::TempHome m_home;
    // One folder for the whole run, deleted with the test object. A definition written by one test
    // would therefore still be there for the next if init() did not remove it.
    QTemporaryDir m_rsc;

    // Puts a definition in the resource folder, read in place of the shipped one.
    void useDefinition(const QByteArray& body)
    {
        QDir(m_rsc.path()).mkpath(QStringLiteral("def"));
        // The file object goes out of scope at the end of this helper, which flushes and closes
        // the file before a core reads it.
        QFile f(m_rsc.path() + "/def/vezavebescheidpruefung.xml");
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(body);
    }

    // The caller owns the result and passes a plain pointer to the core. In the tests it is
    // declared before the core and is thus destroyed after it.
    std::unique_ptr<Data> loaded(QorServices::BesitzerType owner = QorServices::BesitzerStpfl)
    {
        std::unique_ptr<Data> d(new Data);
        d->setBesitzer(owner);
        d->readProgrammwerte();
        d->loadVezavebescheid();
        // Comes last, since it compares the program values with the notice loaded above.
        d->processBescheiddaten();
        return d;
    }

private slots:
    // Qt Test runs this once, before the first test and its init().
    void initTestCase() { repdefLinkHook(); }

    void init()
    {
        resetAll();
        QOR_ApplicationDirectories::setResourceDir(m_rsc.path());
        // Returns false when no test has written a definition, which is fine here.
        QFile::remove(m_rsc.path() + "/def/vezavebescheidpruefung.xml");
    }

    void shippedDefinitionBuildsTheFourOverviews()
    {
        testkit::FixedClock clock(QDateTime(QDate(2021, 3, 27), QTime(9, 0)));
        deviatingCase();
        auto d = loaded();
        Core core(d.get(), QorServices::BesitzerEhegatte);
        QCOMPARE(core.getBesitzer(), QorServices::BesitzerStpfl);   // the data object's owner wins
        QString json;
        QMap<int, Lines> views;
        Lines changed;
        QVERIFY(core.createBescheidpruefungDocument(json, false, views, changed));
        const QStringList relevant{"MainTitle:Steuerbescheid", "CheckLine:Festgesetzte Einkommensteuer"};
        QCOMPARE(labels(views[Core::Relevant]), relevant);
        QCOMPARE(labels(views[Core::Ungeprueft]), relevant);
        // A main title stays in an overview even when no line follows it, so "nothing checked yet"
        // is a list with one entry and not an empty one.
        QCOMPARE(labels(views[Core::Geprueft]), QStringList{"MainTitle:Steuerbescheid"});
        QCOMPARE(labels(views[Core::Alles]), relevant);   // the group has no line present in the notice
        // Refers into views, which the next createBescheidpruefungDocument() call fills anew, so
        // it is used only up to that point.
        const Line& check = views[Core::Relevant][1];
        QCOMPARE(check.getVarname(), QStringLiteral("bds_ESt"));
        QCOMPARE(check.getFinanzamt(), QStringLiteral("5.800,00"));
        QCOMPARE(check.getProgramm(), QStringLiteral("5.000,00"));
        // The office asks for 5,800 where the program has 5,000. More tax is to the taxpayer's
        // disadvantage.
        QCOMPARE(check.getDifferenzTyp(), int(Line::ZuUngunsten));
        QVERIFY(!check.isGelesen());
        QVERIFY(!check.getInhalt().getText().isEmpty());
        QCOMPARE(check.getInhalt().getTitel(), QStringLiteral("Mögliche Gründe für die Abweichung"));

        // Read: listed as checked, no longer as unchecked.
        d->getBescheidDaten()->getPosten(QStringLiteral("bds_ESt")).setGelesen(true);
        // Status 3 is what the line later reports as Einspruch; the read mark alone decides
        // between the checked and the unchecked list.
        d->getBescheidDaten()->getPosten(QStringLiteral("bds_ESt")).setStatus(3);
        QVERIFY(core.createBescheidpruefungDocument(json, false, views, changed));
        QCOMPARE(labels(views[Core::Ungeprueft]), QStringList{"MainTitle:Steuerbescheid"});
        QCOMPARE(labels(views[Core::Geprueft]), relevant);
        QCOMPARE(views[Core::Geprueft][1].getPruefErgebnis(), int(Line::Einspruch));

        // The text comes from the second run, so it already shows the line as read.
        const QJsonObject doc = QJsonDocument::fromJson(json.toUtf8()).object();
        const QJsonObject g = doc.value("Grunddaten").toObject();
        QCOMPARE(g.value("Besitzer").toString(), QStringLiteral("VEZAVEPFLICHTIGER"));
        QCOMPARE(g.value("BescheidDatum").toString(), QStringLiteral("01.03.2021"));
        // Ten days from the pinned 27 March lead to 6 April. That fits a notice of 1 March that
        // counts as received on the 4th: a month later is 4 April, Easter Sunday in 2021, and the
        // end moves past Easter Monday.
        QCOMPARE(g.value("EndeEinspruchsFristTageVerbleibend").toInt(), 10);
        QCOMPARE(g.value("Ergebnis").toObject().value("Finanzamt").toObject().value("BetragLabel").toString(),
                 QStringLiteral("Abschlusszahlung"));
        QCOMPARE(g.value("Ergebnis").toObject().value("Differenz").toObject().value("BetragLabel").toString(),
                 QStringLiteral("Zu Ihrem Nachteil"));
        const QJsonObject u = doc.value("Uebersichten").toObject();
        // QJsonObject returns its keys sorted, so the expected list is alphabetical and says
        // nothing about the order of writing.
        QCOMPARE(u.keys(), (QStringList{"Alles", "GeaenderteVariablen", "Geprueft", "Relevant", "Ungeprueft"}));
        // Index 0 is the main title, so the check line stands at 1.
        const QJsonObject line = u.value("Geprueft").toArray().at(1).toObject();
        QCOMPARE(line.value("PruefErgebnis").toString(), QStringLiteral("Einspruch"));
        QCOMPARE(line.value("Gelesen").toBool(), true);
        QVERIFY(line.contains("Inhalt"));
    }

    void groupsAndSums()
    {
        // Group lines and the group sum only in the complete comparison.
        deviatingCase();
        // Stores the notice again with a taxable income of 31,000 against 30,000, so the group sum
        // now deviates as well.
        storeNotice(0, zDate(2021, 3, 1), 999, 5800, 31000);
        // Gives the group a line that is present in the notice. Without one the whole group is
        // left out, as in the test above.
        notice(0)->setValue("0600101", DatenTyp(EuroType::fromDouble(39000)));
        auto d = loaded();
        Core core(d.get(), QorServices::BesitzerStpfl);
        QString json;
        QMap<int, Lines> views;
        Lines changed;
        core.createBescheidpruefungDocument(json, false, views, changed);
        const QStringList all = labels(views[Core::Alles]);
        QVERIFY2(all.contains("GroupTitle:Ermittlung des zu versteuernden Einkommens"), qPrintable(all.join('|')));
        QVERIFY(all.contains("GroupSum:Zu versteuerndes Einkommen"));
        const QStringList rel = labels(views[Core::Relevant]);
        // The sum is missing here although it deviates by 1,000, so a deviation does not bring a
        // group sum into the relevant lines.
        QVERIFY(!rel.contains("GroupSum:Zu versteuerndes Einkommen"));
    }

    // Each row gives the inner part of a definition, the lines expected in the complete comparison
    // and, where the rule reports a problem, the message. All rows run on deviatingCase().
    void definitionRules_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("alles");
        QTest::addColumn<QString>("assert");
        const QByteArray est = "<text>ESt</text>";
        // The notice has no value for bds_SolZ, so the second name is taken.
        QTest::newRow("alternatives: the first present") << QByteArray("<line var=\"bds_SolZ|bds_ESt\">" + est + "</line>")
                                                         << QStringList{"CheckLine:ESt"} << QString();
        // The unknown name comes first, and the line is dropped although bds_ESt behind it would
        // fit.
        QTest::newRow("alternatives: an unknown one drops the line")
            << QByteArray("<line var=\"xyz|bds_ESt\">" + est + "</line>") << QStringList{}
            << "BescheidpruefungCore::getLineValues: var xyz nicht vorhanden";
        // One condition that holds is enough: 0 and 1 together keep the line.
        QTest::newRow("conditions are alternatives") << QByteArray("<line var=\"bds_ESt\"><condition>0</condition><condition>1</condition>" + est + "</line>")
                                                     << QStringList{"CheckLine:ESt"} << QString();
        QTest::newRow("only 0") << QByteArray("<line var=\"bds_ESt\"><condition>0</condition>" + est + "</line>") << QStringList{} << QString();
        // A condition of blanks alone counts as fulfilled.
        QTest::newRow("empty condition") << QByteArray("<line var=\"bds_ESt\"><condition> </condition>" + est + "</line>")
                                         << QStringList{"CheckLine:ESt"} << QString();
        // A quoted string is no valid condition. The line is dropped and the message quotes the
        // condition as written.
        QTest::newRow("faulty condition") << QByteArray("<line var=\"bds_ESt\"><condition>\"ja\"</condition>" + est + "</line>")
                                          << QStringList{} << "BescheidpruefungCore::readAndCheckCondition: Falsche Parser-condition '\"ja\"'.";
        // The variable is 0 for the taxpayer, who is the owner in this test, so the comparison
        // holds.
        QTest::newRow("owner variable") << QByteArray("<line var=\"bds_ESt\"><condition>Mann0_Frau1 == 0</condition>" + est + "</line>")
                                        << QStringList{"CheckLine:ESt"} << QString();
        // "sub" holds by itself but names "no" as its group, which does not, so it fails too. The
        // second line shows that the rest goes on; it is a plain Line because taxable income does
        // not deviate.
        QTest::newRow("a group narrowed by a false group")
            << QByteArray("<conditiongroups><conditiongroup name=\"no\"><condition>0</condition></conditiongroup>"
                          "<conditiongroup name=\"sub\" group=\"no\"><condition>1</condition></conditiongroup></conditiongroups>"
                          "<line var=\"bds_ESt\" group=\"sub\">" + est + "</line><line var=\"bds_zvE\"><text>zvE</text></line>")
            << QStringList{"Line:zvE"} << QString();
        // A group that is not defined counts as not fulfilled, so the line is dropped and
        // reported.
        QTest::newRow("undefined group") << QByteArray("<line var=\"bds_ESt\" group=\"nirgends\">" + est + "</line>") << QStringList{}
                                         << "BescheidpruefungCore::readAndCheckConditionGroup: Gruppe nirgends nicht definiert";
        // The first text is used and the second one only reported.
        QTest::newRow("a second text element") << QByteArray("<line var=\"bds_ESt\">" + est + "<text>zwei</text></line>")
                                               << QStringList{"CheckLine:ESt"}
                                               << "BescheidpruefungCore::readTextElem: mehr als ein text-Element enthalten";
        // The only line is absent from the notice, so the group's title disappears with it.
        QTest::newRow("a group's lines all filtered: no title")
            << QByteArray("<titlegroup var=\"bds_zvE\"><text>G</text><lines><line var=\"bds_SolZ\"><text>S</text></line></lines></titlegroup>")
            << QStringList{} << QString();
    }
    void definitionRules()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, alles);
        QFETCH(QString, assert);
        useDefinition("<vezavebescheidpruefung>" + body + "</vezavebescheidpruefung>");
        deviatingCase();
        auto d = loaded();
        Core core(d.get(), QorServices::BesitzerStpfl);
        QString json;
        QMap<int, Lines> views;
        Lines changed;
        core.createBescheidpruefungDocument(json, false, views, changed);
        QCOMPARE(labels(views[Core::Alles]), alles);
        // An empty expectation leaves the recorded messages unchecked for that row.
        if (!assert.isEmpty())
            QVERIFY2(testkit::asserts().contains(assert), qPrintable(testkit::asserts().join('\n')));
    }

    void titleLinesAndPlainLines()
    {
        // The style is matched by exact case, so "Title" is not a title line and is ignored, while
        // withoutProgram also takes "TRUE". The blanks around " Steuer " are trimmed.
        useDefinition("<vezavebescheidpruefung><maintitlegroup><line style=\"maintitle\"><text>K</text></line>"
                      "<line style=\"title\" var=\"bds_ESt\" withoutProgram=\"TRUE\"><text> Steuer </text></line>"
                      "<line style=\"Title\" var=\"bds_ESt\"><text>ignoriert</text></line></maintitlegroup>"
                      "<line var=\"bds_ESt\"><text>ESt</text></line></vezavebescheidpruefung>");
        deviatingCase();
        auto d = loaded();
        Core core(d.get(), QorServices::BesitzerStpfl);
        QString json;
        QMap<int, Lines> views;
        Lines changed;
        // Here the second argument is true, unlike in the other tests: the deviating tax becomes a
        // plain Line instead of a CheckLine.
        core.createBescheidpruefungDocument(json, true, views, changed);
        // These three overviews keep just the titles; the plain line shows up in the complete
        // comparison alone.
        for (int v : {0, 1, 2})
            QCOMPARE(labels(views[v]), (QStringList{"MainTitle:K", "Title:Steuer"}));
        QCOMPARE(labels(views[Core::Alles]), (QStringList{"MainTitle:K", "Title:Steuer", "Line:ESt"}));
        const Line& title = views[Core::Alles][1];
        QCOMPARE(title.getProgramm(), QStringLiteral("-"));
        // Without a program value there is nothing to subtract, so the office's full amount stands
        // as the difference and has no direction.
        QCOMPARE(title.getDifferenz(), QStringLiteral("5.800,00"));
        QCOMPARE(title.getDifferenzTyp(), int(Line::Ohne));
    }

    void wholeNumberDeviationCountsAsRead()
    {
        useDefinition("<vezavebescheidpruefung><line var=\"bds_Veranlagungsart_INT\"><text>Art</text></line></vezavebescheidpruefung>");
        deviatingCase();
        // Sets an assessment type in the notice that differs from the program's value, which is
        // what makes a CheckLine of it.
        notice(0)->setValue("0600601", DatenTyp(3));
        auto d = loaded();
        Core core(d.get(), QorServices::BesitzerStpfl);
        QString json;
        QMap<int, Lines> views;
        Lines changed;
        core.createBescheidpruefungDocument(json, false, views, changed);
        QVERIFY(views[Core::Ungeprueft].isEmpty());
        QCOMPARE(labels(views[Core::Geprueft]), QStringList{"CheckLine:Art"});
        // The line counts as read though no test code marked it, which puts it into the checked
        // list. It has no amount as a difference, and its result still says unchecked.
        QVERIFY(views[Core::Geprueft][0].isGelesen());
        QVERIFY(views[Core::Geprueft][0].getDifferenz().isEmpty());
        QCOMPARE(views[Core::Geprueft][0].getPruefErgebnis(), int(Line::Ungeprueft));
    }

    void changedVariables()
    {
        useDefinition("<vezavebescheidpruefung><line var=\"bds_ESt\"><text>ESt</text></line>"
                      "<line var=\"bds_zvE\"><text>zvE</text></line></vezavebescheidpruefung>");
        deviatingCase();
        auto d = loaded();
        Bds003_* e = d->getBescheidDaten();
        e->getPosten("bds_ESt").set("orgwert", DatenTyp(EuroType::fromDouble(4000)));   // unread deviation, changed
        e->getPosten("bds_zvE").set("orgwert", DatenTyp(EuroType::fromDouble(20000)));  // no deviation, changed, unread
        Core core(d.get(), QorServices::BesitzerStpfl);
        QString json;
        QMap<int, Lines> views;
        Lines changed;
        core.createBescheidpruefungDocument(json, false, views, changed);
        // The tax was 4,000 at filing and is 5,000 now, and its unread deviation is enough to list
        // it. Taxable income went from 20,000 to 30,000 but neither deviates nor is read, so it is
        // left out.
        QCOMPARE(labels(changed), QStringList{"ChangedVariable:ESt"});
        e->getPosten("bds_zvE").setGelesen(true);
        // The same list is passed again and ends with two entries and not three, so the call
        // replaces what was in it.
        core.createBescheidpruefungDocument(json, false, views, changed);
        QCOMPARE(labels(changed), (QStringList{"ChangedVariable:ESt", "ChangedVariable:zvE"}));
        QCOMPARE(changed[0].getProgrammBeiAbgabe(), QStringLiteral("4.000,00"));
    }

    void damagedDefinitionGivesAValidDocument()
    {
        // Ends in the middle of an attribute, so the XML cannot be parsed.
        useDefinition("<vezavebescheidpruefung><line var=");
        deviatingCase();
        // The case has to be in place by now, as a core without a data object loads from the
        // shared state itself.
        Core core(nullptr, QorServices::BesitzerStpfl);   // loads its own data object
        QVERIFY(core.data());
        QString json;
        QMap<int, Lines> views;
        Lines changed;
        // Still reports success: the basic data does not depend on the definition, and the five
        // lists are present but empty. The damage shows only in the log.
        QVERIFY(core.createBescheidpruefungDocument(json, false, views, changed));
        const QJsonObject doc = QJsonDocument::fromJson(json.toUtf8()).object();
        QVERIFY(doc.value("Grunddaten").toObject().contains("Ergebnis"));
        const QJsonObject u = doc.value("Uebersichten").toObject();
        QCOMPARE(u.size(), 5);
        for (const QString& k : u.keys())
            QVERIFY(u.value(k).toArray().isEmpty());
        QVERIFY(!testkit::logLines().filter(QStringLiteral("beschädigt")).isEmpty());
    }

    void jointAssessmentNamesBoth()
    {
        setPerson(0, QStringLiteral("Max"), QStringLiteral("Mustermann"));
        setPerson(1, QStringLiteral("Erika"), QStringLiteral("Mustermann"));
        // Joint assessment. The data object and the core are both given the spouse as owner below,
        // yet the result names both.
        fall()->setValueAt(QStringLiteral("Aa_[M]\\Aa0001_\\aa1_Veranlagungsart"), DatenTyp(2));
        setComputation(-100);
        storeNotice(1, zDate(2021, 3, 1), 100);
        auto d = loaded(QorServices::BesitzerEhegatte);
        Core core(d.get(), QorServices::BesitzerEhegatte);
        const QJsonObject g = core.createGrunddaten();
        QCOMPARE(g.value("Besitzer").toString(), QStringLiteral("BEIDE"));
        const QString person = g.value("Person").toString();
        QVERIFY2(person.contains("Max") && person.contains(" und ") && person.contains("Erika"), qPrintable(person));
        // The clock is not pinned here, so the number of days depends on the day of the run and
        // only its type is checked.
        QCOMPARE(g.value("EndeEinspruchsFristTageVerbleibend").isDouble(), true);
    }
};

// Creates the application object and runs the slots. The class is declared in this source file, so
// its moc output has to be included after it.
QTEST_MAIN(tst_BescheidpruefungCore)
#include "tst_bescheidpruefungcore.moc"
