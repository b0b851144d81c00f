/*
 * Checks which pages the open dialog offers for a mode and type, which recent files and folders it
 * lists, and what its slots, help button and Escape key do. A test fills the registries, options
 * or cloud state in a temporary home first and then constructs the dialog, because the lists are
 * expected to be ready right after construction. Actions for the main window are read back from
 * RecordingMainWindow, where they arrive as text in calls.
 */
#include "fixtures.h"
#include "recordingmainwindow.h"
#include "mainapp/opendialog/cloudfilepage.h"
#include "mainapp/opendialog/opendialog.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/qordateixml.h"
#include "kcore20/options/rsoptiongroup.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/options/venoini.h"
#include "kgui20/mainwindow/rsprofilechangeaction.h"
#include "kgui20/help/venohelp.h"
#include "QorSdkGui/iconbutton.h"
#include "qorplatformapi512/testflags.h"
#include "testkit/localcloud.h"
#include "kcore20/casefile/rslastprojectlist.h"
#include "testkit/testkit.h"
#include <QListWidget>
#include <QStackedWidget>
#include <QtTest>
#include <memory>

using namespace opendialogtest;

namespace {
QStringList pageTexts(const OpenDialog& d)
{
    QStringList out;
    for (int i = 0; i < d.pageList()->count(); ++i)
        out << d.pageList()->item(i)->text();
    return out;
}

// Registers a file in the current or the previous year's registry. A cloudId other than 0 also
// gives the entry an account name; with 0 the account stays empty and the entry counts as a local
// file.
void addRecent(const QString& path, PROGRAM_MODE mode, bool lastYear = false, int cloudId = 0)
{
    qorDateiXml* registry = lastYear ? qorDateiXml::instanceLastYear() : qorDateiXml::instance();
    registry->addEntry(entry(path, mode, cloudId, cloudId ? QStringLiteral("konto") : QString()));
}

// Owns the dialog for one scope. WA_DeleteOnClose is off, since a close or accept would otherwise
// have Qt delete an object the unique_ptr still holds; the tests also read result() after the
// dialog has closed.
struct Dialog
{
    explicit Dialog(PROGRAM_MODE mode, OpenDialog::Type type) : d(new OpenDialog(mode, type, nullptr))
    {
        d->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    std::unique_ptr<OpenDialog> d;
    OpenDialog* operator->() const { return d.get(); }
};
} // namespace

class TestOpenDialog : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        rsLastProjectList::reload();
        // The available modes are shared state, so they are set again before each test and data
        // row. The mask contains all modes used below, for instance 0x1, 0x4, 0x200 and 0x10000.
        QOR::Project::setAvailableModi(0x1 | 0x2 | 0x4 | 0x80 | 0x100 | 0x200 | 0x10000 | 0x20000 | 0x80000);
    }
    void pageLists_data();
    void pageLists();
    void sampleCaseDialog();
    void recentListCutTo20();
    void localSelectionWithOnlyCloudFiles();
    void previousYearList();
    void takeoverFolders();
    void closeAndActSlots_data();
    void closeAndActSlots();
    void weiterKeepsAFolder();
    void cloudItem();
    void businessEditionOpensOnComputer();
    void escapeRejects();
};

// The expected page texts are joined with a bar in list order. Mode 0x1 with type 0 gives four
// pages, while mode 0x200 with the same type gives two.
void TestOpenDialog::pageLists_data()
{
    QTest::addColumn<qulonglong>("mode");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("expected");
    const QString web = QStringLiteral("Orvik Web");
    QTest::newRow("open est") << 0x1ull << 0 << "Zuletzt verwendete Dateien|Computer|" + web + "|Musterfälle";
    QTest::newRow("open eur") << 0x200ull << 0 << "Zuletzt verwendete Dateien|Computer";
    QTest::newRow("choose est") << 0x1ull << 1 << "Zuletzt verwendete Dateien|Computer";
    QTest::newRow("takeover est") << 0x1ull << 2
                                  << "Zuletzt verwendet|Computer|" + web + "|Lirapax|ElsterFormular|Stapeldatenübernahme";
    QTest::newRow("takeover vezave") << 0x4ull << 2 << "Zuletzt verwendet|Computer|ElsterFormular|Stapeldatenübernahme";
    QTest::newRow("choose previous year") << 0x1ull << 3 << "Zuletzt verwendet|Computer";
}

