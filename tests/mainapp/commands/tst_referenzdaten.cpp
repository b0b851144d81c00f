/*
 * Drives the reference-data slots of the main window and checks what follows: the questions asked,
 * the files written beside the case and the calls made to the test classes. A test sets the mode
 * and the case file name, queues button answers in an InteractionScript, calls a slot and then
 * reads the questions, the recorded calls or the files. The recorders, the search words and the
 * index path are static state that outlives a window, so init and cleanup put them back around
 * every test and data row. Case files live in a temporary home that is new for each run.
 */
#include "mainapp/rsdromainwindow.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/data/vezave.h"
#include "kbae20/regressiontest.h"
#include "kgui20/help/helpsearch.h"
#include "kgui20/mainwindow/rsdevcmdwindow.h"
#include "kkont20/konttest.h"
#include "testkit/testkit.h"
#include <QListWidget>
#include "qorplatformapi512/testflags.h"
#include <QLockFile>
#include <QtTest>

// QtTest runs the private slots in the order declared; init, cleanup and the slots ending in _data
// are not tests themselves. A _data slot fills the table for the slot of the same name, which then
// runs once per row.
class TstReferenzdaten : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> m_home;
    // Declared after m_home because members are destroyed in reverse order: the window goes while
    // its home still exists, even if cleanup did not run.
    std::unique_ptr<rsDroMainWindow> m_win;

