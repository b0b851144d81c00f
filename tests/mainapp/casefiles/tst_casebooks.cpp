// The books and the logbook of a case in the running program: a new case of the EÜR or logbook
// mode gets them, commands change them on disk, the case file carries them, closing drops them.
#include "mainapp/programrun.h"
#include "mainapp/rsdromainwindow.h"
#include "mainapp/venomain.h"
#include "kcore20/casefile/caseparts.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/data/vezave.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/options/venoini.h"
#include "kcore20/program/project.h"
#include "kfabu20/fabuglobal.h"
#include "kgui20/rscommonapplication.h"
#include "kgui20/casefile/getfabuglobalexternal.h"
#include "kgui20/mainwindow/rsevents.h"
#include "kgui20/dataview/verwaltung.h"
#include "kkont20/kontofactory.h"
#include "kkont20/kontoglobal.h"
#include "kcore20/casefile/dateifabrik.h"
#include "qorplatformapi512/folders.h"
#include "testkit/testkit.h"
#include "kgui20/wizards/rswizzarddialog.h"
#include <QDir>
#include <QLineEdit>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace {
// Runs the whole program inside the test process and drives its main window from a hook, so mode
// switches, commands and saving work on real files. inProgram installs the hook, starts the run
// and returns when the run has ended. The EÜR and logbook helpers follow one another in a single
// run and share its temporary home and fixed clock. They check each step twice, through the
// program's own objects and through the database file on disk. The last test needs no window and
// works on the active case directly.
int runProgram()
{ return programrun::run(); }

// Handling one event can post another, so a single pass may leave follow-up work undone. Five
// passes let short chains of posted events finish before the caller checks anything.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// A count read from the database file on disk, on a connection of its own.
int countOnDisk(const QString& file, const QString& table)
{
    // Stays -1 when the file can't be opened or the query fails, so a missing table or file is
    // never mistaken for an empty table, which gives 0.
    int n = -1;
    {
        // A named connection leaves the program's own connections alone. The inner block destroys
        // the database handle and the query before the connection is removed; Qt warns about a
        // connection that is still in use otherwise.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("casebooks_check"));
        db.setDatabaseName(file);
        // Must be set before open. Read-only also keeps SQLite from creating a missing file, which
        // would turn a wrong path into an empty database.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table) && q.next())
                n = q.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("casebooks_check"));
    return n;
}

// Gives bare file names, so callers put the folder in front again. A folder that doesn't exist
// gives an empty list.
QStringList workingFiles()
{
    return QDir(QorPlatformApi::Folders::writableHome() + QStringLiteral("/Arbeitsdateien")).entryList(QDir::Files);
}

long send(rsDroMainWindow* w, int id)
{
    rsCommandEvt evt(id, 0L);
    return w->command(&evt);
}

// The mode call takes no path, so the path is stored in the option and the ini entry first and the
// call comes last.
void openCase(rsDroMainWindow* w, unsigned long mode, const QString& path)
{
    rsOptionsGlobal::getInstance()->updateOptionData(QStringLiteral("DatenuebernahmeDateiAusProgrammAuswahl"),
                                                     QStringLiteral("Private"), path);
    VenoIni::getInstance()->writeString(VenoIni::mainSection(), QStringLiteral("LastProject"), path);
    w->slotHandleModiSelection(mode, 1316);
    settle();
}

bool caseChanged() { return ProjektIndex::activeIndex().vezave()->SichernNoetig() != 0; }
} // namespace

class TestCaseBooks : public QObject
{
    Q_OBJECT

    void inProgram(const std::function<void(rsDroMainWindow*)>& body)
    {
        // The lambda holds body by reference. That works because the run is synchronous and the
        // hook is taken out again before this method returns.
        rsCommonApplication::setRunHook([&](rsCommonApplication& app) {
            auto* w = qobject_cast<rsDroMainWindow*>(app.commonMainWidget());
            if (w)
                body(w);
            // Queued, so the window closes only after the hook has returned to the event loop. A
            // failed check leaves just the body, so the run still comes to its end.
            QTimer::singleShot(0, w, &QWidget::close);
        });
        runProgram();
        rsCommonApplication::setRunHook(nullptr);
    }