void TestOpenDialog::pageLists()
{
    QFETCH(qulonglong, mode);
    QFETCH(int, type);
    QFETCH(QString, expected);
    testkit::TempHome home;
    RecordingMainWindow main;
    // The cloud is on for all rows, so a missing web page in the expected list comes from the mode
    // or type and not from the cloud state.
    setCloudActive(true);
    // Both registries get an existing file, so the page of recent files has something to show
    // whichever year the type asks for.
    addRecent(touch(home.path() + "/a.tl20"), mode);
    addRecent(touch(home.path() + "/a.tl19"), mode, true);
    Dialog d(mode, OpenDialog::Type(type));
    QCOMPARE(pageTexts(*d.d).join(QLatin1Char('|')), expected);
    QCOMPARE(d->currentPage(), d->pages()->widget(0));
    QCOMPARE(d->helpButton()->text(), QStringLiteral("Wie finde ich meine Dateien?"));
}

void TestOpenDialog::sampleCaseDialog()
{
    testkit::TempHome home;
    RecordingMainWindow main;
    {
        Dialog d(1, OpenDialog::TYPE_MUSTERFALL);
        QCOMPARE(d->windowTitle(), QStringLiteral("Musterfall öffnen"));
        QCOMPARE(pageTexts(*d.d), QStringList{QStringLiteral("Musterfälle")});
        QVERIFY(d->pageList()->isHidden());
        QVERIFY(d->currentPage()->inherits("MusterFallPage"));
        QCOMPARE(d->helpButton()->text(), QStringLiteral("Hilfe"));
        // With a single page there is no computer page to go to, and the selection has to stay on
        // row 0.
        d->selectComputerPage();
        QCOMPARE(d->pageList()->currentRow(), 0);
        QOR::VenoHelp::clearCalls();
        d->helpButton()->click();
        QCOMPARE(QOR::VenoHelp::calls().size(), 1);
        QCOMPARE(QOR::VenoHelp::calls().first().page, QStringLiteral("tech/musterfall.html"));
        QCOMPARE(QOR::VenoHelp::calls().first().command, 2);
    }
    QVERIFY(rsProfileChangeAction::hasWidgetGeometry(QStringLiteral("opendialog_muster_position")));
    // Has to come before the TYPE_OEFFNEN dialog is created below, so that nothing but the sample
    // case dialog can have stored a geometry yet.
    QVERIFY(!rsProfileChangeAction::hasWidgetGeometry(QStringLiteral("opendialog_position")));

    Dialog d(1, OpenDialog::TYPE_OEFFNEN);
    // Here the help button sends an action to the main window instead of opening a help page, and
    // the dialog is not accepted by it.
    d->helpButton()->click();
    QCOMPARE(main.calls, QStringList{QStringLiteral("backstageAction(Backstage.Modi(1).WorkshopDateiFinden)")});
    QVERIFY(d->result() != QDialog::Accepted);
}

void TestOpenDialog::recentListCutTo20()
{
    testkit::TempHome home;
    QStringList paths;
    for (int i = 0; i < 25; ++i) {
        paths << touch(home.path() + QString("/f%1.tl20").arg(i));
        addRecent(paths.last(), 1);
    }
    // The registry's own order is the reference: of the 25 entries the dialog must show the first
    // 20 in the same order, whatever that order is.
    const QList<qorDateiXmlEntry> all = qorDateiXml::instance()->getEntries(1, false, qorDateiXml::SortOrder(0));
    Dialog d(1, OpenDialog::TYPE_OEFFNEN);
    QCOMPARE(d->recentList().size(), 20);
    for (int i = 0; i < 20; ++i)
        QCOMPARE(d->recentList().at(i).getFilePath(), all.at(i).getFilePath());
}

