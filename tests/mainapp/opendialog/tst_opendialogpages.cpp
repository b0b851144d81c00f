#include "fixtures.h"
#include "recordingmainwindow.h"
#include "mainapp/opendialog/lastfilepage.h"
#include "mainapp/opendialog/musterfallpage.h"
#include "mainapp/opendialog/musterfallstart.h"
#include "mainapp/opendialog/ordnerpage.h"
#include "mainapp/opendialog/takeoverpages.h"
#include "kcore20/cloud/cloudfile.h"
#include "qorplatformapi512/applicationdirectories.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/options/venoini.h"
#include "kgui20/backstage/ordnerbutton.h"
#include "kgui20/backstage/rscloudfilegridwidget.h"
#include "kgui20/mainwindow/rsevents.h"
#include "kgui20/backstage/rsfilebutton.h"
#include "kgui20/mainwindow/rslinkaction.h"
#include "QorSdkGui/overviewbutton.h"
#include "testkit/localcloud.h"
#include "kcore20/casefile/rslastprojectlist.h"
#include "testkit/testkit.h"
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

using namespace opendialogtest;

namespace {
const QString Private = QStringLiteral("Private");
QString option(const QString& key) { return rsOptionsGlobal::getInstance()->getOptionString(key, Private); }
QString lastProject() { return VenoIni::getInstance()->readString(VenoIni::mainSection(), QStringLiteral("LastProject")); }

QList<rsFileButton*> buttons(QWidget* page) { return page->findChildren<rsFileButton*>(); }

rsFileButton* buttonFor(QWidget* page, const QString& path)
{
    for (rsFileButton* b : buttons(page))
        if (b->getXmlEntry().getFilePath() == path)
            return b;
    return nullptr;
}

rsFileButton* musterButton(QWidget* page, int kind)
{
    for (rsFileButton* b : buttons(page))
        if (b->getMusterfallType() == kind)
            return b;
    return nullptr;
}

QOR::OverviewButton* bigButton(QWidget* page, const QString& title)
{
    for (QOR::OverviewButton* b : page->findChildren<QOR::OverviewButton*>())
        if (b->title() == title)
            return b;
    return nullptr;
}
} // namespace

class TestOpenDialogPages : public QObject
{
    Q_OBJECT
private slots:
    void init() { rsLastProjectList::reload(); }
    void recentSelectionTypesHandBackThePath();
    void recentLocalFileOpens();
    void recentMissingFileDoesNothing();
    void recentTakeover_data();
    void recentTakeover();
    void recentCloudEntries_data();
    void recentCloudEntries();
    void recentCloudEntriesHiddenWhileCloudInactive();
    void folderClicks();
    void folderCurrentCaseAndDocuments();
    void sampleCaseOpens();
    void sampleCaseMarkTakenBackWithoutLoad();
    void sampleCaseWithoutMainWindow();
    void takeoverPages();
};

void TestOpenDialogPages::recentSelectionTypesHandBackThePath()
{
    testkit::TempHome home;
    RecordingMainWindow main;
    const QString file = touch(home.path() + "/faelle/a.tl20");
    LastFilePage page(false, false, 1, {entry(file, 1)}, nullptr);
    QSignalSpy path(&page, qOverload<const QString&>(&LastFilePage::canClose));
    buttonFor(&page, file)->click();
    QCOMPARE(path.count(), 1);
    QCOMPARE(path.first().first().toString(), file);
    QVERIFY(option("DatenuebernahmeDateiAusProgrammAuswahl").isEmpty());
    QVERIFY(lastProject().isEmpty());
    QCoreApplication::processEvents();
    QVERIFY(main.calls.isEmpty());
}

void TestOpenDialogPages::recentLocalFileOpens()
{
    testkit::TempHome home;
    RecordingMainWindow main;
    const QString file = touch(home.path() + "/faelle/a.tl20");
    LastFilePage page(true, false, 1, {entry(file, 1)}, nullptr);
    QSignalSpy closed(&page, qOverload<>(&LastFilePage::canClose));
    buttonFor(&page, file)->click();
    QCOMPARE(closed.count(), 1);
    QCOMPARE(option("DatenuebernahmeDateiAusProgrammAuswahl"), file);
    QCOMPARE(lastProject(), file);
    QVERIFY(main.calls.isEmpty());   // queued: runs after the dialog closed
    QCoreApplication::processEvents();
    QCOMPARE(main.calls, QStringList{QStringLiteral("slotHandleModiSelection(1, 1316, NOTAVAILABLE)")});
}

