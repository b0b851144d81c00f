/*
 * Checks the letter side of BescheidpruefungWizardData: filling placeholders, default texts and
 * titles, sample letters from the database, and the way objection items travel between the notice
 * record and the editor. The cases work on shared state, namely the fixture's case, notice and
 * computation and database slot 8, which init() sets up again before each test function and data
 * row. A typical case lets prepare() write that state and load it into the data object, then
 * compares the texts or items that come back. Cases that depend on the deadline pin the clock
 * first.
 */
#include "bescheidfixture.h"
#include "kcore20/database/dbconnect.h"
#include "kcore20/database/rsdatasource.h"
#include <QtTest>

using namespace bescheidfixture;
using Data = QOR::BescheidpruefungWizardData;

namespace {
// A case with a notice whose tax and taxable income deviate, processed into its element.
void prepare(Data& d, QorServices::BesitzerType owner = QorServices::BesitzerStpfl)
{
    setPerson(0, QStringLiteral("Max"), QStringLiteral("Mustermann"), QStringLiteral("Dr."));
    // The last two arguments are tax and taxable income. Against the computation on the next line
    // they give 5,800 to 5,000 and 32,000 to 30,000, so both bds_ESt and bds_zvE deviate.
    storeNotice(0, zDate(2021, 3, 1), 800, 5800, 32000);
    setComputation(-100, 5000, 30000);
    // The owner is set before anything is loaded, and processing comes last because it works on
    // the notice and the program values fetched by the two calls before it.
    d.setBesitzer(owner);
    d.loadVezavebescheid();
    d.readProgrammwerte();
    d.processBescheiddaten();
}

// Stands in for an item that comes back from the editor. Only key, text and type are filled; label
// and insertable values keep their defaults.
DocumentCreationItem objection(const QString& key, const QString& text)
{
    DocumentCreationItem it;
    it.key = key;
    it.text = text;
    it.type = DocumentCreationItem::Objection;
    return it;
}
} // namespace

// One object serves all test functions, so m_home is made once and lasts for the whole run.
// Anything a test leaves in the shared case has to be undone by init().
class tst_BescheidpruefungBrief : public QObject
{
    Q_OBJECT
    testkit::TempHome m_home;

private slots:
    // Qt Test calls this by its name before each test function and again before each data row.
    void init()
    {
        resetAll();
        // Slot 8 is the connection through which the MBriefe table is queried below, so it is
        // registered anew for each test.
        QOR::global::GetGlobal()->setDbSlot(8, QStringLiteral("main20.mdb"), QStringLiteral("Tellumar"));
    }

    void senderPlaceholders_data()
    {
        QTest::addColumn<QString>("spouseLast");
        QTest::addColumn<QString>("vorname");
        QTest::addColumn<QString>("name");
        // With one surname the given names are joined and the surname stands once: "Max und Erika"
        // and "Mustermann".
        QTest::newRow("same surname") << "Mustermann" << "Max und Erika" << "Mustermann";
        // With two surnames the first field takes the whole first name pair and the second field
        // the other person, led by "* ".
        QTest::newRow("different surnames") << "Musterfrau" << "Max Mustermann" << "* Erika Musterfrau";
    }
    void senderPlaceholders()
    {
        QFETCH(QString, spouseLast);
        QFETCH(QString, vorname);
        QFETCH(QString, name);
        setPerson(0, QStringLiteral("Max"), QStringLiteral("Mustermann"));
        setPerson(1, QStringLiteral("Erika"), spouseLast);
        Data d;
        d.setBesitzer(QorServices::BesitzerBeide);
        // Two placeholders stay visible on purpose: {DATUM} turns into the bracketed mark [DATUM]
        // for the user, while an unknown name such as {UNBEKANNT} passes through unchanged.
        const QString out = d.prepareLetterText(QStringLiteral("{ABSENDER_VORNAME}|{ABSENDER_NAME}|{DATUM}|{UNBEKANNT}"), false, true);
        QCOMPARE(out, vorname + '|' + name + QStringLiteral("|[DATUM]|{UNBEKANNT}"));
    }