void TestOpenDialog::localSelectionWithOnlyCloudFiles()
{
    testkit::TempHome home;
    // The entry has cloud id 5 and its file is never created. A local selection has nothing recent
    // to offer then, so the list page is dropped and Computer becomes the first page.
    addRecent(home.path() + "/c.tl20", 1, false, 5);
    Dialog d(1, OpenDialog::TYPE_OEFFNEN_AUSWAHL);
    QCOMPARE(pageTexts(*d.d), QStringList{QStringLiteral("Computer")});
    QVERIFY(d->currentPage()->inherits("OrdnerPage"));
}

void TestOpenDialog::previousYearList()
{
    testkit::TempHome home;
    // Mode 0x10000 is expected to list its own file from the previous year's registry together
    // with the current year's files of modes 0x1 and 0x2. The file of mode 0x80 must be left out.
    addRecent(touch(home.path() + "/prog19.tl19"), 0x10000, true);
    addRecent(touch(home.path() + "/est20.tl20"), 0x1);
    addRecent(touch(home.path() + "/frei20.tl20"), 0x2);
    addRecent(touch(home.path() + "/ust20.tl20"), 0x80);
    Dialog d(0x10000, OpenDialog::TYPE_DUE);
    QStringList names;
    for (const qorDateiXmlEntry& e : d->prevYearList())
        names << QFileInfo(e.getFilePath()).fileName();
    // Sorted because the test is about which files are listed, not about their order.
    names.sort();
    QCOMPARE(names, (QStringList{"est20.tl20", "frei20.tl20", "prog19.tl19"}));
}

void TestOpenDialog::takeoverFolders()
{
    testkit::TempHome home;
    QDir().mkpath(home.path() + "/eins");
    QDir().mkpath(home.path() + "/zwei");
    rsOptionGroup group(QStringLiteral("LastDueDirectoriesList"), QString());
    // One entry fits, one belongs to mode 2 and one names a folder that does not exist. For a
    // dialog of mode 1 just eins may remain.
    const QList<QPair<int, QString>> items{{1, home.path() + "/eins"}, {2, home.path() + "/zwei"}, {1, home.path() + "/weg"}};
    for (int i = 0; i < items.size(); ++i) {
        // Array items count from 1, hence i + 1 for the list index i.
        group.insertArrayItem(i + 1);
        group.setArrayItemData(i + 1, QStringLiteral("LastDueDirectoriesListModi"), items[i].first);
        group.setArrayItemData(i + 1, QStringLiteral("LastDueDirectoriesListDir"), items[i].second);
    }
    // Stored before the dialog is constructed, so that it can find the folders in the options.
    group.store();
    Dialog d(1, OpenDialog::TYPE_DUE);
    QCOMPARE(d->dueFolders(), QList<QDir>{QDir(home.path() + "/eins")});
}

void TestOpenDialog::closeAndActSlots_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("action");
    QTest::newRow("weiter open") << 0 << "closeUndOeffneWeitere" << "Backstage.Modi(1).OeffnenWeitere";
    QTest::newRow("weiter due") << 2 << "closeUndOeffneWeitere" << "Backstage.Modi(1).DueWeitere";
    QTest::newRow("cloud open") << 0 << "closeUndOeffneAusCloud" << "Backstage.Zuzudidozar.Modi(1).OpenFile";
    QTest::newRow("cloud due") << 2 << "closeUndOeffneAusCloud" << "Backstage.Zuzudidozar.Modi(1).Due";
    QTest::newRow("stapel") << 2 << "closeUndStapel" << "Backstage.Modi(1).Stapel";
}