void TestOpenDialogPages::recentMissingFileDoesNothing()
{
    testkit::TempHome home;
    RecordingMainWindow main;
    const QString gone = home.path() + "/faelle/weg.tl20";
    LastFilePage page(true, false, 1, {entry(gone, 1)}, nullptr);
    QSignalSpy closed(&page, qOverload<>(&LastFilePage::canClose));
    buttonFor(&page, gone)->click();
    QCoreApplication::processEvents();
    QCOMPARE(closed.count(), 0);
    QVERIFY(main.calls.isEmpty());
    QVERIFY(option("DatenuebernahmeDateiAusProgrammAuswahl").isEmpty());
}

void TestOpenDialogPages::recentTakeover_data()
{
    QTest::addColumn<qulonglong>("mode");
    QTest::addColumn<bool>("nameKept");
    QTest::newRow("est") << 0x1ull << false;
    QTest::newRow("eur") << 0x200ull << true;
    QTest::newRow("fahrtenbuch") << 0x4000000ull << true;
}

void TestOpenDialogPages::recentTakeover()
{
    QFETCH(qulonglong, mode);
    QFETCH(bool, nameKept);
    testkit::TempHome home;
    RecordingMainWindow main;
    rsOptionsGlobal::getInstance()->updateOptionData(QStringLiteral("DUEASSI_FALLNAME"), Private, QStringLiteral("alt"));
    const QString file = touch(home.path() + "/vorjahr/a.tl19");
    LastFilePage page(true, true, mode, {entry(file, mode)}, nullptr);
    buttonFor(&page, file)->click();
    QCOMPARE(option("DatenuebernahmeDateiAusProgrammAuswahl"), file);
    QCOMPARE(option("DUEASSI_FALLNAME"), nameKept ? file : QString());
    QVERIFY(lastProject().isEmpty());
    QCoreApplication::processEvents();
    QCOMPARE(main.calls, QStringList{QStringLiteral("startDueAuswahl(%1, %2)").arg(mode).arg(file)});
}

void TestOpenDialogPages::recentCloudEntries_data()
{
    QTest::addColumn<qulonglong>("entryMode");
    QTest::addColumn<bool>("takeover");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("kind");
    QTest::newRow("ust open") << 0x80ull << false << "Backstage.Zuzudidozar.Modi(128).OpenFile" << "UST";
    QTest::newRow("ust takeover") << 0x80ull << true << "Backstage.Zuzudidozar.Modi(1).Due" << "UST";
    QTest::newRow("gst open") << 0x100ull << false << "Backstage.Zuzudidozar.Modi(256).OpenFile" << "GST";
    QTest::newRow("ustva open") << 0x20000ull << false << "Backstage.Zuzudidozar.Modi(131072).OpenFile" << "EST";
}

void TestOpenDialogPages::recentCloudEntries()
{
    QFETCH(qulonglong, entryMode);
    QFETCH(bool, takeover);
    QFETCH(QString, action);
    QFETCH(QString, kind);
    testkit::TempHome home;
    testkit::LocalCloud cloud;
    RecordingMainWindow main;
    setCloudActive(true);
    LastFilePage page(true, takeover, 1, {entry(QString(), entryMode, 42, cloud.name(), QStringLiteral("Fall Beispiel"))}, nullptr);
    QSignalSpy closed(&page, qOverload<>(&LastFilePage::canClose));
    buttons(&page).first()->click();
    QCOMPARE(closed.count(), 1);
    const cloudFile f = main.property("CloudFileFromOpenDialog").value<cloudFile>();
    QCOMPARE(f.id, QStringLiteral("42"));
    QCOMPARE(f.name, QStringLiteral("Fall Beispiel"));
    QCOMPARE(f.year, 2019);
    QCOMPARE(f.accountName, cloud.name());
    QCOMPARE(f.kind, kind);
    QVERIFY(main.calls.isEmpty());
    QCoreApplication::processEvents();
    QCOMPARE(main.calls, QStringList{QStringLiteral("backstageAction(%1)").arg(action)});
}