    // A failed check returns from this helper only, not from the test, so the caller has to ask
    // currentTestFailed afterwards.
    static void eurBooks(rsDroMainWindow* w, const QString& file)
    {
        {
            QVERIFY(QOR::Project::isModiAvailable(ProgramMode::EUE));
            w->slotHandleModiSelection(ProgramMode::EUE, 3060);
            settle();
            QCOMPARE(QOR::Project::getCurrentModi(), ProgramMode::EUE);
            KontoGlobal* books = KontoFactory::activeKonto();
            QVERIFY(books);
            QCOMPARE(books->getJahr(), 2020);
            QCOMPARE(workingFiles().size(), 1);
            // The path is kept for the check after the next new case. There a count of 0, and not
            // -1, shows that the new books lie under the same file name.
            const QString working = QorPlatformApi::Folders::writableHome() + QStringLiteral("/Arbeitsdateien/") + workingFiles().first();
            QVERIFY(!caseChanged());

            // As the start assistant leaves them: the standard chart of accounts.
            books->setKontenplanName(QStringLiteral("SKR03"));
            // Answers are queued before the command is sent, because it asks while send is still
            // running. The first is picked by its caption, the second by its index.
            testkit::InteractionScript script;
            script.answerButton(QStringLiteral("Ja")).answerButton(0);
            QCOMPARE(send(w, 1227), 1L);
            // Read over a second connection, which sees committed rows only, so the 12 templates
            // are really on disk and not in an open transaction.
            QCOMPARE(countOnDisk(working, QStringLiteral("eurBuchungsvorlagen")), 12);
            QVERIFY(caseChanged());

            // The save command asks for a file name, and the script supplies it.
            script.answerText(file);
            QCOMPARE(send(w, 3063), 1L);
            settle();
            QVERIFY(QFile::exists(file));
            QVERIFY(!caseChanged());

            // A new case: the books of the old one are closed, the new case has new books.
            w->slotHandleModiSelection(ProgramMode::EUE, 3060);
            settle();
            QCOMPARE(workingFiles().size(), 1);
            QCOMPARE(countOnDisk(working, QStringLiteral("eurBuchungsvorlagen")), 0);
            QVERIFY(KontoFactory::activeKonto());
            QCOMPARE(KontoFactory::activeKonto()->countBuchungsvorlagen(), 0);

            // Opened again, the case brings its books back.
            openCase(w, ProgramMode::EUE, file);
            // The case reports an absolute path, so the expected one is made absolute too.
            QCOMPARE(ProjektIndex::activeIndex().fileName(), QFileInfo(file).absoluteFilePath());
            QVERIFY(KontoFactory::activeKonto());
            QCOMPARE(KontoFactory::activeKonto()->countBuchungsvorlagen(), 12);
            // The name was set directly on the books and not by the command, so this shows that
            // the case file carries it as well.
            QCOMPARE(KontoFactory::activeKonto()->getKontenplanName(), QStringLiteral("SKR03"));
            QVERIFY(!caseChanged());
            // The script covers the whole sequence, so a question at the second new case or at the
            // reopening would be counted here.
            QCOMPARE(script.unexpected(), 0);
        }
    }