    void addressPieces()
    {
        setPerson(0, QStringLiteral("Max"), QStringLiteral("Mustermann"));
        Data d;
        // The PREPEND placeholders bring their separator only together with a value. Without
        // country and telephone they vanish, and with both numbers empty only "Berlin" and the two
        // literal bars remain.
        QCOMPARE(d.prepareLetterText(QStringLiteral("{ABSENDER_ORT}{ABSENDER_LAND_PREPEND_SPACE}{ABSENDER_TEL_PREPEND_BULL}{ABSENDER_TEL}|{VEZAVENUMMER}|{MANDANTENNUMMER}"), false, true),
                 QStringLiteral("Berlin||"));
        // A post office box takes the place of the street, and the telephone number now brings its
        // bullet along.
        fall()->setValueAt(QStringLiteral("Aa_[M]\\Aa0001_\\aa1_Postfach"), DatenTyp("4711"));
        fall()->setValueAt(QStringLiteral("Aa_[M]\\Aa0001_\\aa1_Telefon"), DatenTyp("030 1"));
        QCOMPARE(d.prepareLetterText(QStringLiteral("{ABSENDER_STRASSE}{ABSENDER_TEL_PREPEND_BULL}{ABSENDER_TEL}"), false, true),
                 QStringLiteral("Postfach 4711&nbsp;&bull;&nbsp;030 1"));
        // An unknown sender kind fills only the date.
        d.setAbsenderArt(7);
        QCOMPARE(d.prepareLetterText(QStringLiteral("{ABSENDER_ORT}"), false, true), QStringLiteral("{ABSENDER_ORT}"));
    }

    // The letter is complete from the case and the notice: the office of the notice's tax number
    // from the office list (1121: Charlottenburg), the tax number, a date for a reason promised
    // later, and both spouses' names under the greeting of a joint objection.
    void letterCompleteFromCaseAndNotice()
    {
        // The clock stays pinned until this object goes out of scope at the end of the function.
        testkit::FixedClock clock(QDateTime(QDate(2021, 3, 10), QTime(10, 0)));
        // prepare() writes person 0 only, so the spouse and the joint assessment have to be in the
        // case before it loads the data.
        setPerson(1, QStringLiteral("Erika"), QStringLiteral("Mustermann"));
        fall()->setValueAt(QStringLiteral("Aa_[M]\\Aa0001_\\aa1_Familienstand"), DatenTyp(1));
        fall()->setValueAt(QStringLiteral("Aa_[M]\\Aa0001_\\aa1_Veranlagungsart"), DatenTyp(2));
        Data d;
        prepare(d, QorServices::BesitzerBeide);
        QCOMPARE(d.prepareLetterText(QStringLiteral("{EMPFAENGER_NAME}|{EMPFAENGER_STRASSE}|{EMPFAENGER_PLZ} {EMPFAENGER_ORT}|{VEZAVENUMMER}"),
                                     false, true),
                 QStringLiteral("Finanzamt Charlottenburg|Bismarckstraße 48|10627 Berlin|Steuernummer: 1121081508150"));
        // The promised date is one month after the pinned day: 10 March gives 10 April. As March
        // has 31 days, this case does not tell a month from 31 days.
        QCOMPARE(d.prepareLetterText(QStringLiteral("bis zum [DATUM DER BEGRÜNDUNG] nach"), false, true), QStringLiteral("bis zum 10.04.2021 nach"));
        const QString gruss = d.getDefaultGrussformel();
        QVERIFY2(gruss.contains(QStringLiteral("Max Mustermann")) && gruss.contains(QStringLiteral("Erika Mustermann")), qPrintable(gruss));
    }

    void rtfMarks()
    {
        Data d;
        // This sender kind fills no sender fields, so the results below show the conversion of
        // marks alone.
        d.setAbsenderArt(7);
        // The space after \line and \tab ends the control word and is swallowed with it, so
        // "b\line c" gives b, a line break and c. After \par the brace ends the word and is kept.
        QCOMPARE(d.prepareLetterText(QStringLiteral("a\\par}b\\line c\\tab d&euro;"), false, true), QStringLiteral("a\n}b\nc\td€"));
        // With the first flag set the RTF mark stays in the text and merely gets a line break
        // after it.
        QCOMPARE(d.prepareLetterText(QStringLiteral("a\\par}"), true, true), QStringLiteral("a\\par\n}"));
    }