void TestOpenDialogPages::recentCloudEntriesHiddenWhileCloudInactive()
{
    testkit::TempHome home;
    rsOptionsGlobal::getInstance()->updateOptionData(QStringLiteral("UseCloudFiles"), Private, 0);
    const QString local = touch(home.path() + "/a.tl20");
    LastFilePage page(true, false, 1, {entry(QString(), 1, 7, QStringLiteral("konto"), QStringLiteral("c")), entry(local, 1)}, nullptr);
    QCOMPARE(buttons(&page).size(), 1);
    QCOMPARE(buttons(&page).first()->getXmlEntry().getFilePath(), local);
}

void TestOpenDialogPages::folderClicks()
{
    testkit::TempHome home;
    RecordingMainWindow main;
    const QString file = touch(home.path() + "/faelle/a.tl20");
    const QString native = QDir::toNativeSeparators(home.path() + "/faelle");
    {
        OrdnerPage page({entry(file, 1)}, {}, false, false, nullptr);
        QSignalSpy sent(&page, &OrdnerPage::sendOrdner);
        QSignalSpy closed(&page, &OrdnerPage::canClose);
        bigButton(&page, QStringLiteral("Computer durchsuchen"))->click();
        QCOMPARE(sent.count(), 1);
        QCOMPARE(sent.takeFirst().first().toString(), QString());
        OrdnerButton* folder = nullptr;
        for (OrdnerButton* b : page.findChildren<OrdnerButton*>())
            if (b->property("PATH").toString() == native)
                folder = b;
        QVERIFY(folder);
        folder->click();
        QCOMPARE(sent.takeFirst().first().toString(), native);
        QCOMPARE(closed.count(), 0);
        QVERIFY(main.property("PathFromOpenDialog").toString().isEmpty());
    }
    {
        OrdnerPage page({entry(file, 1)}, {}, true, false, nullptr);
        QSignalSpy sent(&page, &OrdnerPage::sendOrdner);
        QSignalSpy closed(&page, &OrdnerPage::canClose);
        for (OrdnerButton* b : page.findChildren<OrdnerButton*>())
            if (b->property("PATH").toString() == native)
                b->click();
        QCOMPARE(closed.count(), 1);
        QCOMPARE(sent.count(), 0);
        QCOMPARE(main.property("PathFromOpenDialog").toString(), native);
        main.setProperty("PathFromOpenDialog", QString());
        bigButton(&page, QStringLiteral("Computer durchsuchen"))->click();
        QCOMPARE(closed.count(), 2);
        QVERIFY(main.property("PathFromOpenDialog").toString().isEmpty());   // the dialog sets the blank
    }
}

