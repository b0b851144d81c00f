/*
 * Checks how a run is set up and torn down: ini keys override the database slots, initAllLocal
 * prepares the run, and exitAllLocal releases what it held. Slots, options, parser functions and
 * the COM count belong to the process, so init puts the slots back before every test and data row,
 * and each test creates its own temporary home first. The tear-down tests fill the shared objects,
 * call exitAllLocal and then look for anything left, even across two runs in one process.
 */
#include "mainapp/veno.h"
#include "mainapp/modes/venomodi.h"
#include "kcore20/database/dbconnect.h"
#include "kcore20/data/fallverwaltung.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/protokoll_.h"
#include "kcore20/data/vezave.h"
#include "kgui20/elster/abgabeagent.h"
#include "kgui20/backstage/rsbackstagewidgetnative.h"
#include "kkont20/kontoglobal.h"
#include "kreli20/zeigevezave.h"
#include "kcore20/globalinst.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/parser/rsparserfunctionfactory.h"
#include "kcore20/options/venoini.h"
#include "qorplatformapi512/folders.h"
#include "qorplatformapi512/scopeperformancechecker.h"
#include "testkit/testkit.h"
#include "windows/com.h"
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

// The aliases are needed because Q_DECLARE_METATYPE is a macro: the comma in QMap<QString,
// QString> would split it into two arguments.
typedef QMap<QString, QString> Ini;
// Maps a slot number to the text expected there.
typedef QMap<int, QString> SlotNames;
Q_DECLARE_METATYPE(Ini)
Q_DECLARE_METATYPE(SlotNames)

class TestVenoLocal : public QObject
{
    Q_OBJECT

    static void writeIni(const Ini& ini)
    {
        // Writes to the process-wide ini object, so the callers create their TempHome before they
        // call this.
        VenoIni* v = VenoIni::getInstance();
        for (auto it = ini.begin(); it != ini.end(); ++it)
            v->writeString(VenoIni::mainSection(), it.key(), it.value());
    }

private slots:
    void init()
    {
        // An override made by one data row would otherwise still be in the slots when the next row
        // starts.
        QOR::global::GetGlobal()->setRestartModi(0);
        VenoModi::writeDatabaseSlots();
        for (int s = 0; s < GlobalInst::DbSlotCount; ++s) {
            // Slots from 26 up are emptied here explicitly; the directory is cleared for every
            // slot.
            if (s >= 26)
                QOR::global::GetGlobal()->setDbSlot(s, QString(), QString());
            QOR::global::GetGlobal()->SetDB_Dir(s, QString());
        }
    }