    static void logbook(rsDroMainWindow* w, const QString& file)
    {
        {
            QVERIFY(QOR::Project::isModiAvailable(ProgramMode::FAHRTENBUCH));
            w->slotHandleModiSelection(ProgramMode::FAHRTENBUCH, 3060);
            settle();
            FabuGlobal* fabu = GetFabuGlobalExternal(1);
            QVERIFY(fabu);
            // Uses the program's own connection, so the rows land in the working database that the
            // booking slot reads.
            QSqlQuery q(*fabu->GetDBConnectFabu_Ptr());
            QVERIFY(q.exec(QStringLiteral("INSERT INTO fabuFahrzeuge (FahrzeugID, Kennzeichen) VALUES (1, 'K-FB 20')")));
            // The cost is due on 1 May 2020 and then monthly. With the clock fixed at 15 June, 1
            // May and 1 June have come and 1 July has not, which makes the 2 bookings expected
            // below.
            QVERIFY(q.exec(QStringLiteral("INSERT INTO fabuRegelmaessigeKosten (FahrzeugID, KostenartID, Buchungstext, Betrag, "
                                          "IntervallMonate, NaechsteFaelligkeit) VALUES (1, 1, 'Versicherung', 50.0, 1, '2020-05-01')")));
            testkit::InteractionScript script;
            script.answerButton(0);
            // Called by name; invokeMethod returns false if the window has no such slot. Within
            // one thread the call is direct, so the message has been answered when it returns.
            QVERIFY(QMetaObject::invokeMethod(w, "slotRegelmaessigBuchen"));
            QCOMPARE(script.last().text, QStringLiteral("Es wurden 2 Kostenbuchungen erzeugt."));
            const QString working = QorPlatformApi::Folders::writableHome() + QStringLiteral("/Arbeitsdateien/") + workingFiles().first();
            QCOMPARE(countOnDisk(working, QStringLiteral("fabuKosten")), 2);
            QVERIFY(caseChanged());

            script.answerText(file);
            QCOMPARE(send(w, 3063), 1L);
            settle();
            w->slotHandleModiSelection(ProgramMode::FAHRTENBUCH, 3060);
            settle();
            QCOMPARE(countOnDisk(working, QStringLiteral("fabuKosten")), 0);
            openCase(w, ProgramMode::FAHRTENBUCH, file);
            QVERIFY(GetFabuGlobalExternal(1));
            QSqlQuery again(*GetFabuGlobalExternal(1)->GetDBConnectFabu_Ptr());
            QVERIFY(again.exec(QStringLiteral("SELECT COUNT(*) FROM fabuKosten")) && again.next());
            QCOMPARE(again.value(0).toInt(), 2);
            // Drops the finished statement, so it no longer holds the logbook's connection when
            // the next new case closes that database.
            again = QSqlQuery();

            // A new logbook case takes the saved one's master data over through the takeover command.
            w->slotHandleModiSelection(ProgramMode::FAHRTENBUCH, 3060);
            settle();
            QVERIFY(!caseChanged());
            // A fresh script starts its list of questions at 0: the wizard is entry 0 and the
            // closing message entry 1.
            testkit::InteractionScript takeover;
            takeover
                .answerDialog([&](QDialog* d) {
                    // The source file must be entered before the first step forward. The chain
                    // stops at the first page that refuses, and a failure here leaves only this
                    // lambda.
                    d->findChild<QLineEdit*>(QStringLiteral("fabuDueFile"))->setText(file);
                    auto* wizard = qobject_cast<rsWizzardDialog*>(d);
                    QVERIFY(wizard && wizard->next() && wizard->next() && wizard->next() && wizard->finish());
                })
                .answerButton(0);
            QCOMPARE(send(w, 1311), 16L);
            settle();
            QCOMPARE(takeover.asked().at(1).title, QStringLiteral("Hinweis"));
            FabuGlobal* taken = GetFabuGlobalExternal(1);
            QVERIFY(taken);
            QSqlQuery t(*taken->GetDBConnectFabu_Ptr());
            QVERIFY(t.exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM fabuFahrzeuge), (SELECT COUNT(*) FROM fabuRegelmaessigeKosten), "
                                          "(SELECT COUNT(*) FROM fabuKosten)")) && t.next());
            // The vehicle and its recurring cost come over, but the 2 bookings made from it stay
            // behind although the saved file holds them.
            QCOMPARE(t.value(0).toInt(), 1);
            QCOMPARE(t.value(1).toInt(), 1);
            QCOMPARE(t.value(2).toInt(), 0);
            QVERIFY(caseChanged());
            // The run ends without the save question.
            ProjektIndex::activeIndex().vezave()->ClearSichernNoetig();
        }
    }

