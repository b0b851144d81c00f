/*
 * Calls three slots of the main window that export or compare a case's reference data, and judges
 * them by the messages they raise and the files they leave on disk. QtTest runs init and cleanup
 * around each test function and each data row, so every run gets a fresh temporary home and a new
 * window. A test gives the window a case file name, queues its answers in an InteractionScript
 * before it calls the slot, and afterwards reads the recorded questions.
 */
#include "mainapp/rsdromainwindow.h"
#include "kcore20/project.h"
#include "kcore20/projektindex.h"
#include "kcore20/vezave.h"
#include "testkit/testkit.h"
#include <QtTest>

class TstReferenzdaten : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> m_home;
    // Declared after m_home, so default destruction also takes the window down while the home
    // still exists.
    std::unique_ptr<rsDroMainWindow> m_win;

private slots:
    void init()
    {
        m_home.reset(new testkit::TempHome);
        // Switches on all four mode bits that compareByMode later sets one at a time; together
        // they are 0x20209.
        testkit::resetProgram(0x1 | 0x8 | 0x200 | 0x20000);
        m_win.reset(new rsDroMainWindow);
    }
    void cleanup()
    {
        // Reverse order of init: the window must be gone before its folder is removed.
        m_win.reset();
        m_home.reset();
    }

    // Without a case file every reference slot refuses, and writes nothing.
    void noFileNameIsRefused()
    {
        testkit::InteractionScript s;
        s.answerButton(0).answerButton(0).answerButton(0);
        m_win->exportVaStReferenzData_Delete();
        m_win->compareReferenzrechnung();
        m_win->exportReferenzrechnung();
        // The count comes before the loop, because a slot that returned silently would only
        // shorten the list and the loop would still pass.
        QCOMPARE(s.asked().size(), 3);
        for (const QorServices::Question& q : s.asked())
            QCOMPARE(q.text, QStringLiteral("Der angegebene Dateiname ist ungültig."));
        QVERIFY(!QDir(m_home->path() + "/Referenz").exists());
    }

    // A mode that is never compared says so; it never claims the data are equal.
    void compareByMode_data()
    {
        QTest::addColumn<unsigned long>("mode");
        QTest::addColumn<QString>("text");
        QTest::newRow("declaration of findings") << 0x8ul << "Für diesen Programmmodus werden keine Referenzdaten verglichen.";
        QTest::newRow("pre-declaration") << 0x20000ul << "Für diesen Programmmodus werden keine Referenzdaten verglichen.";
        // Mode 0x1 can be compared, but the fresh home holds no reference file yet, so the text
        // differs from that of the modes without comparison.
        QTest::newRow("income tax, no reference") << 0x1ul << "Zu diesem Fall gibt es keine Referenzdaten, mit denen verglichen werden kann.";
        QTest::newRow("EÜR") << 0x200ul << "Diese Funktion steht in dieser Version noch nicht zur Verfügung.";
    }
    void compareByMode()
    {
        QFETCH(unsigned long, mode);
        QOR::Project::setCurrentModi(mode);
        m_win->setFName(m_home->path() + "/fall.tl20");
        testkit::InteractionScript s;
        s.answerButton(0);
        m_win->compareReferenzrechnung();
        QCOMPARE(s.asked().size(), 1);
        QTEST(s.asked().at(0).text, "text");
        QVERIFY(!s.asked().at(0).text.contains("unterscheiden sich nicht"));
    }

    // The data paths of the case, sorted, one a line, UTF-8, into "Referenz" beside the case.
    void dataPathsAreWrittenSorted()
    {
        // The paths are set as Vorname, StNr, Nachname and expected as Nachname, Vorname, StNr, so
        // insertion order cannot pass for sorting. Only paths are written; the values do not
        // appear in the file.
        Vezave* v = GetVezavePtrGlobal(ProjektIndex::activeIndex());
        v->setValueAt("Aa_[M]\\Aa0001_\\aa1_Vorname", DatenTyp("Jörg"));
        v->setValueAt("Ad_[M]\\Ad0031_[1]\\ad31_StNr", DatenTyp("9181081508155"));
        v->setValueAt("Aa_[M]\\Aa0001_\\aa1_Nachname", DatenTyp("Ärger"));
        m_win->setFName(m_home->path() + "/fall.tl20");
        // The export does not create this folder itself; missingFolderIsReported covers the case
        // without it.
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
        QCOMPARE(bytes, QByteArray("Aa_[M]\\Aa0001_\\aa1_Nachname\nAa_[M]\\Aa0001_\\aa1_Vorname\nAd_[M]\\Ad0031_[1]\\ad31_StNr\n"));
    }

    // The home is new for each test, so "Referenz" does not exist here.
    void missingFolderIsReported()
    {
        m_win->setFName(m_home->path() + "/fall.tl20");
        testkit::InteractionScript s;
        s.answerButton(0);
        m_win->exportVaStReferenzData_Delete();
        QCOMPARE(s.asked().size(), 1);
        QVERIFY(s.asked().at(0).text.startsWith("Referenz-Datei konnte nicht geöffnet werden"));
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
        // Closed so that the same QFile can be opened again after the second export; open() fails
        // on a file that is already open.
        f.close();
        QVERIFY(first.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Referenzrechnung Jahr="));
        QVERIFY(first.contains("<Wert Name="));
        // Exporting an unchanged case again must give identical bytes, so the file may hold
        // nothing that varies between runs, such as a time of writing.
        m_win->exportReferenzrechnung();
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), first);   // byte for byte the same
        f.close();
        // One answer for each of the two comparisons below; the exports above needed none.
        s.answerButton(0).answerButton(0);
        m_win->compareReferenzrechnung();
        QCOMPARE(s.last().text, QStringLiteral("Referenzdaten und generierte Daten unterscheiden sich nicht."));
        // Only the case in memory changes, from 42.000,00 to 43.000,00. The reference on disk
        // still holds the first calculation, so the comparison must now report a difference.
        v->setValueAt("Ea_[M]\\Ea0001_\\ea1_Bruttoarbeitslohn", DatenTyp(EuroType::fromString("43.000,00")));
        m_win->compareReferenzrechnung();
        QCOMPARE(s.last().text, QStringLiteral("Referenzdaten und generierte Daten unterscheiden sich."));
    }
};

QTEST_MAIN(TstReferenzdaten)
#include "tst_referenzdaten.moc"
