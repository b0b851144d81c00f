// The client-data synchronisation against a client database of the client-management program:
// the comparison, taking ticked rows into the case, filling a new case, the processing dates,
// the value rules and the difference dialog.
#include "mainapp/rsdromainwindow.h"
#include "mandverw/mvdlg.h"
#include "kcore20/data/aa0001_.h"
#include "kcore20/program/mandantglobal.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/options/rsoptionsdict.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/options/tellumarparameter.h"
#include "kcore20/data/vezave.h"
#include "qorplatformapi512/testflags.h"
#include "testkit/testkit.h"
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QtTest>

namespace {
// The escaped backslash is a single one in the string. person() looks this path up, and the map
// rows name the same element by its last part, "Aa0001_".
const QString Element = QStringLiteral("Aa_[M]\\Aa0001_");
// Looked up on each call and not kept, because init() starts a new project for every test and a
// stored pointer could belong to an earlier one.
Vezave* active() { return GetVezavePtrGlobal(ProjektIndex::activeIndex()); }
DatenBase* person() { return active()->GetDB(Element); }
// Gives the stored value as text. The birth date checks go to person()->getValue() directly,
// because they need toDate() or isEmpty().
QString value(const char* field) { return person()->getValue(QLatin1String(field)).toQString(); }

// One row of the MandantenFelder table: field goes to dlgfeldname, column to dbfeldname, label to
// bezeichnung, and from and to are the product years. A row written with four strings keeps 0 for
// both years, and the tests expect such a row to apply to 2020.
struct Map
{
    QString field, column, label, typ;
    int from = 0, to = 0;
};

// The client database: one client 4711 with the given columns, the map rows for "Aa0001_",
// and the processing dates of case 3.
void writeClientDatabase(const QString& path, const QVariantMap& pers, const QList<Map>& map)
{
    {
        // The inner block ends the life of db and q before removeDatabase() below. Qt requires
        // that no QSqlDatabase or QSqlQuery still uses a connection when it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(path);
        // QVERIFY returns without a value, so this helper has to stay a void function.
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec("CREATE TABLE Mandanten (MandantNr INTEGER, Nummer TEXT)"));
        QVERIFY(q.exec("INSERT INTO Mandanten VALUES (4711, 'M-4711')"));
        QVERIFY(q.exec("CREATE TABLE FallAngaben (MandantNr INTEGER, FallNr INTEGER, DatumUnterlagen TEXT, DatumFrist TEXT, "
                       "DatumErstellt TEXT, DatumErklaerungAnMandant TEXT, DatumEingereicht TEXT, DatumBescheidErhalten TEXT, "
                       "DatumBescheid TEXT, DatumFristablauf TEXT, DatumBescheidGeprueft TEXT, DatumEinspruchEingelegt TEXT, "
                       "DatumFolgebescheid TEXT, DatumFolgeeinspruch TEXT, DatumFallAbgeschlossen TEXT, "
                       "BearbeiterkuerzelErstellt TEXT, BearbeiterkuerzelGeprueft TEXT, BearbeiterkuerzelEinspruchEingelegt TEXT, "
                       "Notizen TEXT)"));
        // FallNr 3 must match the case number that connectClient() announces. Columns not named
        // here stay NULL. The date tests look for these values in the case properties, for example
        // 2021-03-01 as the day the documents arrived.
        QVERIFY(q.exec("INSERT INTO FallAngaben (MandantNr, FallNr, DatumUnterlagen, DatumFrist, BearbeiterkuerzelErstellt, Notizen) "
                       "VALUES (4711, 3, '2021-03-01', '2021-07-31', 'AB', 'Belege fehlen')"));
        QVERIFY(q.exec("CREATE TABLE MandantenFelder (PRODUKTJAHR_AB INTEGER, PRODUKTJAHR_BIS INTEGER, dlgname TEXT, "
                       "variante TEXT, dlgfeldname TEXT, dbfeldname TEXT, bezeichnung TEXT, typ TEXT)"));
        for (const Map& m : map) {
            // The placeholders are bound by position, so the order below is from, to, field,
            // column, label, typ. The element name and variant are fixed, which means every mapped
            // field belongs to the taxpayer's element.
            q.prepare("INSERT INTO MandantenFelder VALUES (?, ?, 'Aa0001_', '0', ?, ?, ?, ?)");
            q.addBindValue(m.from);
            q.addBindValue(m.to);
            q.addBindValue(m.field);
            q.addBindValue(m.column);
            q.addBindValue(m.label);
            q.addBindValue(m.typ);
            QVERIFY(q.exec());
        }
        // columns and marks grow in step, one entry per key. With the keys Nachname and Vorname
        // the table gets "MandantNr TEXT, Nachname TEXT, Vorname TEXT" and the insert gets
        // "4711,?,?". The client number is therefore a literal and needs no bound value.
        QStringList columns{QStringLiteral("MandantNr")};
        QStringList marks{QStringLiteral("4711")};
        for (auto it = pers.begin(); it != pers.end(); ++it) {
            columns << it.key();
            marks << QStringLiteral("?");
        }
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE PersData (%1 TEXT)").arg(columns.join(QStringLiteral(" TEXT, ")))));
        q.prepare(QStringLiteral("INSERT INTO PersData (%1) VALUES (%2)").arg(columns.join(','), marks.join(',')));
        // A QVariantMap iterates in key order, here as in the loop that built the column list, so
        // each value meets its own column.
        for (const QVariant& v : pers)
            q.addBindValue(v);
        QVERIFY(q.exec());
        db.close();
    }
    // Frees the connection name, so that the next test can add "fixture" again for its own file.
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
}

