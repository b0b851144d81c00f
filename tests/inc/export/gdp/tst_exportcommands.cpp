// The export entries of the books and the logbook, run through their commands on the books of
// the active case: GDPdU export and the bookings as CSV.
#include "gdpdufixture.h"
#include "inc/export/gdp/gdpduwizzarddlg.h"
#include "mainapp/commandtestwindow.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/globalinst.h"
#include "kcore20/options/venoini.h"
#include "kcore20/text/rsglobalpath.h"
#include "kcore20/program/project.h"
#include "kfabu20/fabuglobal.h"
#include "kgui20/mainwindow/rscommands.h"
#include "qorplatformapi512/folders.h"
#include "testkit/testkit.h"
#include <QLineEdit>
#include <QtTest>

namespace {
long send(rsDroMainWindow& w, int id)
{
    rsCommandEvt evt(id);
    return w.command(&evt);
}

KontoGlobal* caseBooks() { return KontoGlobal::forCase(ProjektIndex::activeIndex()); }

const QString NoBooks = QStringLiteral("Für diesen Fall ist keine Buchhaltung angelegt. Es gibt keine Buchungen zu exportieren.");
} // namespace

class TstExportCommands : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> home;
    std::unique_ptr<GdpduFixture> fx;
    std::unique_ptr<CommandTestWindow> win;