private slots:
    // Runs before each test function and again before each data row, so the recorded calls start
    // empty and a result set for one row does not reach the next.
    void init()
    {
        m_home.reset(new testkit::TempHome);
        // The mask, 0x24209 in sum, joins the five mode bits that the tests later pass to
        // setCurrentModi. The home is made before this and the window after it, so both steps
        // already find the temporary home.
        testkit::resetProgram(0x1 | 0x8 | 0x200 | 0x4000 | 0x20000);
        m_win.reset(new rsDroMainWindow);
        KontTest::reset();
        RegressionTestRecorder::reset();
        QOR::HelpSearch::setTestSearchWords({});
    }
    // Also runs after a failed check, since QVERIFY and QCOMPARE return only from the test
    // function. The index path can point into the home, so it is cleared first; then the window
    // goes, and the home last.
    void cleanup()
    {
        QOR::HelpIndexer::setPathToIndex(QString());
        m_win.reset();
        m_home.reset();
    }

    // Without a case file every reference slot refuses, and writes nothing.
    void noFileNameIsRefused()
    {
        // No setFName comes before the calls, so the fresh window has no case file. Four answers
        // are queued for four slots, one question from each.
        testkit::InteractionScript s;
        s.answerButton(0).answerButton(0).answerButton(0).answerButton(0);
        m_win->exportVaStReferenzData_Delete();
        m_win->compareReferenzrechnung();
        m_win->exportReferenzrechnung();
        m_win->exportReferenzSearchResult();
        QCOMPARE(s.asked().size(), 4);
        for (const QorServices::Question& q : s.asked())
            QCOMPARE(q.text, QStringLiteral("Der angegebene Dateiname ist ungültig."));
        QVERIFY(!QDir(m_home->path() + "/Referenz").exists());
    }

    // The developer's command window lists the reference commands and runs them by slot name.
    void reachedFromTheDeveloperWindow()
    {
        // The flag is global to the program; its old value is kept so that the last line can put
        // it back for the tests that follow.
        const bool wasTest = rs_isAnyTest();
        rs_setAnyTest(true);   // the window opens in developer mode only
        m_win->showDevCmdWindow(1);
        rsDevCmdWindow* w = m_win->devCmdWindow();
        QVERIFY(w);
        int row = -1;
        const QList<rsDevCmdWindow::Command> all = rsDevCmdWindow::commands();
        for (int i = 0; i < all.size(); ++i) {
            // indexOfSlot gives -1 for a signature that the window does not declare as a slot. A
            // slot renamed without its command entry therefore fails here, with the signature in
            // the message.
            QVERIFY2(m_win->metaObject()->indexOfSlot(all.at(i).signature()) >= 0, all.at(i).signature().constData());
            if (all.at(i).slot == "exportVaStReferenzData_Delete")
                row = i;
        }
        QVERIFY(all.size() >= 5);
        QCOMPARE(w->list()->count(), all.size());
        testkit::InteractionScript s;
        s.answerButton(0);
        QVERIFY(w->run(row));
        QCOMPARE(s.last().text, QStringLiteral("Der angegebene Dateiname ist ungültig."));
        // The valid rows are 0 to size() - 1, so size() is the first one past the end; run must
        // refuse it and return false.
        QVERIFY(!w->run(all.size()));
        rs_setAnyTest(wasTest);
    }

    // A mode that is never compared says so; it never claims the data are equal. The books and the
    // gross/net calculator are compared by their test classes.
    void compareByMode_data()
    {
        // The type streamed into a row must be exactly the column's type, hence the ul suffix on
        // the mode numbers below. QFETCH in the test has to name the same type.
        QTest::addColumn<unsigned long>("mode");
        QTest::addColumn<bool>("equal");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("run");
        const QString none = "Für diesen Programmmodus werden keine Referenzdaten verglichen.";
        // These modes are given "equal" on purpose: if the window did compare, it would report
        // data that do not differ, and the text check would fail. The null run means that no test
        // class may be called.
        QTest::newRow("declaration of findings") << 0x8ul << true << none << QString();
        QTest::newRow("pre-declaration") << 0x20000ul << true << none << QString();
        QTest::newRow("income tax, no reference")
            << 0x1ul << true << "Zu diesem Fall gibt es keine Referenzdaten, mit denen verglichen werden kann." << QString();
        // The run column holds the class and the number it is called with: 3 in the comparing rows
        // here, 2 in the exporting rows further down. The test adds the case file to it.
        QTest::newRow("EÜR equal") << 0x200ul << true << "Referenzdaten und generierte Daten unterscheiden sich nicht."
                                   << "KontTest 3";
        QTest::newRow("EÜR differs") << 0x200ul << false << "Referenzdaten und generierte Daten unterscheiden sich."
                                     << "KontTest 3";
        QTest::newRow("gross/net differs") << 0x4000ul << false << "Referenzdaten und generierte Daten unterscheiden sich."
                                           << "GehaltTest 3";
    }
    void compareByMode()
    {
        QFETCH(unsigned long, mode);
        QFETCH(bool, equal);
        QFETCH(QString, run);
        QOR::Project::setCurrentModi(mode);
        const QString caseFile = m_home->path() + "/fall.tl20";
        m_win->setFName(caseFile);
        // Both recorders get the same result, so a row need not say which of them its mode uses;
        // the run column checks that.
        KontTest::setResult(equal);
        RegressionTestRecorder::setResult("GehaltTest", equal);
        testkit::InteractionScript s;
        s.answerButton(0);
        m_win->compareReferenzrechnung();
        QCOMPARE(s.asked().size(), 1);
        QCOMPARE(s.asked().at(0).title, QStringLiteral("Hinweis"));
        QTEST(s.asked().at(0).text, "text");
        // Joining both call lists also shows that the other class was not called. For the EÜR rows
        // the whole list must be "KontTest 3", a space and the path of fall.tl20.
        const QStringList runs = KontTest::calls() + RegressionTestRecorder::calls();
        QCOMPARE(runs, run.isEmpty() ? QStringList() : QStringList{run + " " + caseFile});
    }

    // The books, the findings and the gross/net calculator write their reference through their
    // test class, silently; other modes write nothing.
    void exportByMode_data()
    {
        QTest::addColumn<unsigned long>("mode");
        QTest::addColumn<QString>("run");
        QTest::newRow("EÜR") << 0x200ul << "KontTest 2";
        QTest::newRow("declaration of findings") << 0x8ul << "GefTest 2";
        QTest::newRow("gross/net") << 0x4000ul << "GehaltTest 2";
        QTest::newRow("pre-declaration") << 0x20000ul << QString();
    }
    void exportByMode()
    {
        QFETCH(unsigned long, mode);
        QFETCH(QString, run);
        QOR::Project::setCurrentModi(mode);
        const QString caseFile = m_home->path() + "/fall.tl20";
        m_win->setFName(caseFile);
        // No answer is queued because the export has to stay silent; the script is there to count
        // questions, and the count must be 0.
        testkit::InteractionScript s;
        m_win->exportReferenzrechnung();
        QCOMPARE(s.asked().size(), 0);
        QCOMPARE(KontTest::calls() + RegressionTestRecorder::calls(), run.isEmpty() ? QStringList() : QStringList{run + " " + caseFile});
        // A file with this ending is what the income tax export writes, see incomeTaxReference;
        // these modes must not leave one.
        QVERIFY(!QFile::exists(caseFile + ".testref"));
    }

    // The gross/net calculator's reference holds the computed wage tax: the same case compares
    // equal, a changed pay does not.
    void grossNetReferenceFollowsTheComputation()
    {
        QOR::Project::setCurrentModi(0x4000);
        const QString caseFile = m_home->path() + "/fall.tl20";
        m_win->setFName(caseFile);
        Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
        // The prefix ends in an underscore and takes the field name directly, giving paths such as
        // Bn_[M]\Bn0001_\bn1_Bruttolohn.
        const QString bn = QStringLiteral("Bn_[M]\\Bn0001_\\bn1_");
        v->setValueAt(bn + "Bruttolohn", DatenTyp(QStringLiteral("3000")));
        v->setValueAt(bn + "Zeitraum", DatenTyp(QStringLiteral("2")));
        v->setValueAt(bn + "Steuerklasse", DatenTyp(QStringLiteral("1")));
        // No setResult is called in this test, so the two answers below depend on the reference
        // written here, with a pay of 3000.
        m_win->exportReferenzrechnung();
        QFile ref(RegressionTestRecorder::referenceFile(caseFile, QStringLiteral("GehaltTest")));
        QVERIFY(ref.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(ref.readAll());
        // A reference with this phrase would hold a note instead of a computed tax, and finding
        // two such notes equal would prove nothing about the computation.
        QVERIFY2(!written.contains(QLatin1String("keine Lohnsteuerberechnung")), qPrintable(written));
        testkit::InteractionScript s;
        s.answerButton(0).answerButton(0);
        m_win->compareReferenzrechnung();
        // The export is not repeated, so the file still stands for 3000 while the case now holds
        // 3100. The first comparison has to find no difference, the second one has to find it.
        v->setValueAt(bn + "Bruttolohn", DatenTyp(QStringLiteral("3100")));
        m_win->compareReferenzrechnung();
        QCOMPARE(s.asked().size(), 2);
        QCOMPARE(s.asked().at(0).text, QStringLiteral("Referenzdaten und generierte Daten unterscheiden sich nicht."));
        QCOMPARE(s.asked().at(1).text, QStringLiteral("Referenzdaten und generierte Daten unterscheiden sich."));
    }

    // The data paths of the case, sorted, one a line, UTF-8, into "Referenz" beside the case.
    void dataPathsAreWrittenSorted()
    {
        Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
        // The values are set as Vorname, StNr, Name, which is not the sorted order, so a file
        // written in the order of entry would fail.
        v->setValueAt("Aa_[M]\\Aa0001_\\aa1_Vorname", DatenTyp("Jörg"));
        v->setValueAt("Ad_[M]\\Ad0031_[1]\\ad31_StNr", DatenTyp("9181081508155"));
        v->setValueAt("Aa_[M]\\Aa0001_\\aa1_Name", DatenTyp("Ärger"));
        m_win->setFName(m_home->path() + "/fall.tl20");
        // This export does not make the folder itself; missingFolderIsReported shows the message
        // that comes without it.
        QVERIFY(QDir().mkpath(m_home->path() + "/Referenz"));
        testkit::InteractionScript s;
        s.answerButton(0);
        m_win->exportVaStReferenzData_Delete();
        QCOMPARE(s.asked().size(), 1);
        QVERIFY(s.asked().at(0).text.startsWith("Referenz-Datei erzeugt:"));
        // The ending of the case file is dropped here: fall.tl20 gives fall_daten_loeschen.txt.
        // The search reference, by contrast, keeps the full name.
        QFile f(m_home->path() + "/Referenz/fall_daten_loeschen.txt");
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The file must start without a byte order mark. The comparison below also fixes plain \n
        // line ends, one after the last path too, and that paths are written without their values.
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        QCOMPARE(bytes, QByteArray("Aa_[M]\\Aa0001_\\aa1_Name\nAa_[M]\\Aa0001_\\aa1_Vorname\nAd_[M]\\Ad0031_[1]\\ad31_StNr\n"));
    }

    // The same call as in dataPathsAreWrittenSorted but without the Referenz folder: the user gets
    // one message saying that the file could not be opened.
    void missingFolderIsReported()
    {
        m_win->setFName(m_home->path() + "/fall.tl20");
        testkit::InteractionScript s;
        s.answerButton(0);
        m_win->exportVaStReferenzData_Delete();
        QCOMPARE(s.asked().size(), 1);
        QVERIFY(s.asked().at(0).text.startsWith("Referenz-Datei konnte nicht geöffnet werden"));
    }

    // The three VaSt lists: each from the elements of its mark, sorted; this case's earlier files go.
    void vastReferenceFiles()
    {
        Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
        v->setValueAt("Losst_[M]\\Bds003_\\bds3_Zeta", DatenTyp("1"));
        v->setValueAt("Losst_[M]\\Bds003_\\bds3_Alpha", DatenTyp("2"));
        v->setValueAt("Ea_[M]\\Ea0001_\\ea1_Bruttoarbeitslohn", DatenTyp("3"));
        v->setValueAt("Ad_[M]\\Ad0031_[1]\\ad31_StNr", DatenTyp("4"));
        // An element's flags decide which lists its data paths enter: 0x400 the beleg file, 0x800
        // the benutzer file and, as vastWithoutData shows, 0x1000 the intern file. Ea has two
        // marks and so appears in two files; Ad has 0x40000 and appears in none.
        v->GetDB("Losst_[M]\\Bds003_")->setFlags(0x400);
        v->GetDB("Ea_[M]\\Ea0001_")->setFlags(0x400 | 0x800);
        v->GetDB("Ad_[M]\\Ad0031_[1]")->setFlags(0x40000);
        m_win->setFName(m_home->path() + "/fall.tl20");
        const QString folder = m_home->path() + "/Referenz/";
        QVERIFY(QDir().mkpath(folder));
        // The first name begins with this case's "fall_daten_" and must be removed by the export;
        // the second belongs to another case in the same folder and must stay.
        for (const char* name : {"fall_daten_alt.txt", "anderer_daten_beleg.txt"}) {
            QFile f(folder + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        testkit::InteractionScript s;
        s.answerButton(0);
        m_win->exportVaStReferenzData();
        QCOMPARE(s.asked().size(), 1);
        QCOMPARE(s.last().title, QStringLiteral("Hinweis"));
        // chopped(1) takes off the closing slash, as the message names the folder without one and
        // with the platform's separators.
        QVERIFY(s.last().text.startsWith("Referenz-Dateien erzeugt:\n\n" + QDir::toNativeSeparators(folder.chopped(1)) + "\n"));
        QVERIFY(s.last().text.contains("fall_daten_benutzer.txt"));
        // An unreadable file yields "missing" rather than empty bytes. Otherwise an absent
        // fall_daten_intern.txt would pass as the empty file expected below.
        auto read = [&](const QString& name) {
            QFile f(folder + name);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
        };
        QCOMPARE(read("fall_daten_beleg.txt"),
                 QByteArray("Ea_[M]\\Ea0001_\\ea1_Bruttoarbeitslohn\nLosst_[M]\\Bds003_\\bds3_Alpha\nLosst_[M]\\Bds003_\\bds3_Zeta\n"));
        QCOMPARE(read("fall_daten_benutzer.txt"), QByteArray("Ea_[M]\\Ea0001_\\ea1_Bruttoarbeitslohn\n"));
        QCOMPARE(read("fall_daten_intern.txt"), QByteArray());
        QVERIFY(!QFile::exists(folder + "fall_daten_alt.txt"));
        QVERIFY(QFile::exists(folder + "anderer_daten_beleg.txt"));
    }

    // No VaSt data: three empty files and the warning; an unsaved case without the certificate
    // folder is refused; with it, an empty case file named like the folder is made inside it.
    void vastWithoutData()
    {
        m_win->setFName(m_home->path() + "/fall.tl20");
        testkit::InteractionScript s;
        s.answerButton(0).answerButton(0).answerButton(0);
        m_win->exportVaStReferenzData();
        QCOMPARE(s.last().title, QStringLiteral("Achtung"));
        QVERIFY(s.last().text.startsWith("Referenz-Dateien nicht erzeugt, da keine VaSt-Daten gefunden wurden."));
        for (const char* name : {"beleg", "benutzer", "intern"})
            QCOMPARE(QFileInfo(m_home->path() + "/Referenz/fall_daten_" + name + ".txt").size(), 0);

        // An empty name stands for an unsaved case. The folder option has not been set at this
        // point, so the export must refuse.
        m_win->setFName(QString());
        m_win->exportVaStReferenzData();
        QCOMPARE(s.last().title, QStringLiteral("Fehler"));
        QVERIFY(s.last().text.startsWith("Bitte das aktuelle Projekt zunächst"));

        const QString x = m_home->path() + "/X";
        QVERIFY(QDir().mkpath(x));
        // From here the unsaved case has a folder to go to. The name X matters: the new case file
        // and the reference files are named after it.
        rsOptionsGlobal::getInstance()->updateOptionDataNotPersistent("ElsterVaSt_BelegeDir", "Printer", x);
        GetVezavePtrGlobal(ProjektIndex::activeIndex())->setValueAt("Losst_[M]\\Bds003_\\bds3_Alpha", DatenTyp("2"));
        GetVezavePtrGlobal(ProjektIndex::activeIndex())->GetDB("Losst_[M]\\Bds003_")->setFlags(0x1000);
        m_win->exportVaStReferenzData();
        QCOMPARE(s.last().title, QStringLiteral("Hinweis"));
        QVERIFY(s.last().text.contains("Leere Projektdatei erstellt:"));
        // QDir::Files leaves out subfolders, so the Referenz folder inside X is not counted and
        // the new case file must be the sole entry.
        const QStringList cases = QDir(x).entryList(QDir::Files);
        QCOMPARE(cases.size(), 1);
        QVERIFY(cases.first().startsWith("X."));
        // The one path with its line end is 29 bytes long. Only X was made by the test, so the
        // export itself must create the Referenz folder in it.
        QCOMPARE(QFileInfo(x + "/Referenz/X_daten_intern.txt").size(), qint64(strlen("Losst_[M]\\Bds003_\\bds3_Alpha\n")));
        // Making the empty case file must not leave another project active, or later edits would
        // go to the wrong one.
        QVERIFY(ProjektIndex::activeIndex() == ProjektIndex::defaultIndex());
    }

    // The help-search reference over a built index: one block per test word, in order; each
    // count line is what its engine finds alone, the hit count their sum, at most five hit lines.
    void searchReference_data()
    {
        QTest::addColumn<unsigned long>("mode");
        QTest::addColumn<bool>("withIndex");
        QTest::newRow("income tax: with the index search") << 0x1ul << true;
        QTest::newRow("EÜR: without it") << 0x200ul << false;
    }
    void searchReference()
    {
        QFETCH(unsigned long, mode);
        QFETCH(bool, withIndex);
        QOR::Project::setCurrentModi(mode);
        // The path has to be set before the generation, which takes no path of its own. The second
        // indexer then adds its part in the same folder, and both must be done before the export
        // searches.
        QOR::HelpIndexer::setPathToIndex(m_home->path() + "/index");
        QVERIFY(QOR::HelpIndexer().callIndexGeneration(true));
        QVERIFY(QOR::SearchXmlIndexer(m_home->path() + "/index").startGeneration());
        // The last word is meant to find nothing, which covers the block without hits.
        const QStringList words{"Einspruch", "Kinder", "Quellwort ohne Treffer"};
        QOR::HelpSearch::setTestSearchWords(words);
        m_win->setFName(m_home->path() + "/fall.tl20");
        testkit::InteractionScript s;
        s.answerButton(0);
        m_win->exportReferenzSearchResult();
        QCOMPARE(s.asked().size(), 1);
        QCOMPARE(s.last().title, QStringLiteral("Fertig"));
        QFile f(m_home->path() + "/testgen/fall.tl20_searchRef.testref");
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        QCOMPARE(text.count("[SEARCHWORDEND]\n"), words.size());
        QVERIFY(!text.contains('\r'));
        // The text ends with the end mark, so a plain split would add an empty last part. Without
        // it, block i belongs to word i.
        const QStringList blocks = text.split("[SEARCHWORDEND]\n", Qt::SkipEmptyParts);
        int totalAll = 0;
        for (int i = 0; i < words.size(); ++i) {
            const QString& word = words.at(i);
            // The engines have different types but the same search call, so the lambda is generic.
            // Fresh results in each call keep the count to that one engine.
            auto alone = [&word](auto engine) {
                rsSearchResults r;
                engine.search(word, r, QString(), false, false);
                return r.size();
            };
            const int db = withIndex ? alone(rsIndexSearch()) : 0;
            const int xml = alone(rsXmlSearch(false));
            const int data = alone(rsDataSearch(false));
            const int help = alone(QOR::HelpSearch(true));
            const int total = db + xml + data + help;
            totalAll += total;
            const QString& b = blocks.at(i);
            QVERIFY2(b.startsWith("Searchword::" + word + "\nHits::" + QString::number(total) + "\n"), qPrintable(b));
            // The count line gives the full sum, but the hit lines stop at five: a total of 7
            // gives five end marks, a total of 3 gives three.
            QCOMPARE(b.count("[HITEND]\n"), qMin(total, 5));
            // Without the index search the line must be absent altogether; a line with a count of
            // 0 would fail.
            QCOMPARE(b.contains("\tDBINDEXCOUNT::"), withIndex);
            if (withIndex)
                QVERIFY(b.contains(QString("\tDBINDEXCOUNT::%1\n").arg(db)));
            QVERIFY2(b.contains(QString("\tXMLINDEXCOUNT::%1\n\tDATACOUNT::%2\n\tHELPINDEXCOUNT::%3\n").arg(xml).arg(data).arg(help)),
                     qPrintable(b));
        }
        // The query is written in lower case, although the Searchword line keeps "Kinder" as
        // given.
        QVERIFY(blocks.at(1).contains("\tQUERY::kinder\n"));
        // [EXTRA] comes straight after the count, so no hit line stands between them.
        QVERIFY(blocks.at(2).contains("Hits::0\n[EXTRA]\n"));
        QVERIFY(totalAll > 5);   // the index holds the help and the dialogs
    }

    // Without a ready index nothing is written and no success follows; an earlier file stays.
    void searchReferenceWithoutIndex()
    {
        QOR::HelpSearch::setTestSearchWords({"Kinder"});
        const QString index = m_home->path() + "/index/";
        QOR::HelpIndexer::setPathToIndex(index);
        m_win->setFName(m_home->path() + "/fall.tl20");
        const QString path = m_home->path() + "/testgen/fall.tl20_searchRef.testref";
        QVERIFY(QDir().mkpath(m_home->path() + "/testgen"));
        {
            // The inner scope closes the file, so the four bytes are on disk before the export
            // runs.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("alt\n") == 4);
        }
        testkit::InteractionScript s;
        s.answerButton(0).answerButton(0);
        m_win->exportReferenzSearchResult();   // no index yet
        // The second attempt needs another condition than the first: now the index exists at
        // version 1, but its folder is locked.
        QVERIFY(QOR::HelpIndexer().callIndexGeneration(true));
        QCOMPARE(QOR::HelpIndexer::readIndexVersion(), 1);
        {
            // A generation (of another process) holds the index folder.
            QLockFile generation(index + "index.lck");
            // A wait of 0 makes tryLock fail at once instead of blocking. The lock object ends
            // with the block, which frees the folder; the check after it confirms that the
            // generation no longer counts as running.
            QVERIFY(generation.tryLock(0));
            QVERIFY(QOR::HelpIndexer::isGenerating());
            m_win->exportReferenzSearchResult();
        }
        QVERIFY(!QOR::HelpIndexer::isGenerating());
        QCOMPARE(s.asked().size(), 2);
        for (const QorServices::Question& q : s.asked()) {
            QCOMPARE(q.title, QStringLiteral("Suche nicht bereit"));
            QCOMPARE(q.text, QStringLiteral("Der Index wurde noch nicht oder wird gerade erstellt."));
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("alt\n"));
    }

    // Income tax: the reference is written silently, reads back equal, and a changed case differs.
    void incomeTaxReference()
    {
        QOR::Project::setCurrentModi(0x1);
        const QString caseFile = m_home->path() + "/fall.tl20";
        m_win->setFName(caseFile);
        Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
        // The amount is in German notation, with a dot for thousands and a comma before the cents:
        // forty-two thousand euros.
        v->setValueAt("Ea_[M]\\Ea0001_\\ea1_Bruttoarbeitslohn", DatenTyp(EuroType::fromString("42.000,00")));
        testkit::InteractionScript s;
        m_win->exportReferenzrechnung();
        QCOMPARE(s.asked().size(), 0);
        QFile f(caseFile + ".testref");
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray first = f.readAll();
        // Closed so that the same QFile can be opened again after the second export has written
        // the file anew.
        f.close();
        QVERIFY(first.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Referenzrechnung Jahr="));
        QVERIFY(first.contains("<Wert Name="));
        // Nothing in the case has changed, so the second file must match the first; a time stamp
        // or a varying order of values would break this.
        m_win->exportReferenzrechnung();
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), first);   // byte for byte the same
        f.close();
        // The answers are queued only now because both exports ask nothing; the two comparisons
        // take one each.
        s.answerButton(0).answerButton(0);
        m_win->compareReferenzrechnung();
        QCOMPARE(s.last().text, QStringLiteral("Referenzdaten und generierte Daten unterscheiden sich nicht."));
        // The file still holds the result for 42.000,00, so the changed wage must show up as a
        // difference.
        v->setValueAt("Ea_[M]\\Ea0001_\\ea1_Bruttoarbeitslohn", DatenTyp(EuroType::fromString("43.000,00")));
        m_win->compareReferenzrechnung();
        QCOMPARE(s.last().text, QStringLiteral("Referenzdaten und generierte Daten unterscheiden sich."));
    }
};

// The test class is declared in a .cpp file, so the moc output has to be included below it, where
// the full class is known. The windows need the application object that this macro creates before
// the tests run.
QTEST_MAIN(TstReferenzdaten)
#include "tst_referenzdaten.moc"