// The last row is valid up to 2019 only. The tests synchronise for 2020, so the title "Dr." of the
// standard client must never show up as a difference.
const QList<Map> StandardMap{{"aa1_Vorname", "Vorname", "Vorname", ""},
                             {"aa1_Name", "Nachname", "Name", ""},
                             {"aa1_Geburtsdatum", "Geburtsdatum", "Geburtsdatum", "DATE_TYPE"},
                             {"aa1_Mandantennummer", "Nummer", "Mandantennummer", ""},
                             {"aa1_Telefon", "Telefon", "Telefon", ""},
                             {"aa1_Titel", "Titel", "Titel", "", 0, 2019}};
} // namespace

// Qt Test calls init() and cleanup() around every test function and every data row, so each one
// gets its own home folder, main window and new case. Most tests then fill the case, write a
// client database with connectClient(), synchronise, and look at the table, the case fields or the
// case properties.
class TestMvSync : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> m_home;
    std::unique_ptr<rsDroMainWindow> m_win;
    // Lives as long as the test object, unlike the home and the window, so init() has to empty it.
    QTableWidget m_table;

    // Writes the database into the test's home first and then announces client 4711, case 3, year
    // 2020 and that folder. Call it once per test: a second call would meet the existing tables in
    // the same file and CREATE TABLE would fail.
    void connectClient(const QVariantMap& pers, const QList<Map>& map = StandardMap)
    {
        writeClientDatabase(m_home->path() + "/Mandanten.sqlite", pers, map);
        mvSetReceivedClient(QString(), 4711, 3, 2020, m_home->path());
    }
    // Set against fillCase(), the first name is equal, while the surname, birth date, number,
    // phone and title differ. The contact flag "0" is what keeps the phone out of the comparison.
    QVariantMap standardClient() const
    {
        return {{"Vorname", "Max"}, {"Nachname", "Neumann"}, {"Geburtsdatum", "01.02.1970"}, {"Nummer", "M-4711"},
                {"Telefon", "0800 123"}, {"Titel", "Dr."}, {"mv1_kontaktuebernahme", "0"}};
    }
    // Sets no birth date, so the case side of that row is empty in the comparison.
    void fillCase()
    {
        person()->setValue("aa1_Vorname", DatenTyp("Max"));
        person()->setValue("aa1_Name", DatenTyp("Altmann"));
        person()->setValue("aa1_Mandantennummer", DatenTyp("alt"));
        person()->setValue("aa1_Telefon", DatenTyp("0700"));
        person()->setValue("aa1_Titel", DatenTyp(""));
    }
    // Fixes the direction, client to case, and the year 2020. The year is passed by address, so
    // the local variable has to outlive the call. A null table is used for the runs that fill the
    // case without asking.
    int run(MVSyncAction action, QTableWidget* table)
    {
        const int year = 2020;
        return mvSynchronizeCase(action, MVSync_fromMV, 1, table, &year, ProjektIndex::activeIndex());
    }
    // Turns each row into "label=client value/case value", for example "Name=Neumann/Altmann".
    // Column 3, the tick, is checked separately.
    QStringList labels() const
    {
        QStringList l;
        for (int r = 0; r < m_table.rowCount(); ++r)
            l << m_table.item(r, 0)->text() + "=" + m_table.item(r, 1)->text() + "/" + m_table.item(r, 2)->text();
        return l;
    }