    // Each row names only the slots it cares about; slots missing from a map are not checked.
    void overrides_data()
    {
        QTest::addColumn<Ini>("ini");
        QTest::addColumn<SlotNames>("names");   // expected data-source names
        QTest::addColumn<SlotNames>("files");   // expected file names
        QTest::addColumn<SlotNames>("dirs");    // expected directories

        QTest::newRow("no keys") << Ini{} << SlotNames{{0, "Tellumar"}, {2, ""}, {13, "Tellu20bfh"}} << SlotNames{{0, "main20.mdb"}}
                                 << SlotNames{{0, ""}};
        // INSTCOUNT is appended to the data-source name, "Tellumar" becoming "Tellumar2". An empty
        // name stays empty; with the suffix, an unused slot would look configured under the name
        // "2".
        QTest::newRow("INSTCOUNT on non-empty names only")
            << Ini{{"INSTCOUNT", "2"}}
            << SlotNames{{0, "Tellumar2"}, {13, "Tellu20bfh2"}, {2, ""}, {6, ""}, {11, ""}, {14, ""}, {15, ""}, {17, ""},
                         {23, ""}, {24, ""}, {26, ""}, {29, ""}, {25, "fahrtenbuch2"}}
            << SlotNames{{2, ""}} << SlotNames{};
        // A name of its own gets no suffix: slot 0 is "Eigene", not "Eigene2". Slot 8 shows that
        // the suffix still reaches the others, and that file names never get it.
        QTest::newRow("plain keys replace slot 0, suffix dropped")
            << Ini{{"INSTCOUNT", "2"}, {"DB_ODBC_NAME", "Eigene"}, {"DB_NAME", "eigen.mdb"}, {"DB_DIR", "/opt/db"}}
            << SlotNames{{0, "Eigene"}, {8, "Tellumar2"}} << SlotNames{{0, "eigen.mdb"}, {8, "main20.mdb"}}
            << SlotNames{{0, "/opt/db"}, {8, ""}};
        // The three settings of a slot are independent: slot 7 takes a new file name and keeps
        // "Finanzamt", while slot 29 gets a name and a directory and its file name stays empty.
        QTest::newRow("numbered keys from 1")
            << Ini{{"DB_ODBC_NAME3", "Tipps"}, {"DB_NAME7", "fa.mdb"}, {"DB_DIR29", "/srv"}, {"DB_ODBC_NAME29", "Neu"}}
            << SlotNames{{3, "Tipps"}, {29, "Neu"}, {7, "Finanzamt"}} << SlotNames{{7, "fa.mdb"}, {29, ""}}
            << SlotNames{{29, "/srv"}};
        // Slot 0 listens only to the keys without a number.
        QTest::newRow("numbered keys of slot 0 have no effect")
            << Ini{{"DB_ODBC_NAME0", "Falsch"}, {"DB_NAME0", "falsch.mdb"}, {"DB_DIR0", "/falsch"}}
            << SlotNames{{0, "Tellumar"}} << SlotNames{{0, "main20.mdb"}} << SlotNames{{0, ""}};
        QTest::newRow("empty values leave the slot") << Ini{{"DB_ODBC_NAME", ""}, {"DB_NAME4", ""}}
                                                     << SlotNames{{0, "Tellumar"}} << SlotNames{{4, "plzortbl.mdb"}} << SlotNames{};
        // The suffix is not added to a name filled in by key here either: with INSTCOUNT 5 the
        // result is "Extra", not "Extra5".
        QTest::newRow("empty slot can be filled") << Ini{{"DB_NAME2", "extra.mdb"}, {"DB_ODBC_NAME2", "Extra"}, {"INSTCOUNT", "5"}}
                                                  << SlotNames{{2, "Extra"}} << SlotNames{{2, "extra.mdb"}} << SlotNames{};
    }

    void overrides()
    {
        QFETCH(Ini, ini);
        QFETCH(SlotNames, names);
        QFETCH(SlotNames, files);
        QFETCH(SlotNames, dirs);
        testkit::TempHome home;
        writeIni(ini);
        // The ini must be written before this call, which carries its keys over into the global
        // slots.
        VenoLocal::applyDatabaseOverrides();
        const GlobalInst* g = QOR::global::GetGlobal();
        for (auto it = names.begin(); it != names.end(); ++it)
            QCOMPARE(g->GetDB_Odbc_Name(it.key()), it.value());
        for (auto it = files.begin(); it != files.end(); ++it)
            QCOMPARE(g->GetDB_Name(it.key()), it.value());
        for (auto it = dirs.begin(); it != dirs.end(); ++it)
            QCOMPARE(g->GetDB_Dir(it.key()), it.value());
    }