void TestOpenDialog::closeAndActSlots()
{
    QFETCH(int, type);
    QFETCH(QString, slot);
    QFETCH(QString, action);
    testkit::TempHome home;
    RecordingMainWindow main;
    Dialog d(1, OpenDialog::Type(type));
    d->show();
    // The slot is called by name, directly, as the dialog lives in this thread. The temporary byte
    // array lasts until the end of the statement, so the pointer stays valid during the call.
    QMetaObject::invokeMethod(d.d.get(), slot.toLatin1().constData());
    QCOMPARE(d->result(), int(QDialog::Accepted));
    // The dialog is accepted at once, but its action reaches the main window later through the
    // event loop. That is why calls is empty here and filled after processEvents().
    QVERIFY(main.calls.isEmpty());
    QCoreApplication::processEvents();
    QCOMPARE(main.calls, QStringList{QStringLiteral("backstageAction(%1)").arg(action)});
    // Without a folder set beforehand the slot leaves a single space in the property, not an empty
    // string. weiterKeepsAFolder() covers the other case, where an existing folder must survive.
    if (slot == QLatin1String("closeUndOeffneWeitere"))
        QCOMPARE(main.property("PathFromOpenDialog").toString(), QStringLiteral(" "));
}

void TestOpenDialog::weiterKeepsAFolder()
{
    testkit::TempHome home;
    RecordingMainWindow main;
    main.setProperty("PathFromOpenDialog", QStringLiteral("/ein/ordner"));
    Dialog d(1, OpenDialog::TYPE_OEFFNEN);
    d->closeUndOeffneWeitere();
    QCOMPARE(main.property("PathFromOpenDialog").toString(), QStringLiteral("/ein/ordner"));
}

void TestOpenDialog::cloudItem()
{
    testkit::TempHome home;
    RecordingMainWindow main;
    testkit::LocalCloud cloud(QStringLiteral("anna@example.de"), QStringLiteral("Sommer2020!"), false);
    setCloudActive(true);
    Dialog d(1, OpenDialog::TYPE_OEFFNEN);
    QListWidgetItem* item = nullptr;
    // Selects row after row until the login page shows; the loop condition stops it there, so that
    // row stays the current one.
    for (int i = 0; i < d->pageList()->count() && !item; ++i) {
        d->pageList()->setCurrentRow(i);
        if (d->currentPage()->inherits("CloudLoginPage"))
            item = d->pageList()->item(i);
    }
    QVERIFY(item);
    auto* files = d->findChild<CloudFilePage*>();
    // The file page already exists before the login but must not have loaded anything.
    QVERIFY(!files->isLoaded());
    // The login goes straight to the access manager, so loginToCloud() finds an account that is
    // already logged in and has to switch from the login page to the file page under the same list
    // item.
    QVERIFY(rsCloudAccessManager::getInstance()->login(cloud.name(), cloud.password()).isOk());
    d->loginToCloud();
    QCOMPARE(d->currentPage(), static_cast<QWidget*>(files));
    QVERIFY(files->isLoaded());
    QCOMPARE(d->pageList()->currentItem(), item);
}

void TestOpenDialog::businessEditionOpensOnComputer()
{
    testkit::TempHome home;
    QOR::global::GetGlobal()->setBusinessVersion(true);
    // A recent file makes sure that Computer is not simply the first page, so its selection must
    // come from the business flag.
    addRecent(touch(home.path() + "/a.tl20"), 1);
    {
        Dialog d(1, OpenDialog::TYPE_OEFFNEN);
        QCOMPARE(d->pageList()->currentItem()->text(), QStringLiteral("Computer"));
    }
    // The flag is global and would reach later tests. With it off, the same home must open on row
    // 0 again.
    QOR::global::GetGlobal()->setBusinessVersion(false);
    Dialog d(1, OpenDialog::TYPE_OEFFNEN);
    QCOMPARE(d->pageList()->currentRow(), 0);
    d->selectComputerPage();
    QCOMPARE(d->pageList()->currentItem()->text(), QStringLiteral("Computer"));
    QVERIFY(d->currentPage()->inherits("OrdnerPage"));
}

void TestOpenDialog::escapeRejects()
{
    testkit::TempHome home;
    Dialog d(1, OpenDialog::TYPE_OEFFNEN_AUSWAHL);
    d->show();
    // The key press is sent once the window is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(d.d.get()));
    QTest::keyClick(d.d.get(), Qt::Key_Escape);
    QCOMPARE(d->result(), int(QDialog::Rejected));
    QVERIFY(d->getErgebnis().isEmpty());
}

QTEST_MAIN(TestOpenDialog)
#include "tst_opendialog.moc"
