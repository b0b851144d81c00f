/*
 * Drives the data export wizard from start to finish without a user and checks what it leaves
 * behind. A test installs a driver callback that receives the running wizard, fills its pages and
 * steps forward or cancels, while an InteractionScript answers the message boxes. The tests then
 * start either the whole export or just the dialog, and afterwards compare messages, stored
 * settings, opened folders and files on disk. The driver and the script must be in place before
 * that start call, because the wizard runs inside it.
 */
#include "gdpdufixture.h"
#include "inc/export/gdp/gdpduexportinfo.h"
#include "inc/export/gdp/gdpdutablefile.h"
#include "inc/export/gdp/gdpduwizzard.h"
#include "inc/export/gdp/gdpduwizzarddlg.h"
#include "kcore20/globalinst.h"
#include "kcore20/text/rsglobalpath.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/options/venoini.h"
#include "testkit/testkit.h"
#include "qorplatformapi512/folders.h"
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

namespace {
// Pages are looked up by numeric id and cast to their concrete class. An id that yields another
// class gives null here, and the tests use the result without checking it.
GDPDUWizzardPage01* page1(qorOverlayWizzardBase* w) { return dynamic_cast<GDPDUWizzardPage01*>(w->getPage(31212)); }
GDPDUWizzardPage02* page2(qorOverlayWizzardBase* w) { return dynamic_cast<GDPDUWizzardPage02*>(w->getPage(31213)); }
GDPDUWizzardData* data(qorOverlayWizzardBase* w) { return qobject_cast<GDPDUWizzardData*>(w->GetEditDaten()); }

// A file that cannot be opened reads as an empty array, the same as an empty file, so callers that
// need the file to exist must check that separately.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates missing parent folders first, since QFile does not. WriteOnly empties a file that
// already exists; the destructor closes it, leaving zero bytes.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
}
} // namespace

class TstGdpduWizzard : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> home;
    // Declared after home so that it is destroyed before the directory it was built in; cleanup()
    // resets the two in the same order.
    std::unique_ptr<GdpduFixture> fx;
    // Paths handed to the run-file recorder during the current test.
    QStringList opened;

