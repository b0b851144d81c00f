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
#include <QtTest>

class TstReferenzdaten : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> m_home;
    std::unique_ptr<rsDroMainWindow> m_win;

private slots:
    void init()
    {
        m_home.reset(new testkit::TempHome);
        testkit::resetProgram(0x1 | 0x8 | 0x200 | 0x4000 | 0x20000);
        m_win.reset(new rsDroMainWindow);
        KontTest::reset();
        RegressionTestRecorder::reset();
        rsHelpSearchEngines::reset();
    }
    void cleanup()
    {
        m_win.reset();
        m_home.reset();
    }

    // Without a case file every reference slot refuses, and writes nothing.
    void noFileNameIsRefused()
    {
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
        const bool wasTest = rs_isAnyTest();
        rs_setAnyTest(true);   // the window opens in developer mode only
        m_win->showDevCmdWindow(1);
        rsDevCmdWindow* w = m_win->devCmdWindow();
        QVERIFY(w);
        int row = -1;
        const QList<rsDevCmdWindow::Command> all = rsDevCmdWindow::commands();
        for (int i = 0; i < all.size(); ++i) {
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
        QVERIFY(!w->run(all.size()));
        rs_setAnyTest(wasTest);
    }

    // A mode that is never compared says so; it never claims the data are equal. The books and the
    // gross/net calculator are compared by their test classes.
    void compareByMode_data()
    {
        QTest::addColumn<unsigned long>("mode");
        QTest::addColumn<bool>("equal");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("run");
        const QString none = "Für diesen Programmmodus werden keine Referenzdaten verglichen.";
        QTest::newRow("declaration of findings") << 0x8ul << true << none << QString();
        QTest::newRow("pre-declaration") << 0x20000ul << true << none << QString();
        QTest::newRow("income tax, no reference")
            << 0x1ul << true << "Zu diesem Fall gibt es keine Referenzdaten, mit denen verglichen werden kann." << QString();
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
        KontTest::setResult(equal);
        RegressionTestRecorder::setResult("GehaltTest", equal);
        testkit::InteractionScript s;
        s.answerButton(0);
        m_win->compareReferenzrechnung();
        QCOMPARE(s.asked().size(), 1);
        QCOMPARE(s.asked().at(0).title, QStringLiteral("Hinweis"));
        QTEST(s.asked().at(0).text, "text");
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
        testkit::InteractionScript s;
        m_win->exportReferenzrechnung();
        QCOMPARE(s.asked().size(), 0);
        QCOMPARE(KontTest::calls() + RegressionTestRecorder::calls(), run.isEmpty() ? QStringList() : QStringList{run + " " + caseFile});
        QVERIFY(!QFile::exists(caseFile + ".testref"));
    }

    // The data paths of the case, sorted, one a line, UTF-8, into "Referenz" beside the case.
    void dataPathsAreWrittenSorted()
    {
        Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
        v->setValueAt("Aa_[M]\\Aa0001_\\aa1_Vorname", DatenTyp("Jörg"));
        v->setValueAt("Ad_[M]\\Ad0031_[1]\\ad31_StNr", DatenTyp("9181081508155"));
        v->setValueAt("Aa_[M]\\Aa0001_\\aa1_Name", DatenTyp("Ärger"));
        m_win->setFName(m_home->path() + "/fall.tl20");
        QVERIFY(QDir().mkpath(m_home->path() + "/Referenz"));
        testkit::InteractionScript s;
        s.answerButton(0);
        m_win->exportVaStReferenzData_Delete();
        QCOMPARE(s.asked().size(), 1);
        QVERIFY(s.asked().at(0).text.startsWith("Referenz-Datei erzeugt:"));
        QFile f(m_home->path() + "/Referenz/fall_daten_loeschen.txt");
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        QCOMPARE(bytes, QByteArray("Aa_[M]\\Aa0001_\\aa1_Name\nAa_[M]\\Aa0001_\\aa1_Vorname\nAd_[M]\\Ad0031_[1]\\ad31_StNr\n"));
    }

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
        v->GetDB("Losst_[M]\\Bds003_")->setFlags(0x400);
        v->GetDB("Ea_[M]\\Ea0001_")->setFlags(0x400 | 0x800);
        v->GetDB("Ad_[M]\\Ad0031_[1]")->setFlags(0x40000);
        m_win->setFName(m_home->path() + "/fall.tl20");
        const QString folder = m_home->path() + "/Referenz/";
        QVERIFY(QDir().mkpath(folder));
        for (const char* name : {"fall_daten_alt.txt", "anderer_daten_beleg.txt"}) {
            QFile f(folder + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        testkit::InteractionScript s;
        s.answerButton(0);
        m_win->exportVaStReferenzData();
        QCOMPARE(s.asked().size(), 1);
        QCOMPARE(s.last().title, QStringLiteral("Hinweis"));
        QVERIFY(s.last().text.startsWith("Referenz-Dateien erzeugt:\n\n" + QDir::toNativeSeparators(folder.chopped(1)) + "\n"));
        QVERIFY(s.last().text.contains("fall_daten_benutzer.txt"));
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

        m_win->setFName(QString());
        m_win->exportVaStReferenzData();
        QCOMPARE(s.last().title, QStringLiteral("Fehler"));
        QVERIFY(s.last().text.startsWith("Bitte das aktuelle Projekt zunächst"));

        const QString x = m_home->path() + "/X";
        QVERIFY(QDir().mkpath(x));
        rsOptionsGlobal::getInstance()->updateOptionDataNotPersistent("ElsterVaSt_BelegeDir", "Printer", x);
        GetVezavePtrGlobal(ProjektIndex::activeIndex())->setValueAt("Losst_[M]\\Bds003_\\bds3_Alpha", DatenTyp("2"));
        GetVezavePtrGlobal(ProjektIndex::activeIndex())->GetDB("Losst_[M]\\Bds003_")->setFlags(0x1000);
        m_win->exportVaStReferenzData();
        QCOMPARE(s.last().title, QStringLiteral("Hinweis"));
        QVERIFY(s.last().text.contains("Leere Projektdatei erstellt:"));
        const QStringList cases = QDir(x).entryList(QDir::Files);
        QCOMPARE(cases.size(), 1);
        QVERIFY(cases.first().startsWith("X."));
        QCOMPARE(QFileInfo(x + "/Referenz/X_daten_intern.txt").size(), qint64(strlen("Losst_[M]\\Bds003_\\bds3_Alpha\n")));
        QVERIFY(ProjektIndex::activeIndex() == ProjektIndex::defaultIndex());
    }

    // The help-search reference: one record per test word; each count is what its engine added.
    void searchReference_data()
    {
        QTest::addColumn<unsigned long>("mode");
        QTest::addColumn<QByteArray>("record");
        const QByteArray hits = "Hits::12\nHit 1::I0 (10) [HITEND]\nHit 2::I1 (11) [HITEND]\nHit 3::I2 (12) [HITEND]\n"
                                "Hit 4::X0 (20) [HITEND]\nHit 5::X1 (21) [HITEND]\n";
        QTest::newRow("income tax: with the index search")
            << 0x1ul
            << "Searchword::Kinder Kinder Geld\n" + hits
                   + "[EXTRA]\n\tDBINDEXCOUNT::3\n\tXMLINDEXCOUNT::2\n\tDATACOUNT::4\n\tHELPINDEXCOUNT::3\n"
                     "\tQUERY::kinder AND geld\n[EXTRAEND]\n[SEARCHWORDEND]\nSearchword::leer\nHits::0\n[EXTRA]\n"
                     "\tDBINDEXCOUNT::0\n\tXMLINDEXCOUNT::0\n\tDATACOUNT::0\n\tHELPINDEXCOUNT::0\n\tQUERY::leer\n"
                     "[EXTRAEND]\n[SEARCHWORDEND]\n";
        QTest::newRow("EÜR: without it")
            << 0x200ul
            << QByteArray("Searchword::Kinder Kinder Geld\nHits::9\nHit 1::X0 (20) [HITEND]\nHit 2::X1 (21) [HITEND]\n"
               "Hit 3::D0 (30) [HITEND]\nHit 4::D1 (31) [HITEND]\nHit 5::D2 (32) [HITEND]\n"
               "[EXTRA]\n\tXMLINDEXCOUNT::2\n\tDATACOUNT::4\n\tHELPINDEXCOUNT::3\n"
               "\tQUERY::kinder AND geld\n[EXTRAEND]\n[SEARCHWORDEND]\nSearchword::leer\nHits::0\n[EXTRA]\n"
               "\tXMLINDEXCOUNT::0\n\tDATACOUNT::0\n\tHELPINDEXCOUNT::0\n\tQUERY::leer\n"
               "[EXTRAEND]\n[SEARCHWORDEND]\n");
    }
    void searchReference()
    {
        QFETCH(unsigned long, mode);
        QOR::Project::setCurrentModi(mode);
        const QString word = "Kinder Kinder Geld";
        auto hits = [](const QString& prefix, int n, int rank) {
            QList<rsSearchResult> out;
            for (int i = 0; i < n; ++i)
                out << rsSearchResult(prefix + QString::number(i), rank + i);
            return out;
        };
        // 3 after the index search, 5 after the XML search, 9 after the data search, 12 after the help.
        rsHelpSearchEngines::setHits(rsHelpSearchEngines::Index, word, hits("I", 3, 10));
        rsHelpSearchEngines::setHits(rsHelpSearchEngines::Xml, word, hits("X", 2, 20));
        rsHelpSearchEngines::setHits(rsHelpSearchEngines::Data, word, hits("D", 4, 30));
        rsHelpSearchEngines::setHits(rsHelpSearchEngines::Help, word, hits("H", 3, 40));
        QOR::HelpSearch::setTestSearchWords({word, "leer"});
        QOR::HelpIndexer::setIndexVersion(7);
        m_win->setFName(m_home->path() + "/fall.tl20");
        testkit::InteractionScript s;
        s.answerButton(0);
        m_win->exportReferenzSearchResult();
        QCOMPARE(s.asked().size(), 1);
        QCOMPARE(s.last().title, QStringLiteral("Fertig"));
        QFile f(m_home->path() + "/testgen/fall.tl20_searchRef.testref");
        QVERIFY(f.open(QIODevice::ReadOnly));
        QTEST(f.readAll(), "record");
    }

    // Without a ready index nothing is written and no success follows; an earlier file stays.
    void searchReferenceWithoutIndex()
    {
        QOR::HelpSearch::setTestSearchWords({"Kinder"});
        m_win->setFName(m_home->path() + "/fall.tl20");
        const QString path = m_home->path() + "/testgen/fall.tl20_searchRef.testref";
        QVERIFY(QDir().mkpath(m_home->path() + "/testgen"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("alt\n") == 4);
        }
        testkit::InteractionScript s;
        s.answerButton(0).answerButton(0);
        m_win->exportReferenzSearchResult();   // no index yet
        QOR::HelpIndexer::setIndexVersion(3);
        QOR::HelpIndexer::setGenerating(true);
        m_win->exportReferenzSearchResult();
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
        v->setValueAt("Ea_[M]\\Ea0001_\\ea1_Bruttoarbeitslohn", DatenTyp(EuroType::fromString("42.000,00")));
        testkit::InteractionScript s;
        m_win->exportReferenzrechnung();
        QCOMPARE(s.asked().size(), 0);
        QFile f(caseFile + ".testref");
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray first = f.readAll();
        f.close();
        QVERIFY(first.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Referenzrechnung Jahr="));
        QVERIFY(first.contains("<Wert Name="));
        m_win->exportReferenzrechnung();
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), first);   // byte for byte the same
        f.close();
        s.answerButton(0).answerButton(0);
        m_win->compareReferenzrechnung();
        QCOMPARE(s.last().text, QStringLiteral("Referenzdaten und generierte Daten unterscheiden sich nicht."));
        v->setValueAt("Ea_[M]\\Ea0001_\\ea1_Bruttoarbeitslohn", DatenTyp(EuroType::fromString("43.000,00")));
        m_win->compareReferenzrechnung();
        QCOMPARE(s.last().text, QStringLiteral("Referenzdaten und generierte Daten unterscheiden sich."));
    }
};

QTEST_MAIN(TstReferenzdaten)
#include "tst_referenzdaten.moc"