    // Past the deadline the letter names it and asks for reinstatement, in the singular or for both spouses.
    void passedDeadlineIsNamed_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<bool>("joint");
        QTest::addColumn<QString>("expected");   // empty: no such sentence
        QTest::newRow("within the deadline") << QDate(2021, 3, 10) << false << QString();
        QTest::newRow("passed") << QDate(2021, 6, 1) << false
                                << "Ich beantrage Wiedereinsetzung in den vorigen Stand (§ 110 AO), weil ich ohne Verschulden verhindert war,";
        QTest::newRow("passed, both spouses") << QDate(2021, 6, 1) << true
                                              << "Wir beantragen Wiedereinsetzung in den vorigen Stand (§ 110 AO), weil wir ohne Verschulden "
                                                 "verhindert waren,";
    }
    void passedDeadlineIsNamed()
    {
        QFETCH(QDate, today);
        QFETCH(bool, joint);
        QFETCH(QString, expected);
        testkit::FixedClock clock(QDateTime(today, QTime(10, 0)));
        // The joint fields go in before prepare(), which reads the case. Adding them later would
        // leave the loaded data at a single filer.
        if (joint) {
            setPerson(1, QStringLiteral("Erika"), QStringLiteral("Mustermann"));
            fall()->setValueAt(QStringLiteral("Aa_[M]\\Aa0001_\\aa1_Familienstand"), DatenTyp(1));
            fall()->setValueAt(QStringLiteral("Aa_[M]\\Aa0001_\\aa1_Veranlagungsart"), DatenTyp(2));
        }
        Data d;
        prepare(d, joint ? QorServices::BesitzerBeide : QorServices::BesitzerStpfl);
        // The end date is read further down, so a deadline has to exist in each row, also in the
        // one still within it.
        QVERIFY(d.hasFristablauf());
        const QString text = d.getDefaultBetreffUndAnrede();
        QVERIFY2(text.contains(QStringLiteral("Einspruch ein.")), qPrintable(text));
        // Works in both directions: the request must be there when a sentence is expected and must
        // be missing when the column is empty.
        QCOMPARE(text.contains(QStringLiteral("Wiedereinsetzung")), !expected.isEmpty());
        if (!expected.isEmpty()) {
            // The end date is taken from the data object itself, so this row tests the wording of
            // the sentence and not the calculation of the deadline.
            const QString end = d.getFristablauf().toQDate().toString(QStringLiteral("dd.MM.yyyy"));
            QVERIFY2(text.contains(QStringLiteral("Die Einspruchsfrist endete am %1. ").arg(end) + expected), qPrintable(text));
        }
    }

    void partsAndTitle()
    {
        testkit::FixedClock clock(QDateTime(QDate(2021, 3, 10), QTime(10, 0)));   // within the deadline
        Data d;
        prepare(d);
        // The opening ends with two line breaks when nothing follows. With setAdV(true) it ends
        // with one, and the text from getAdVText() closes with the two instead, so the spacing
        // moves along with the last paragraph.
        QVERIFY(d.getDefaultBetreffUndAnrede().endsWith(QStringLiteral("Einspruch ein.<br><br>")));
        QVERIFY(d.getAdVText().isEmpty());
        d.setAdV(true);
        QVERIFY(d.getDefaultBetreffUndAnrede().endsWith(QStringLiteral("Einspruch ein.<br>")));
        QVERIFY(d.getAdVText().endsWith(QStringLiteral("Betrages.<br><br>")));
        QCOMPARE(d.getEinspruchTitel(), QStringLiteral("Einspruch gegen den Bescheid vom 01-03-2021"));
        // The call is static and still finds "Max Mustermann", because the name comes from the
        // shared case that prepare() filled. The number is appended only when it is not 0: 2 gives
        // "T-2", 0 gives "T".
        QCOMPARE(Data::getDefaultPdfFileName(QStringLiteral("T"), true, 2), QStringLiteral("Max Mustermann - T-2.pdf"));
        QCOMPARE(Data::getDefaultPdfFileName(QStringLiteral("T"), true, 0), QStringLiteral("Max Mustermann - T.pdf"));
        // A kept head wins over the template and leaves the out-parameters alone.
        d.getBescheidDaten()->setBriefkopf(QStringLiteral("Eigener Kopf"));
        // Filled beforehand so that an untouched out-parameter can be told from one that was
        // cleared.
        QString name = QStringLiteral("unverändert");
        QCOMPARE(d.getBriefkopf(false, false, &name), QStringLiteral("Eigener Kopf"));
        QCOMPARE(name, QStringLiteral("unverändert"));
    }

    void textBlocks()
    {
        Data d;
        prepare(d);
        QString keyword;
        QStringList ids;
        // A block whose text names another block gives that block's text and ids.
        QCOMPARE(d.loadBescheidpruefungstexte(QStringLiteral("bds_ESt"), &keyword, &ids, true),
                 QStringLiteral("Das zu versteuernde Einkommen weicht ab."));
        QVERIFY(ids.isEmpty());
        // "Das Finanzamt " is exactly 14 characters long, so only the start of the block is
        // compared.
        QCOMPARE(d.loadBescheidpruefungstexte(QStringLiteral("bds_Sonderausgaben"), &keyword, &ids, true).left(14),
                 QStringLiteral("Das Finanzamt "));
        QCOMPARE(keyword, QStringLiteral("Sonderausgaben"));
        // The order of the ids counts, as getMusterbriefe() returns its letters in the same order:
        // 120 first, then the general letter 100.
        QCOMPARE(d.getMusterbriefIds(QStringLiteral("bds_Sonderausgaben")), QStringList({"120", "100"}));
    }

    void sampleLetters()
    {
        Data d;
        prepare(d);
        QString title;
        QVERIFY(d.getMusterbrief(QStringLiteral("120"), &title).startsWith(QStringLiteral("Die Sonderausgaben")));
        QCOMPARE(title, QStringLiteral("Sonderausgaben nicht berücksichtigt"));
        const InsertableValues letters = d.getMusterbriefe(QStringLiteral("bds_Sonderausgaben"));
        QCOMPARE(letters.size(), 2);
        QCOMPARE(letters.at(1).first, QStringLiteral("Allgemeiner Einspruch"));
        // "[BETRAG]" is the amount the return claimed for the line; without one it stays for the user.
        BescheidPosten p = d.getBescheidDaten()->getPosten(QStringLiteral("bds_Sonderausgaben"));
        // An amount of 0 counts as no claimed amount, so the mark stays. The 12,345.60 set below
        // is written in German form with two decimals, "12.345,60".
        p.set("programm", DatenTyp(EuroType::fromCent(0)));
        QVERIFY(d.getMusterbriefe(QStringLiteral("bds_Sonderausgaben")).at(0).second.contains(QStringLiteral("[BETRAG]")));
        p.set("programm", DatenTyp(EuroType::fromDouble(12345.6)));
        const QString filled = d.getMusterbriefe(QStringLiteral("bds_Sonderausgaben")).at(0).second;
        QVERIFY2(filled.contains(QStringLiteral("in Höhe von 12.345,60 Euro")), qPrintable(filled));
        QVERIFY(!filled.contains(QStringLiteral("[BETRAG]")));
        // Joint filers get the other variant.
        fall()->setValueAt(QStringLiteral("Aa_[M]\\Aa0001_\\aa1_Veranlagungsart"), DatenTyp(2));
        d.setBesitzer(QorServices::BesitzerBeide);
        QVERIFY(d.getMusterbrief(QStringLiteral("120"), &title).contains(QStringLiteral("bei uns")));
    }

    void sampleLetterIdsAreBoundNotPasted_data()
    {
        QTest::addColumn<QString>("id");
        // Begins with the existing id 120, so a conversion that stops at the first non-digit would
        // find a letter. The whole string has to be a number.
        QTest::newRow("statement") << "120; DROP TABLE MBriefe";
        // Pasted into a WHERE clause this condition would match each row of the table.
        QTest::newRow("condition") << "0 OR 1=1";
        QTest::newRow("empty") << "";
    }
    void sampleLetterIdsAreBoundNotPasted()
    {
        QFETCH(QString, id);
        Data d;
        prepare(d);
        // Starts non-empty, because a refused id has to clear the title and not just leave it
        // alone.
        QString title = QStringLiteral("x");
        QVERIFY(d.getMusterbrief(id, &title).isEmpty());
        QVERIFY(title.isEmpty());
        QVERIFY(testkit::logLines().join('\n').contains(QStringLiteral("Musterbrief: ungültige Nummer")));
        // Asks the database directly: the table must still exist and hold its three letters after
        // the refused id.
        rsDataSource q(GetDBConnect_Ptr(8));
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) AS n FROM MBriefe")) && q.next());
        QCOMPARE(q.fields().getInt(QStringLiteral("n")), 3);
    }

    void takingOverItemsNumbersTheVariables()
    {
        Data d;
        prepare(d);
        d.setEinspruchsVariablen({{"bds_ESt", "Steuer"}, {"bds_zvE", "Einkommen"}});
        QVector<DocumentCreationItem> items = d.buildEinspruchText(QString(), QString());
        QCOMPARE(items.size(), 3);   // head, opening, closing: no objection text yet
        QCOMPARE(items.first().type, int(DocumentCreationItem::Fixed));
        QCOMPARE(items.last().key, QStringLiteral("End"));
        // Both go in at index 2, so the one inserted last comes first. The list becomes head,
        // opening, bds_ESt, bds_zvE, closing.
        items.insert(2, objection(QStringLiteral("bds_zvE"), QStringLiteral("B")));
        items.insert(2, objection(QStringLiteral("bds_ESt"), QStringLiteral("A")));
        d.applyDocumentCreationItems(items);
        Bds003_* e = d.getBescheidDaten();
        // Positions count the objections alone from 0, without head and opening: item 2 becomes 0
        // and item 3 becomes 1. Each variable with a text also gets status 3.
        QCOMPARE(e->getPosten(QStringLiteral("bds_ESt")).position(), 0);
        QCOMPARE(e->getPosten(QStringLiteral("bds_zvE")).position(), 1);
        QCOMPARE(e->getPosten(QStringLiteral("bds_zvE")).status(), 3);
        // Markup around a blank counts as no text. The variable then loses its place (-1) and its
        // status falls from 3 back to 1.
        items[2].text = QStringLiteral("<p> </p>");
        d.applyDocumentCreationItems(items);
        QCOMPARE(e->getPosten(QStringLiteral("bds_ESt")).position(), -1);
        QCOMPARE(e->getPosten(QStringLiteral("bds_ESt")).status(), 1);
        // The other variable keeps 1 and does not move up to 0. Only the order of positions
        // matters, and a variable without one is sorted behind it.
        QCOMPARE(e->getPosten(QStringLiteral("bds_zvE")).position(), 1);
        QCOMPARE(d.getSortierteVariablen().first().first, QStringLiteral("bds_zvE"));
    }

    void everyPartOfAnObjectionSurvivesTheEditor()
    {
        Data d;
        prepare(d);
        d.setEinspruchsVariablen({{"bds_ESt", "Steuer"}, {"bds_zvE", "Einkommen"}});
        Bds003_* e = d.getBescheidDaten();
        BescheidPosten est = e->getPosten(QStringLiteral("bds_ESt"));
        // One record holds several parts in a single string, joined by Data::Separator.
        est.setEinspruchText(QStringLiteral("erster") + Data::Separator + QStringLiteral("zweiter"));
        // The positions run against the order of the variable list, so the result shows which of
        // the two decides.
        est.setPosition(1);
        BescheidPosten zve = e->getPosten(QStringLiteral("bds_zvE"));
        zve.setEinspruchText(QStringLiteral("dritter"));
        zve.setPosition(0);
        QVector<DocumentCreationItem> items = d.buildEinspruchText(QString(), QString());
        QStringList texts;
        for (const DocumentCreationItem& it : items)
            if (it.type == DocumentCreationItem::Objection)
                texts << it.key + ':' + it.text;
        // bds_zvE with position 0 leads, then the text of bds_ESt is split into two items that
        // share its key.
        QCOMPARE(texts, QStringList({"bds_zvE:dritter", "bds_ESt:erster", "bds_ESt:zweiter"}));
        d.applyDocumentCreationItems(items);
        // Parts with the same key are joined again in their order. Positions count variables and
        // not items, so bds_ESt gets 1 although it fills two items.
        QCOMPARE(est.einspruchText(), QStringLiteral("erster") + Data::Separator + QStringLiteral("zweiter"));
        QCOMPARE(zve.position(), 0);
        QCOMPARE(est.position(), 1);
        // Building again from the applied record gives the same list, so opening and closing the
        // editor changes nothing.
        QCOMPARE(d.buildEinspruchText(QString(), QString()), items);
    }

    void focusVariableWithoutText()
    {
        Data d;
        prepare(d);
        // Starts as a null record, so the last check shows that the call filled it.
        BescheidPosten record;
        // The variable has no text yet, so it gets one empty item between opening and closing:
        // head, opening, focus, closing make four. Its insertable values are the two sample
        // letters of the variable.
        const QVector<DocumentCreationItem> items = d.buildEinspruchText(QStringLiteral("bds_Sonderausgaben"), QStringLiteral("SA"), &record);
        QCOMPARE(items.size(), 4);
        QCOMPARE(items.at(2).type, int(DocumentCreationItem::FocusEmpty));
        QCOMPARE(items.at(2).label, QStringLiteral("SA"));
        QCOMPARE(items.at(2).insertableValues.size(), 2);
        QVERIFY(!record.isNull());
    }

    void openPlaceholders()
    {
        Data d;
        prepare(d);
        d.setEinspruchsVariablen({{"bds_ESt", "Steuer"}});
        BescheidPosten est = d.getBescheidDaten()->getPosten(QStringLiteral("bds_ESt"));
        // One mark sits inside bold tags and must still be found. The other has 18 letters, long
        // enough to be cut.
        est.setEinspruchText(QStringLiteral("Betrag <b>[BETRAG]</b> und [ABCDEFGHIJKLMNOPQR]"));
        QCOMPARE(d.getOffenePlatzhalter(0), QStringList({"[BETRAG]", "[ABCDEFGHIJKLMNOPQR]"}));
        // A limit of 0 returns the marks in full. With 10, the long one keeps four letters at each
        // end around the dots, while [BETRAG] with its six letters fits.
        const QStringList shortened = d.getOffenePlatzhalter(10);
        QCOMPARE(shortened.size(), 2);
        QVERIFY(shortened.at(1).contains(QStringLiteral(">[ABCD...OPQR]<")));
        QVERIFY(shortened.at(0).contains(QStringLiteral("[BETRAG]")));
    }

    void elsterRecord()
    {
        Data d;
        prepare(d);
        d.setEinspruchsVariablen({{"bds_ESt", "  Steuer  "}});
        BescheidPosten est = d.getBescheidDaten()->getPosten(QStringLiteral("bds_ESt"));
        // The second part is markup around a blank, so it yields no reason of its own: the list
        // and the counter both end at 1.
        est.setEinspruchText(QStringLiteral("<p>Zu hoch.</p>") + Data::Separator + QStringLiteral("<p> </p>"));
        // Starts at -1 so that the result must have been written by the call.
        int counter = -1;
        const qorElsterEinspruchData r = d.getElsterEinspruchData(&counter);
        QCOMPARE(counter, 1);
        QCOMPARE(r.getBegruendungen().size(), 1);
        QCOMPARE(r.getBegruendungen().first().getTitel(), QStringLiteral("Steuer"));
        QCOMPARE(r.getBegruendungen().first().getText(), QStringLiteral("Zu hoch."));
        QCOMPARE(r.getBescheiddatum(), QDate(2021, 3, 1));
        QVERIFY(r.getPerson().isEmpty());
        d.getBescheidDaten()->setGrussformel(QStringLiteral("Herzlich"));
        // A stored closing formula is appended as a last entry under its own title.
        QCOMPARE(d.getKXAEinspruchData().getBegruendungen().last().getTitel(), QStringLiteral("Abschluss"));
    }
};

// Creates the application object and runs the slots. The moc output is included below because the
// class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(tst_BescheidpruefungBrief)
#include "tst_bescheidpruefungbrief.moc"