private slots:
    // QtTest calls this before each test function, and again for each data row, so every case gets
    // its own home directory and fixture.
    void init()
    {
        home.reset(new testkit::TempHome);
        fx.reset(new GdpduFixture);
        QVERIFY(fx->build(home->path()));
        // Both table file writers are shared between tests, so they are put back to their default
        // state before each one.
        eurTableFileWriter() = GdpduTableFileWriter();
        fabuTableFileWriter() = GdpduTableFileWriter();
        QOR::global::GetGlobal()->setSaveDir(home->path() + "/Faelle");
        opened.clear();
        // The recorder notes the path and reports success in place of a real launch. It captures
        // this, so cleanup() takes it out again.
        QOR::global::setRunFileRecorder([this](const QString& p, int, const QStringList&) {
            opened << p;
            return true;
        });
    }
    void cleanup()
    {
        // Drivers capture locals of the test function by reference. Those are gone by now, so the
        // driver must not survive into the next test; this also runs when a check made the test
        // return early.
        qorOverlayWizzardBase::setTestDriver(nullptr);
        QOR::global::setRunFileRecorder(nullptr);
        QOR::global::GetGlobal()->setSaveDir(QString());
        fx.reset();
        home.reset();
    }

    void eurExportThroughTheWizard()
    {
        const QString target = home->path() + "/Export";
        QDir().mkpath(target);
        // The remembered folder does not exist, so the wizard is expected to fall back to the
        // documents folder, which the startFolder check below confirms.
        VenoIni::getInstance()->writeString(VenoIni::mainSection(), "LastGDPDir", home->path() + "/gibt-es-nicht");
        QString startFolder;
        // Starts as true so that the check below fails if the driver never runs.
        bool yearShown = true;
        // A failing QCOMPARE or QVERIFY in here returns from the lambda only; the test function
        // carries on and is still recorded as failed.
        qorOverlayWizzardBase::setTestDriver([&](qorOverlayWizzardBase* w) {
            yearShown = data(w)->m_showYearSelector != 0;
            QCOMPARE(page1(w)->tableControl()->rowCount(), 6);
            QVERIFY(w->goForward());
            // Read before the next line overwrites the proposed folder.
            startFolder = page2(w)->folderControl()->text();
            page2(w)->folderControl()->setText(target);
            QVERIFY(w->goForward());
        });
        testkit::InteractionScript script;
        script.answerButton("Verzeichnis öffnen");
        gdpduExportToOtherPrograms(nullptr, 30);

        QCOMPARE(startFolder, QorPlatformApi::Folders::documents());
        QVERIFY(!yearShown);
        QCOMPARE(script.asked().size(), 1);
        QCOMPARE(script.last().title, QStringLiteral("Daten exportiert"));
        // The message is HTML, so the expected path has to be escaped in the same way.
        QVERIFY(script.last().text.contains("<p><b>Verzeichnis: </b>" + (target + "/GDPdU-Export").toHtmlEscaped()));
        QCOMPARE(script.last().buttons.first(), QStringLiteral("Verzeichnis öffnen"));
        QCOMPARE(opened, QStringList{target + "/GDPdU-Export"});
        // The chosen folder is remembered, not the GDPdU-Export folder created in it; otherwise
        // the next export would be nested one level deeper.
        QCOMPARE(VenoIni::getInstance()->readString(VenoIni::mainSection(), "LastGDPDir"), target);
        QVERIFY(QFile::exists(target + "/GDPdU-Export/index.xml"));
        // The flag must be empty again after the run, because a value of "true" makes a later
        // start return 0, as refusals() shows.
        QCOMPARE(rsOptionsGlobal::getInstance()->getOption("MultiProperty", "Private")->property("isWizzardActive").toString(),
                 QString());
    }

    void failedExportIsReported()
    {
        const QString target = home->path() + "/Export";
        touch(target + "/GDPdU-Export");   // a file where the export folder belongs
        qorOverlayWizzardBase::setTestDriver([&](qorOverlayWizzardBase* w) {
            w->goForward();
            page2(w)->folderControl()->setText(target);
            w->goForward();
        });
        testkit::InteractionScript script;
        script.answerButton("OK");
        gdpduExportToOtherPrograms(nullptr, 30);
        QCOMPARE(script.last().title, QStringLiteral("Datenexport"));
        QVERIFY(script.last().text.contains("Der Export ist fehlgeschlagen."));
        QVERIFY(script.last().text.contains("konnte nicht angelegt werden"));
        // A failed export must not store its folder as the last one used.
        QVERIFY(VenoIni::getInstance()->readString(VenoIni::mainSection(), "LastGDPDir").isEmpty());
        QVERIFY(opened.isEmpty());
    }

    void selectLinksAndEmptySelection()
    {
        qorOverlayWizzardBase::setTestDriver([&](qorOverlayWizzardBase* w) {
            GDPDUWizzardPage01* p = page1(w);
            // The link works in capitals too. The 0 clears every row, and with nothing selected
            // the step forward returns 0.
            p->slot_doLink("SELECT:0");
            QCOMPARE(data(w)->m_TableSelectCount, 0);
            QCOMPARE(p->tableControl()->item(0, 2)->checkState(), Qt::Unchecked);
            QCOMPARE(w->goForward(), 0);
            // Something other than a number after the colon must not select any table.
            p->slot_doLink("select:x");
            QCOMPARE(data(w)->m_TableSelectCount, 0);
            p->slot_doLink("select:1");
            QCOMPARE(data(w)->m_TableSelectCount, 6);
            // Unticking one row by hand takes the count from 6 to 5. Row 1 of the control
            // corresponds to m_Tables[1], so after the step forward that entry is 0 while its
            // neighbour stays 1.
            p->tableControl()->item(1, 2)->setCheckState(Qt::Unchecked);
            QCOMPARE(data(w)->m_TableSelectCount, 5);
            QCOMPARE(w->goForward(), 1);
            QCOMPARE(data(w)->m_ExportInfo->m_Tables[1].m_Selected, 0);
            QCOMPARE(data(w)->m_ExportInfo->m_Tables[2].m_Selected, 1);
            w->cancel();
        });
        GDPDUExportInfo job;
        QString folder = home->path();
        QCOMPARE(GDPDUWizzardDialog::start(nullptr, &job, GDPDUExportInfo::KindEur, folder), 0);
    }

    void folderIsRequired()
    {
        testkit::InteractionScript script;
        script.answerButton("OK");
        qorOverlayWizzardBase::setTestDriver([&](qorOverlayWizzardBase* w) {
            w->goForward();
            page2(w)->folderControl()->clear();
            // An empty folder field makes the step return 0 and keeps the second page current, so
            // the driver has to cancel to end the dialog.
            QCOMPARE(w->goForward(), 0);
            QCOMPARE(w->getCurrentPage(), page2(w));
            w->cancel();
        });
        GDPDUExportInfo job;
        QString folder = home->path();
        QCOMPARE(GDPDUWizzardDialog::start(nullptr, &job, GDPDUExportInfo::KindEur, folder), 0);
        QCOMPARE(script.last().title, QStringLiteral("Verzeichnis wählen"));
    }

    void earlierLogbookExport_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("delete") << "Ja";
        QTest::newRow("keep") << "Nein";
    }
    void earlierLogbookExport()
    {
        QFETCH(QString, answer);
        const QString dir = home->path() + "/Export/GDPdU-Export";
        for (const QString& f : {"Fahrten20.txt", "Zwecke19.txt", "Fahrten9.txt", "Notiz.txt", "Kontenplan20.txt"})
            touch(dir + "/" + f);
        testkit::InteractionScript script;
        script.answerButton(answer);
        // Neither expected result is -1, so a driver that never ran cannot pass the comparison.
        int left = -1;
        qorOverlayWizzardBase::setTestDriver([&](qorOverlayWizzardBase* w) {
            QVERIFY(data(w)->m_showYearSelector != 0);
            QCOMPARE(page1(w)->yearControl()->count(), 2);   // 2020 and 2019, newest first
            QCOMPARE(page1(w)->yearControl()->itemText(0), QStringLiteral("2020"));
            w->goForward();
            page2(w)->folderControl()->setText(home->path() + "/Export");
            // "Ja" lets the step through and gives 1; "Nein" holds it back and gives 0. The wizard
            // is cancelled either way, so only the answer kept in the job is left to check.
            left = w->goForward();
            w->cancel();
        });
        GDPDUExportInfo job;
        QString folder = home->path();
        GDPDUWizzardDialog::start(nullptr, &job, GDPDUExportInfo::KindFabu, folder);
        QCOMPARE(script.asked().size(), 1);
        QCOMPARE(script.last().title, QStringLiteral("Frage"));
        QVERIFY(script.last().text.startsWith("Sie haben die Daten schon einmal exportiert.\n"));
        const bool replace = answer == "Ja";
        QCOMPARE(left, replace ? 1 : 0);
        QCOMPARE(job.m_ReplaceEarlier, replace);
        // Nothing of the earlier export goes before a new one is written whole.
        QVERIFY(QFile::exists(dir + "/Fahrten20.txt"));
        QVERIFY(QFile::exists(dir + "/Zwecke19.txt"));
        QVERIFY(QFile::exists(dir + "/Fahrten9.txt"));
        QVERIFY(QFile::exists(dir + "/Notiz.txt"));
        QVERIFY(QFile::exists(dir + "/Kontenplan20.txt"));
    }

    // A re-export the user let replace the earlier one, failing part-way: the earlier export is
    // there as it was, every file its index names with it; no new file, no work folder is left.
    void failedReexportKeepsTheEarlierExport()
    {
        const QString target = home->path() + "/Export";
        QDir().mkpath(target);
        auto driveTo = [&](const QString& folder) {
            // The folder is captured by value because the driver outlives this call to driveTo.
            qorOverlayWizzardBase::setTestDriver([folder](qorOverlayWizzardBase* w) {
                QVERIFY(w->goForward());
                page2(w)->folderControl()->setText(folder);
                w->goForward();
            });
        };
        driveTo(target);
        {
            testkit::InteractionScript script;
            script.answerButton("OK");
            gdpduExportToOtherPrograms(nullptr, 30);
        }
        const QString dir = target + "/GDPdU-Export";
        QMap<QString, QByteArray> before;
        for (const QString& f : QDir(dir).entryList(QDir::Files))
            before.insert(f, readAll(dir + "/" + f));
        // Without this check two empty maps would compare equal and the test would prove nothing.
        QVERIFY(before.contains("index.xml"));
        // A word in place of an amount makes the second export fail once it reaches this booking.
        QVERIFY(GdpduFixture::exec(fx->konto->GetDBConnect_Ptr(),
                                   "UPDATE eurVerbuchtBuchungszeilen SET Betrag = 'zehn' WHERE Buchungsnummer = 3", {}));
        driveTo(target);
        testkit::InteractionScript script;
        script.answerButton("Ja").answerButton("OK");   // replace the earlier export; the failure
        gdpduExportToOtherPrograms(nullptr, 30);
        QVERIFY2(script.last().text.contains("Der Export ist fehlgeschlagen."), qPrintable(script.last().text));
        QMap<QString, QByteArray> after;
        for (const QString& f : QDir(dir).entryList(QDir::Files))
            after.insert(f, readAll(dir + "/" + f));
        QCOMPARE(after, before);
        // Hidden entries are listed as well, so a leftover work folder with a leading dot would
        // also be noticed.
        QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"GDPdU-Export"});
    }

    // A folder typed without its path lies in the user's documents; one that is not there is refused.
    void relativeFolderIsInTheDocuments_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::newRow("in the documents") << true;
        QTest::newRow("not there") << false;
    }
    void relativeFolderIsInTheDocuments()
    {
        QFETCH(bool, exists);
        const QString documents = QorPlatformApi::Folders::documents();
        if (exists)
            QDir().mkpath(documents + "/Pruefung");
        qorOverlayWizzardBase::setTestDriver([](qorOverlayWizzardBase* w) {
            QVERIFY(w->goForward());
            page2(w)->folderControl()->setText("Pruefung");
            // With the folder missing the step is refused, and cancelling ends the dialog.
            if (!w->goForward())
                w->cancel();
        });
        testkit::InteractionScript script;
        script.answerButton("OK");
        gdpduExportToOtherPrograms(nullptr, 30);
        // One comparison serves both rows: the index must exist exactly when the folder did.
        QCOMPARE(QFile::exists(documents + "/Pruefung/GDPdU-Export/index.xml"), exists);
        if (!exists)
            QVERIFY2(script.last().text.contains("gibt es in Ihren Dokumenten nicht"), qPrintable(script.last().text));
        // The relative name must not be resolved against the working directory.
        QVERIFY(!QFileInfo::exists(QDir::currentPath() + "/Pruefung"));
    }

    void logbookWithoutTrips()
    {
        // With no trips left there are no years to offer, hence the year selector value of 0
        // below.
        QVERIFY(GdpduFixture::exec(fx->fabu->GetDBConnectFabu_Ptr(), "DELETE FROM fabuFahrten", {}));
        qorOverlayWizzardBase::setTestDriver([&](qorOverlayWizzardBase* w) {
            QCOMPARE(data(w)->m_showYearSelector, 0);
            w->goForward();
            page2(w)->folderControl()->setText(home->path());
            w->goForward();
        });
        testkit::InteractionScript script;
        script.answerButton("OK");
        gdpduExportToOtherPrograms(nullptr, 46);
        QCOMPARE(script.last().title, QStringLiteral("Datenexport"));
        QVERIFY2(script.last().text.startsWith(QStringLiteral("Es gibt nichts zu exportieren: In Ihrem Fahrtenbuch sind noch keine Fahrten erfasst.")),
                 qPrintable(script.last().text));
        QVERIFY(VenoIni::getInstance()->readString(VenoIni::mainSection(), "LastFABUGDPDir").isEmpty());
    }

    void refusals()
    {
        QObject* multi = rsOptionsGlobal::getInstance()->getOption("MultiProperty", "Private");
        multi->setProperty("isWizzardActive", "true");
        bool ran = false;
        qorOverlayWizzardBase::setTestDriver([&](qorOverlayWizzardBase*) { ran = true; });
        GDPDUExportInfo job;
        QString folder = home->path();
        QCOMPARE(GDPDUWizzardDialog::start(nullptr, &job, GDPDUExportInfo::KindEur, folder), 0);
        // Cleared so that the next refusal comes from the unknown kind 7 alone. That returns 256,
        // whereas an already active wizard returns 0.
        multi->setProperty("isWizzardActive", QString());
        GDPDUExportInfo other;
        QCOMPARE(GDPDUWizzardDialog::start(nullptr, &other, 7, folder), 256);
        QVERIFY(!ran);
        gdpduExportToOtherPrograms(nullptr, 31);
        QVERIFY(testkit::asserts().contains("Unbekannter ExportType"));
        QVERIFY(testkit::asserts().contains("Fehlerhafter Aufruf von GDPDUWizzardDialog::start()!"));
    }
};

// The Q_OBJECT class is defined in a source file, so its generated moc code has to be included at
// the end.
QTEST_MAIN(TstGdpduWizzard)
#include "tst_gdpduwizzard.moc"