void TestOpenDialogPages::folderCurrentCaseAndDocuments()
{
    testkit::TempHome home;
    RecordingMainWindow main;
    const QString open = touch(home.path() + "/offen/fall.tl20");
    main.setFName(open);
    const QDir documents(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    const QString deep = documents.absolutePath() + "/Steuer/2019";
    QDir().mkpath(deep);
    OrdnerPage page({entry(open, 1), entry(touch(deep + "/x.tl20"), 1)}, {}, true, false, nullptr);
    QStringList captions;
    QStringList bottoms;
    for (OrdnerButton* b : page.findChildren<OrdnerButton*>()) {
        captions << b->caption();
        bottoms << b->bottomText();
    }
    QCOMPARE(captions.count(QStringLiteral("offen")), 1);   // only under "Aktueller Ordner"
    QVERIFY(captions.contains(QStringLiteral("2019")));
    const QString sep = QDir::separator();
    QVERIFY(bottoms.contains(QStandardPaths::displayName(QStandardPaths::DocumentsLocation) + sep + "Steuer" + sep + "2019"));
    QVERIFY(page.findChildren<QLabel*>().size() >= 3);
}

void TestOpenDialogPages::sampleCaseOpens()
{
    testkit::TempHome home;
    QOR_ApplicationDirectories::setResourceDir(home.path() + "/resources");
    RecordingMainWindow main;
    MusterFallPage page(4, nullptr);
    QSignalSpy closed(&page, &MusterFallPage::canClose);
    rsFileButton* married = musterButton(&page, 2);
    QVERIFY(married);
    married->click();
    const QString config = home.path() + "/resources/konfigurator_verheiratet.conf2019";
    QCOMPARE(closed.count(), 1);
    QCOMPARE(main.calls, QStringList{QStringLiteral("slotHandleModiSelection(4, 1316, NOTAVAILABLE)")});   // direct
    QCOMPARE(option("DatenuebernahmeDateiAusProgrammAuswahl"), config);
    QCOMPARE(lastProject(), config);
    QCOMPARE(main.property("MusterfallType").toInt(), 2);
    QVERIFY(MusterfallStart::isActive());   // the open is under way
    QOR_ApplicationDirectories::setResourceDir(QString());
}

void TestOpenDialogPages::sampleCaseMarkTakenBackWithoutLoad()
{
    testkit::TempHome home;
    RecordingMainWindow main;   // records the selection, posts no open: no load follows
    MusterFallPage page(1, nullptr);
    musterButton(&page, 1)->click();
    QVERIFY(MusterfallStart::isActive());
    QCoreApplication::processEvents();
    QVERIFY(!MusterfallStart::isActive());
    // A run-only mark: nothing stored for the next run.
    rsOptionsGlobal::reload();
    QVERIFY(!MusterfallStart::isActive());
    QCOMPARE(option("DatenuebernahmeDateiAusProgrammAuswahl").endsWith("konfigurator_ledig.conf2019"), true);
}

void TestOpenDialogPages::sampleCaseWithoutMainWindow()
{
    testkit::TempHome home;
    MusterFallPage page(1, nullptr);
    QSignalSpy closed(&page, &MusterFallPage::canClose);
    musterButton(&page, 5)->click();
    QCOMPARE(closed.count(), 0);
    QVERIFY(!MusterfallStart::isActive());
    QVERIFY(option("DatenuebernahmeDateiAusProgrammAuswahl").endsWith("konfigurator_banking.conf2019"));
}

void TestOpenDialogPages::takeoverPages()
{
    testkit::TempHome home;
    RecordingMainWindow main;
    {
        LirapaxPage page(1, nullptr);
        QSignalSpy closed(&page, &LirapaxPage::canClose);
        bigButton(&page, QStringLiteral("Datenübernahme starten"))->click();
        QCOMPARE(main.property("LirapaxStart").toBool(), true);
        QCOMPARE(main.calls, QStringList{QStringLiteral("slotHandleModiSelection(1, 1334, NOTAVAILABLE)")});
        QCOMPARE(closed.count(), 1);
    }
    main.calls.clear();
    {
        PaluPage page(4, nullptr);
        QSignalSpy closed(&page, &PaluPage::canClose);
        QSignalSpy links(rsLinkAction::getSingleInstanz(), &rsLinkAction::doLink);
        bigButton(&page, QStringLiteral("Workshop: So übernehmen Sie Daten aus ElsterFormular"))->click();
        QCOMPARE(closed.count(), 0);
        QCOMPARE(links.count(), 1);
        QVERIFY(links.first().at(1).toString().startsWith(QLatin1String("https://")));   // the key has its link text
        bigButton(&page, QStringLiteral("Datenübernahme aus ElsterFormular starten"))->click();
        QCOMPARE(main.calls, QStringList{QStringLiteral("doPaluImport()")});
        QCOMPARE(closed.count(), 1);
    }
    {
        StapelPage page(nullptr);
        QSignalSpy closed(&page, &StapelPage::canClose);
        bigButton(&page, QStringLiteral("Stapeldatenübernahme starten"))->click();
        QCOMPARE(closed.count(), 1);
    }
}

QTEST_MAIN(TestOpenDialogPages)
#include "tst_opendialogpages.moc"