private slots:
    void init()
    {
        home.reset(new testkit::TempHome);
        fx.reset(new GdpduFixture);
        QVERIFY(fx->build(home->path()));
        // The commands find the books of the active case, not books set from outside.
        KontoFactory::setActiveKonto(nullptr);
        QVERIFY(caseBooks()->open(home->path() + "/konten.db"));
        QOR::global::GetGlobal()->setSaveDir(home->path());
        QOR::global::setRunFileRecorder([](const QString&, int, const QStringList&) { return true; });
        win.reset(new CommandTestWindow);
    }
    void cleanup()
    {
        qorOverlayWizzardBase::setTestDriver(nullptr);
        QOR::global::setRunFileRecorder(nullptr);
        win.reset();
        caseBooks()->close();
        fx.reset();
        QOR::global::GetGlobal()->setSaveDir(QString());
        home.reset();
    }

    void entriesBelongToTheirModes_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<qulonglong>("mode");
        QTest::newRow("GDPdU books") << 25640 << qulonglong(0x200);
        QTest::newRow("CSV") << 25641 << qulonglong(0x200);
        QTest::newRow("GDPdU logbook") << 25642 << qulonglong(0x4000000);
    }
    void entriesBelongToTheirModes()
    {
        QFETCH(int, id);
        QFETCH(qulonglong, mode);
        const rsCommandRow* row = rsCommands::getInstance()->row(id);
        QVERIFY(row);
        QVERIFY(rsCommands::offers(*row, mode));
        QVERIFY(!rsCommands::offers(*row, 0x1));
    }

    void gdpduExportOfTheCaseBooks()
    {
        const QString target = home->path() + "/Export";
        QDir().mkpath(target);
        qorOverlayWizzardBase::setTestDriver([&](qorOverlayWizzardBase* w) {
            QVERIFY(w->goForward());
            auto* page = dynamic_cast<GDPDUWizzardPage02*>(w->getPage(31213));
            page->folderControl()->setText(target);
            QVERIFY(w->goForward());
        });
        testkit::InteractionScript s;
        s.answerButton("OK");
        QCOMPARE(send(*win, 25640), 1L);
        QCOMPARE(s.last().title, QStringLiteral("Daten exportiert"));
        QVERIFY(QFile::exists(target + "/GDPdU-Export/index.xml"));
        QVERIFY(QFile::exists(target + "/GDPdU-Export/Buchungsliste20.txt"));
        QVERIFY(testkit::asserts().isEmpty());
    }

    // Without books both entries say so instead of doing nothing.
    void withoutBooksTheUserIsTold_data()
    {
        QTest::addColumn<int>("id");
        QTest::newRow("GDPdU") << 25640;
        QTest::newRow("CSV") << 25641;
    }
    void withoutBooksTheUserIsTold()
    {
        QFETCH(int, id);
        caseBooks()->close();
        bool ran = false;
        qorOverlayWizzardBase::setTestDriver([&](qorOverlayWizzardBase*) { ran = true; });
        testkit::InteractionScript s;
        send(*win, id);
        QVERIFY(!ran);
        QCOMPARE(s.asked().size(), 1);
        QCOMPARE(s.last().title, QStringLiteral("Datenexport"));
        QCOMPARE(s.last().text, NoBooks);
        QVERIFY2(testkit::asserts().isEmpty(), qPrintable(testkit::asserts().join('\n')));
    }

    // A logbook kept without books exports the years of its trips.
    void logbookExportWithoutBooks()
    {
        caseBooks()->close();
        const QString target = home->path() + "/Fahrten";
        QDir().mkpath(target);
        qorOverlayWizzardBase::setTestDriver([&](qorOverlayWizzardBase* w) {
            QVERIFY(w->goForward());
            dynamic_cast<GDPDUWizzardPage02*>(w->getPage(31213))->folderControl()->setText(target);
            QVERIFY(w->goForward());
        });
        testkit::InteractionScript s;
        s.answerButton("OK");
        send(*win, 25642);
        QCOMPARE(s.last().title, QStringLiteral("Daten exportiert"));
        QVERIFY(!QDir(target + "/GDPdU-Export").entryList({"Fahrten*.txt"}, QDir::Files).isEmpty());
        QCOMPARE(VenoIni::getInstance()->readString(VenoIni::mainSection(), "LastFABUGDPDir"), target);
    }

    void bookingsAsCsv()
    {
        const QString path = home->path() + "/buchungen.csv";
        testkit::InteractionScript s;
        s.answerText(path).answerButton("OK");
        QCOMPARE(send(*win, 25641), 1L);
        QCOMPARE(s.asked().first().kind, QorServices::Question::SaveFile);
        QCOMPARE(s.asked().first().text, QorPlatformApi::Folders::documents() + "/Buchungen 2020.csv");
        QCOMPARE(s.last().title, QStringLiteral("Buchungen exportiert"));
        QVERIFY(s.last().text.startsWith("3 Buchungszeilen"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(bytes.mid(3)).split("\r\n");
        QCOMPARE(lines.size(), 5);   // header, three lines, the empty rest after the last break
        QCOMPARE(lines.at(0), QStringLiteral("Buchungsnummer;Belegdatum;Buchungsdatum;Belegnummer;Buchungstext;Konto;"
                                             "Gegenkonto;Betrag;Soll/Haben;Steuerschlüssel;Status"));
        QCOMPARE(lines.at(1), QStringLiteral("1;15.03.2020;16.03.2020;RE-1;\"Verkauf; Brötchen\n\"\"frisch\"\"\";1000;"
                                             "4400;119,00;S;1;"));
        QCOMPARE(lines.at(2), QStringLiteral("2;01.04.2020;02.04.2020;RE-2;Rückbuchung;1000;4400;119,00;H;999999;Storno"));
        QCOMPARE(lines.at(3), QStringLiteral("3;01.05.2020;02.05.2020;RE-3;It's wrong;1200;3400;50,00;S;7;Storniert"));
    }

    void csvCancelledOrRefused()
    {
        testkit::InteractionScript s;
        s.answerClose();
        send(*win, 25641);
        QCOMPARE(s.asked().size(), 1);   // no file chosen: nothing written, nothing said

        const QString path = home->path() + "/fehlt/buchungen.csv";
        s.answerText(path).answerButton("OK");
        send(*win, 25641);
        QCOMPARE(s.last().title, QStringLiteral("Fehler"));
        QVERIFY(s.last().text.startsWith("Die Buchungen wurden nicht exportiert.\n"));
        QVERIFY2(!s.last().text.contains("No such"), qPrintable(s.last().text));
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_MAIN(TstExportCommands)
#include "tst_exportcommands.moc"