    void initAndExit()
    {
        testkit::TempHome home;
        // Stores 1 so that the run-only 0 set by initAllLocal can be told apart from the stored
        // value.
        rsOptionsGlobal::getInstance()->updateOptionData(QStringLiteral("validateDataKXAactive"), QStringLiteral("Printer"), 1);
        writeIni({{"INSTCOUNT", "7"}});

        VenoLocal::initAllLocal();

        rsParserfunctionFactory* f = rsParserfunctionFactory::getParserfunctionFactory();
        QVERIFY(f->getFunction(QStringLiteral("AssiUserFunc"), 3));
        QVERIFY(f->getFunction(QStringLiteral("AnlagenDB2_UserFunc"), 1));
        // A function is found by its name and the number together, so the right name with the
        // wrong number finds nothing.
        QVERIFY(!f->getFunction(QStringLiteral("AnlagenDB2_UserFunc"), 3));
        // Kept to prove by pointer comparison that a second initialisation does not replace the
        // object.
        rsParserfunction* assi = f->getFunction(QStringLiteral("AssiUserFunc"), 3);

        QVERIFY(testkit::logLines().contains(QStringLiteral("CoInitialize: Done   - [0]")));
        QCOMPARE(QOR::global::GetGlobal()->GetDB_Odbc_Name(0), QStringLiteral("Tellumar7"));
        QCOMPARE(rsOptionsGlobal::getInstance()->getOptionInt(QStringLiteral("validateDataKXAactive"), QStringLiteral("Printer")), 0);
        // The snapshots also fix the order of the steps inside initAllLocal.
        QCOMPARE(QorPlatformApi::ScopePerformanceChecker::lastSnapshots(QStringLiteral("initAllLocal")),
                 (QStringList{"ParserfunctionFactory", "CoInitialize", "SetDB", "PN init", "updateOptionDataNotPersistent"}));

        // The run-only value is not written: a reload of the store brings the stored 1 back.
        rsOptionsGlobal::reload();
        QCOMPARE(rsOptionsGlobal::getInstance()->getOptionInt(QStringLiteral("validateDataKXAactive"), QStringLiteral("Printer")), 1);

        // A second run registers nothing again and keeps the first objects.
        VenoLocal::initAllLocal();
        QCOMPARE(f->getFunction(QStringLiteral("AssiUserFunc"), 3), assi);
        // The number is the result of the COM call: 0 is S_OK, and 1 is S_FALSE, meaning that COM
        // was already initialised on this thread.
        QVERIFY(testkit::logLines().contains(QStringLiteral("CoInitialize: Done   - [1]")));

        // Opens connections in three slots so that the tear-down has something to close.
        QVERIFY(GetDBConnect_Ptr(0));
        QVERIFY(GetDBConnect_Ptr(5));
        QVERIFY(GetDBConnect_Ptr(25));
        // Two set-ups need two tear-downs: a COM initialisation that returned S_FALSE counts as
        // well and needs its own CoUninitialize. Only then is the count checked below 0.
        VenoLocal::exitAllLocal();
        VenoLocal::exitAllLocal();
        QVERIFY(!rs_isDBConnected(0));
        QVERIFY(!rs_isDBConnected(5));
        QVERIFY(!rs_isDBConnected(25));
        QCOMPARE(rs_comInitCount(), 0);
    }