private slots:
    void initTestCase() { rs_setAnyTest(true); }
    void init()
    {
        m_home.reset(new testkit::TempHome);
        testkit::resetProgram(0x1 | 0x2 | 0x8 | 0x200);
        mvResetExchange();
        GetMandantGlobal(-1);
        // Set before the window is built, so its constructor already runs in this mode.
        rs_getTellumarParameterPtr()->setMVMode(1);
        m_win.reset(new rsDroMainWindow);
        rs_setCommonMainWindow(m_win.get());
        m_table.setColumnCount(4);
        m_table.setRowCount(0);
        rs_neuesProjekt(ProjektIndex::activeIndex());
        // The taxpayer's element is the case model's own class, with its declared fields.
        QVERIFY(dynamic_cast<Aa0001_*>(person()));
    }
    void cleanup()
    {
        // The global pointer is cleared before the window is destroyed, so that nothing can reach
        // a deleted window through it.
        rs_setCommonMainWindow(nullptr);
        m_win.reset();
        GetMandantGlobal(-1);
        rs_getTellumarParameterPtr()->setMVMode(0);
        mvResetExchange();
        m_home.reset();
    }

    // The comparison lists what differs, shown as read; the client number is no choice, the
    // phone without the contact flag and a row of earlier years are left out.
    void compareListsDifferences()
    {
        fillCase();
        connectClient(standardClient());
        // Of the six mapped rows two remain: the first name is equal, and number, phone and title
        // are left out.
        QCOMPARE(run(MVSync_compare, &m_table), 2);
        // The rows do not come in map order, where the name stands before the birth date. Tests
        // that pick a row by index rely on the order shown here.
        QCOMPARE(labels(), (QStringList{"Geburtsdatum=01.02.1970/", "Name=Neumann/Altmann"}));
        QCOMPARE(m_table.item(0, 3)->checkState(), Qt::Checked);
        // Comparing only lists: the case must still hold its old name.
        QCOMPARE(value("aa1_Name"), QStringLiteral("Altmann"));
    }

    // Only the ticked rows are written (identified by their map row, not their position),
    // and the client number follows the client management.
    void applyTickedRows()
    {
        fillCase();
        connectClient(standardClient());
        QCOMPARE(run(MVSync_compare, &m_table), 2);
        m_table.item(1, 3)->setCheckState(Qt::Unchecked); // "Name" stays
        run(MVSync_updateFileData, &m_table);
        QCOMPARE(value("aa1_Name"), QStringLiteral("Altmann"));
        QCOMPARE(person()->getValue("aa1_Geburtsdatum").toDate().toString(), QStringLiteral("01.02.1970"));
        // The number was never a row in the table, yet the update replaces "alt" with it.
        QCOMPARE(value("aa1_Mandantennummer"), QStringLiteral("M-4711"));
        QCOMPARE(value("aa1_Telefon"), QStringLiteral("0700"));
    }

    // No difference: 0, no rows, and the processing dates go into the case properties.
    void identicalDataTransfersDates()
    {
        // The values mirror fillCase(), with an empty birth date because the case has none. Only
        // the number in the Mandanten table differs, "M-4711" against "alt" here.
        connectClient({{"Vorname", "Max"}, {"Nachname", "Altmann"}, {"Geburtsdatum", ""}, {"Nummer", "alt"}, {"Telefon", ""}, {"Titel", ""}});
        fillCase();
        QCOMPARE(run(MVSync_compare, &m_table), 0);
        QCOMPARE(m_table.rowCount(), 0);
        rsOptionsDict* props = rsOptionsGlobal::getOptionsDict(QStringLiteral("FileProperties"));
        QVERIFY(props);
        QCOMPARE(props->getData("BearbeitungUnterlagenErhaltenAm").toDate(), QDate(2021, 3, 1));
        QCOMPARE(props->getData("BearbeitungErklaerungBearbeiter").toString(), QStringLiteral("AB"));
        QCOMPARE(props->getData("FallNotiz").toString(), QStringLiteral("Belege fehlen"));
        // This number can only come from the Mandanten table, since the client record in this test
        // says "alt".
        QCOMPARE(props->getData("VezavepflichtigerMandantennummer").toString(), QStringLiteral("M-4711"));
    }

    // After a takeover the dates are left alone once, and the mark is cleared.
    void takeoverKeepsDatesOnce()
    {
        connectClient(standardClient());
        rsOptionsDict* props = rsOptionsGlobal::getOptionsDict(QStringLiteral("FileProperties"));
        // Removed first, so that a note found later can only come from one of the two runs below.
        props->remove("FallNotiz");
        m_win->setProperty("slotDoAfterDatenuebernameDialog", 1);
        run(MVSync_createFromMV, nullptr);
        QVERIFY(!props->contains("FallNotiz"));
        QCOMPARE(m_win->property("slotDoAfterDatenuebernameDialog").toInt(), 0);
        run(MVSync_createFromMV, nullptr);
        QCOMPARE(props->getData("FallNotiz").toString(), QStringLiteral("Belege fehlen"));
    }

    // A new case is filled from the client record without asking.
    void createFromClient()
    {
        connectClient(standardClient());
        // Uses the overload that takes the year by value. First name, surname and birth date are
        // all new to the empty case, hence at least 3 changes.
        const int changed = mvSynchronizeCase(MVSync_createFromMV, MVSync_fromMV, 1, 0, 2020, ProjektIndex::activeIndex());
        QVERIFY(changed >= 3);
        QCOMPARE(value("aa1_Vorname"), QStringLiteral("Max"));
        QCOMPARE(value("aa1_Name"), QStringLiteral("Neumann"));
    }

    // A mapped column the client database lacks: a message, and the case stays as it was.
    void missingColumnLeavesCase()
    {
        fillCase();
        QList<Map> map = StandardMap;
        map << Map{"aa1_Beruf", "Beruf", "Beruf", ""};
        connectClient(standardClient(), map);
        testkit::InteractionScript s;
        // The answer has to be queued before the run, because the message appears in the middle of
        // it.
        s.answerButton(0);
        QCOMPARE(run(MVSync_createFromMV, nullptr), 0);
        QCOMPARE(s.asked().size(), 1);
        QVERIFY(s.asked().at(0).text.contains(QStringLiteral("\"Beruf\"")));
        QCOMPARE(value("aa1_Name"), QStringLiteral("Altmann"));
    }

    // The value rules that make two texts equal (or not).
    void valueRules_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typ");
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("caseValue");
        QTest::addColumn<int>("differences");
        // Without blanks and slashes both sides read 1234567890, so they are equal. The third row
        // ends in 1 on the client side and must count as a difference.
        QTest::newRow("tax number with slashes") << "aa30_Vezavenummer" << "VezavenummerMG" << "" << "12 345 67890" << "12/345/6789/0" << 0;
        QTest::newRow("tax number Neu") << "ad30_Vezavenummer" << "VezavenummerUnternehmen" << "" << "" << "Neu" << 0;
        QTest::newRow("tax number differs") << "aa30_Vezavenummer" << "VezavenummerMG" << "" << "12 345 67891" << "12/345/6789/0" << 1;
        // The map row's type decides: as INT_TYPE an empty text equals "0", while with UNDEF_TYPE
        // in the next row the same pair differs.
        QTest::newRow("int empty is zero") << "aa1_Kinder" << "Kinder" << "INT_TYPE" << "" << "0" << 0;
        QTest::newRow("text empty is not zero") << "aa1_Kinder" << "Kinder" << "UNDEF_TYPE" << "" << "0" << 1;
        QTest::newRow("markup shown as text") << "aa1_Kinder" << "Kinder" << "" << "<b>]]></b>" << "" << 1;
    }
    void valueRules()
    {
        QFETCH(QString, field);
        QFETCH(QString, column);
        QFETCH(QString, typ);
        QFETCH(QString, client);
        QFETCH(QString, caseValue);
        QFETCH(int, differences);
        person()->setValue(field, DatenTyp(caseValue));
        // The database holds this one column and one map row, so the count can only be 0 or 1.
        connectClient({{column, client}}, {Map{field, column, "Feld", typ}});
        QCOMPARE(run(MVSync_compare, &m_table), differences);
        // Without a difference there is no row, and item(0, 1) would be a null pointer.
        if (differences)
            QCOMPARE(m_table.item(0, 1)->text(), client);
    }

    // The dialog: nothing to show answers 0 at once; accepted with one row unticked, exactly the
    // ticked row is written; cancelled, nothing.
    void dialog_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("accepted") << true;
        QTest::newRow("cancelled") << false;
    }
    void dialog()
    {
        QFETCH(bool, accept);
        fillCase();
        connectClient(standardClient());
        testkit::InteractionScript s;
        // Registered before the dialog is opened, because mvShowImportDialog() returns only after
        // this handler has accepted or rejected it.
        s.answerDialog([accept](QDialog* d) {
            auto* dlg = qobject_cast<rsMVImportDialog*>(d);
            QVERIFY(dlg);
            QCOMPARE(dlg->windowTitle(), QStringLiteral("Unterschiede beim Einladen (Mandantendaten -> Fall)"));
            QCOMPARE(dlg->table()->rowCount(), 2);
            dlg->table()->item(0, 3)->setCheckState(Qt::Unchecked); // the birth date stays
            if (accept)
                dlg->accept();
            else
                dlg->reject();
        });
        int year = 2020;
        const int answer = mvShowImportDialog(m_win.get(), 1, 1, &year, ProjektIndex::activeIndex());
        // Accepting gives 2, and cancelling gives 0, the same answer as when there is nothing to
        // show.
        QCOMPARE(answer, accept ? 2 : 0);
        QCOMPARE(value("aa1_Name"), accept ? QStringLiteral("Neumann") : QStringLiteral("Altmann"));
        // Holds for both data rows: the date was unticked in one and the whole dialog cancelled in
        // the other.
        QVERIFY(person()->getValue("aa1_Geburtsdatum").isEmpty());
    }
    void dialogWithoutDifferences()
    {
        connectClient({{"Vorname", "Max"}}, {Map{"aa1_Vorname", "Vorname", "Vorname", ""}});
        person()->setValue("aa1_Vorname", DatenTyp("Max"));
        // The script has no answers queued. It is there to count, and must have seen no dialog at
        // all.
        testkit::InteractionScript s;
        int year = 2020;
        QCOMPARE(mvShowImportDialog(m_win.get(), 1, 1, &year, ProjektIndex::activeIndex()), 0);
        QCOMPARE(s.asked().size(), 0);
    }

    // The element list follows the program mode and leaves no stale entries.
    void syncElements()
    {
        // Keeps a reference. The second call below ignores its result and reads the list through
        // this one, so the test also relies on both calls filling the same vector.
        QVector<MVSyncElement>& list = mvGetSyncElements(1, 2020, ProjektIndex::activeIndex());
        QCOMPARE(list[0].elementName(), QStringLiteral("Aa0001"));
        QCOMPARE(list[3].elementName(), QStringLiteral("Aa0030"));
        QCOMPARE(list[3].variant(), 0x1019);
        QVERIFY(list[4].elementName().isEmpty());
        QOR::Project::setCurrentModi(0x4000);
        mvGetSyncElements(1, 2020, ProjektIndex::activeIndex());
        QCOMPARE(list[0].elementName(), QStringLiteral("Bnr0001"));
        QCOMPARE(list[1].variant(), 2);
        // The first mode filled the list up to index 3, so an old entry would show here if the
        // second call did not clear it.
        QVERIFY(list[2].elementName().isEmpty());
        // The mode is global, so it is set back before the element objects below are built.
        QOR::Project::setCurrentModi(0x1);
        const MVSyncElement bank(nullptr, "Kont", "Aa0020", 0);
        QCOMPARE(bank.secondModulePath(), QStringLiteral("Kont_[M]"));
        QCOMPARE(bank.secondElementName(), QStringLiteral("Ad0020_"));
        const MVSyncElement tax(nullptr, "Aa", "Aa0030", 0);
        QCOMPARE(tax.secondModulePath(), QStringLiteral("Ad_[M]"));
        // Not just a change of prefix: Aa0030 pairs with Ad0031_, whereas Aa0020 above keeps its
        // number.
        QCOMPARE(tax.secondElementName(), QStringLiteral("Ad0031_"));
        QCOMPARE(MVSyncElement(nullptr, "Aa", "Aa0001", 2).elementKey(), QStringLiteral("Aa0001_(2)"));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the generated moc code has to be included
// after it. Without that the meta object with the test slots would be missing when linking.
QTEST_MAIN(TestMvSync)
#include "tst_mvsync.moc"