private slots:
    // One run of the program: a new EÜR case and a new logbook case, a command that changes their
    // database, save, a new case, the saved one again.
    void booksGoWithTheCase()
    {
        // Home and clock live until the end of the test, so the last check still looks into the
        // temporary folder.
        testkit::TempHome home;
        testkit::FixedClock clock(QDateTime(QDate(2020, 6, 15), QTime(10, 0)));
        // Reaches 1 after the EÜR part and 2 after the logbook. It also catches a run in which the
        // hook found no main window, since no check would have failed then.
        int done = 0;
        inProgram([&](rsDroMainWindow* w) {
            eurBooks(w, home.path() + QStringLiteral("/Betrieb.eur20"));
            if (QTest::currentTestFailed())
                return;
            ++done;
            logbook(w, home.path() + QStringLiteral("/Fahrten.fab20"));
            if (!QTest::currentTestFailed())
                ++done;
        });
        QCOMPARE(done, 2);
        // The run has ended: no working file is left.
        QVERIFY(workingFiles().isEmpty());
    }

    // The program started and ended twice in one process, with mode switches and the start center
    // opened and closed; the second run ends with the start center on screen.
    void startsAndEndsTwice()
    {
        // Each run gets its own home, so nothing on disk can pass from the first to the second.
        // What the process keeps in memory does pass, and that is what the second run tries out.
        for (int run = 0; run < 2; ++run) {
            testkit::TempHome home;
            bool sawStartCenter = false;
            inProgram([&](rsDroMainWindow* w) {
                for (unsigned long mode : {ProgramMode::EUE, ProgramMode::FAHRTENBUCH, ProgramMode::EST}) {
                    w->slotHandleModiSelection(mode, 3060);
                    settle();
                    w->showBackStage();
                    settle();
                    for (QWidget* top : QApplication::topLevelWidgets())
                        sawStartCenter |= top->objectName() == QLatin1String("QOR_StartCenter") && top->isVisible();
                    // The first run closes the start center after every mode. The second leaves it
                    // open after EST, the last mode of the list, so the program ends with it
                    // showing.
                    if (run == 0 || mode != ProgramMode::EST)
                        w->closeBackStage();
                    settle();
                }
            });
            QVERIFY(sawStartCenter);
            QVERIFY(workingFiles().isEmpty());
        }
    }

    // A case file whose stored books are no database is refused whole.
    void damagedPartRefusesTheFile()
    {
        testkit::TempHome home;
        const QString file = home.path() + QStringLiteral("/fall.tellumar");
        // The mode has to be set before the new case is made, since it decides whether the case
        // gets books: EUE gives them, EST at the end of this test does not.
        QOR::Project::setCurrentModi(ProgramMode::EUE);
        rs_neuesProjekt(ProjektIndex::activeIndex());
        QVERIFY(KontoFactory::activeKonto());
        QCOMPARE(ProjektIndex::activeIndex().sichern(file), 0);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("casebooks_damage"));
            db.setDatabaseName(file);
            QVERIFY(db.open());
            QSqlQuery q(db);
            // The case file is itself an SQLite database with one row per part. Four bytes are too
            // short for the 16-byte header of an SQLite file, so the part can't be opened as one.
            QVERIFY(q.exec(QStringLiteral("UPDATE parts SET content = x'00112233' WHERE name = 'konten'")));
            // An update that matches no row succeeds too. The count proves that the part existed
            // and was really damaged.
            QCOMPARE(q.numRowsAffected(), 1);
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("casebooks_damage"));
        // Loading goes into a case of its own, so the refused file can't touch the active one.
        const ProjektIndex other = ProjektIndex::neu();
        QCOMPARE(DateiFabrik::load(file, other, VORJAHRESDATEN_NEIN, nullptr, 0), DateiFabrik::Damaged);
        ProjektIndex::release(other);
        // A new case in a mode without books closes those of this test while the temporary home
        // still exists.
        QOR::Project::setCurrentModi(ProgramMode::EST);
        rs_neuesProjekt(ProjektIndex::activeIndex());
        QVERIFY(!KontoFactory::activeKonto());
    }
};

// This main creates no application object. Qt allows one at a time, and each run of the program
// brings its own.
QTEST_APPLESS_MAIN(TestCaseBooks)
#include "tst_casebooks.moc"