    // The tear-down frees, in its order, what the run held; a second run in the same process
    // starts from nothing and ends the same way.
    void exitReleasesInOrderAndRunsTwice()
    {
        testkit::TempHome home;
        // Compared as a whole list, so an added, missing or moved step fails. Slot 0 is closed
        // before the other slots, and COM is released last.
        const QStringList order{"FensterStack", "Protokoll", "UndoRedo", "DB 0", "Konto", "Fabu", "Mandant", "DB 1-29",
                                "FV", "PN", "BV", "AbgabeAgent", "BookingFactory", "Vezave", "SetVezave_Ptr",
                                "BackStage", "Word", "CoUninitialize"};
        for (int run = 0; run < 2; ++run) {
            VenoLocal::initAllLocal();
            const ProjektIndex active = ProjektIndex::activeIndex();
            Vezave* v = GetVezavePtrGlobal(active);
            QVERIFY(v);
            // These checks matter on the second pass, where they fail if the first tear-down left
            // entries behind.
            QCOMPARE(active.GetProtokoll()->count(), 0);   // nothing left from the first run
            QVERIFY(!active.GetUndoRedo()->canUndo());
            QVERIFY(QOR::global::FV(active, 0)->vehicles().isEmpty());
            // Passing false only asks for an existing agent; true, as used further down, creates
            // one.
            QVERIFY(!QOR::AbgabeAgent::instance(false));
            QVERIFY(!rsBackStageWidgetNativeObject::instance());

            // From here on each holder gets some content, because releasing empty objects would
            // prove little.
            active.GetProtokoll()->Add(802, 1, QStringLiteral("Lauf"));
            active.GetUndoRedo()->record(QStringLiteral("Aa_[M]"), QStringLiteral("x"), DatenTyp(1), DatenTyp(2));
            QOR::global::FV(active, 0)->add(QStringLiteral("Kombi"));
            QOR::global::BV(active, 0)->add(QStringLiteral("Beleg 1"));
            QOR::AbgabeAgent::instance(true)->addRequest(QStringLiteral("formular_ausdruck_kopie"));
            // A QPointer turns null when its object is deleted, which is how the check after the
            // tear-down sees that exitAllLocal destroyed the widget. The test itself must not
            // delete it.
            QPointer<rsBackStageWidgetNative> backstage = new rsBackStageWidgetNative();
            rsBackStageWidgetNativeObject::setInstance(backstage);
            KontoGlobal* konto = KontoGlobal::forCase(active);
            QVERIFY(konto && GetDBConnect_Ptr(5));
            v->setValueAt(QStringLiteral("Aa_[M]\\Aa0001_\\aa1_Vorname"), DatenTyp("Erika"));

            VenoLocal::exitAllLocal();
            QCOMPARE(VenoLocal::lastExitSteps(), order);
            QVERIFY(!rs_isDBConnected(5));
            QVERIFY(!rs_isDBConnected(0));
            QVERIFY(!QOR::AbgabeAgent::instance(false));
            QVERIFY(backstage.isNull());
            QVERIFY(!rsBackStageWidgetNativeObject::instance());
            QCOMPARE(rs_comInitCount(), 0);
            // The default case comes back empty.
            QVERIFY(GetVezavePtrGlobal(ProjektIndex::activeIndex())
                        ->value(QStringLiteral("Aa_[M]\\Aa0001_\\aa1_Vorname")).getText().isEmpty());
        }
    }

    void comFailureIsLoggedAndRunGoesOn()
    {
        testkit::TempHome home;
        // COM is set up first with another threading model, so the call in initAllLocal fails with
        // RPC_E_CHANGED_MODE, which is -2147417850 as a signed number.
        QCOMPARE(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        VenoLocal::initAllLocal();
        QVERIFY(testkit::logLines().contains(QStringLiteral("CoInitialize: Failed - [-2147417850]")));
        // The fallback 9 would show if the option had never been set; 0 proves that the steps
        // after the failed COM call still ran.
        QCOMPARE(rsOptionsGlobal::getInstance()->getOptionInt(QStringLiteral("validateDataKXAactive"), QStringLiteral("Printer"), 9), 0);
        VenoLocal::exitAllLocal();
        // Balances the test's own initialisation. A failed initialisation must not be balanced, so
        // exitAllLocal has to leave this one alone.
        CoUninitialize();
        QCOMPARE(rs_comInitCount(), 0);
    }

    void slotIsSqliteFileInDataFolder()
    {
        testkit::TempHome home;
        QSqlDatabase* db = GetDBConnect_Ptr(13);
        QVERIFY(db && db->isOpen());
        QCOMPARE(db->databaseName(), QorPlatformApi::Folders::dataFolder() + QStringLiteral("/bfh.sqlite"));
        QSqlQuery q(*db);
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE t (a INTEGER)")));
        // Removing the connection must leave the database file in place.
        rs_deleteDBConnection(13);
        QVERIFY(QFile::exists(QorPlatformApi::Folders::dataFolder() + QStringLiteral("/bfh.sqlite")));

        QVERIFY(!GetDBConnect_Ptr(2));   // empty slot
        // This name climbs out of the data folder. The slot must give no connection, and no file
        // may be created outside on the way to the refusal.
        QOR::global::GetGlobal()->SetDB_Name(2, QStringLiteral("../../draussen.mdb"));
        QVERIFY(!GetDBConnect_Ptr(2));   // a name that leaves the folder is refused
        QVERIFY(!QFile::exists(QorPlatformApi::Folders::root() + QStringLiteral("/draussen.sqlite")));
    }
};

QTEST_MAIN(TestVenoLocal)
#include "tst_venolocal.moc"
