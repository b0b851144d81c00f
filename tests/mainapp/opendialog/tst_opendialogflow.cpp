#include "fixtures.h"
#include "mainapp/opendialog/lastfilepage.h"
#include "mainapp/opendialog/musterfallpage.h"
#include "mainapp/opendialog/musterfallstart.h"
#include "mainapp/opendialog/opendialog.h"
#include "mainapp/rsdromainwindow.h"
#include "kcore20/dateifabrik.h"
#include "kcore20/project.h"
#include "kcore20/projektindex.h"
#include "kcore20/qor_applicationdirectories.h"
#include "kcore20/rsoptionsglobal.h"
#include "kcore20/venoini.h"
#include "kgui20/ordnerbutton.h"
#include "kgui20/rsfilebutton.h"
#include "kcore20/rscloudaccessmanager.h"
#include "kcore20/rszuzudidozarutils.h"
#include "testkit/localcloud.h"
#include "QorSdkGui/overviewbutton.h"
#include <QListWidget>
#include "qorplatformapi512/testflags.h"
#include "kcore20/rslastprojectlist.h"
#include "testkit/testkit.h"
#include <QtTest>

using namespace opendialogtest;

namespace {
// A case file of the program's own format.
QString caseFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    rs_neuesProjekt(ProjektIndex::activeIndex());
    if (DateiFabrik::save(path, ProjektIndex::activeIndex(), false) != 0)
        qFatal("case file not written");
    return path;
}

// Runs the events the main window queued until the condition holds (or a few rounds passed).
template <typename F> bool settle(F done)
{
    for (int i = 0; i < 50 && !done(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

struct Window
{
    Window() { rs_setCommonMainWindow(&w); }
    ~Window() { rs_setCommonMainWindow(nullptr); }
    rsDroMainWindow w;
};
} // namespace

class TestOpenDialogFlow : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        rsLastProjectList::reload();
        rs_setAnyTest(true);
        QOR::Project::setAvailableModi(0x1 | 0x4);
        QOR::Project::setCurrentModi(0x1);
    }
    void backstageOpensTheDialog_data();
    void backstageOpensTheDialog();
    void recentCaseOpens();
    void sampleCaseOpensAsSampleCase();
    void nextCaseAfterASampleCaseIsNoSampleCase();
    void folderCaseOpens();
    void cancelledChooserReopensTheComputerPage();
    void cloudCaseOpensWithItsLock();
    void cloudCaseLockedElsewhereStaysClosed();
};

void TestOpenDialogFlow::backstageOpensTheDialog_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("type");
    QTest::addColumn<qulonglong>("mode");
    QTest::newRow("open") << "Backstage.Modi(1).OeffneOpenDialog" << 0 << 0x1ull;
    QTest::newRow("takeover") << "backstage.modi(4).oeffneduedialog" << 2 << 0x4ull;
    QTest::newRow("sample cases") << "Backstage.Modi(1).OeffneMusterfallDialog" << 4 << 0x1ull;
}

void TestOpenDialogFlow::backstageOpensTheDialog()
{
    QFETCH(QString, action);
    QFETCH(int, type);
    QFETCH(qulonglong, mode);
    testkit::TempHome home;
    Window main;
    main.w.setProperty("PathFromOpenDialog", QStringLiteral("/alt"));
    // The start center's "Öffnen" sends its action to the main window.
    main.w.backstageAction(action);
    auto* d = main.w.findChild<OpenDialog*>();
    QVERIFY(d);
    QCOMPARE(int(d->type()), type);
    QCOMPARE(d->mode(), PROGRAM_MODE(mode));
    QVERIFY(d->isVisible());
    QCOMPARE(d->windowModality(), Qt::WindowModal);
    QVERIFY(main.w.property("PathFromOpenDialog").toString().isEmpty());
    main.w.backstageAction(action);   // a second request replaces the first dialog
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(main.w.findChildren<OpenDialog*>().size(), 1);
}

void TestOpenDialogFlow::recentCaseOpens()
{
    testkit::TempHome home;
    testkit::InteractionScript script;   // no question expected
    Window main;
    const QString file = caseFile(home.path() + "/faelle/familie.tl20");
    main.w.setFName(QString());
    auto* d = new OpenDialog(1, OpenDialog::TYPE_OEFFNEN, &main.w);
    QList<qorDateiXmlEntry> list{entry(file, 1)};
    LastFilePage* page = d->findChild<LastFilePage*>();
    if (!page) {   // the registry is empty in a fresh home: use the page alone
        page = new LastFilePage(true, false, 1, list, d);
        connect(page, qOverload<>(&LastFilePage::canClose), d, &QDialog::accept);
    }
    d->show();
    page->findChildren<rsFileButton*>().first()->click();
    QVERIFY(settle([&] { return main.w.getFName() == file; }));
    QCOMPARE(VenoIni::getInstance()->readString(VenoIni::mainSection(), QStringLiteral("LastProject")), file);
    QCOMPARE(rsOptionsGlobal::getInstance()->getOptionString(QStringLiteral("DatenuebernahmeDateiAusProgrammAuswahl"), QStringLiteral("Private")), file);
}

void TestOpenDialogFlow::sampleCaseOpensAsSampleCase()
{
    testkit::TempHome home;
    testkit::InteractionScript script;
    QOR_ApplicationDirectories::setResourceDir(home.path() + "/resources");
    caseFile(home.path() + "/resources/konfigurator_ledig.conf2019");
    Window main;
    main.w.setFName(QString());
    auto* d = new OpenDialog(1, OpenDialog::TYPE_MUSTERFALL, &main.w);
    d->show();
    d->findChild<MusterFallPage*>()->findChildren<rsFileButton*>().first()->click();
    QVERIFY(settle([&] { return !MusterfallStart::isActive(); }));
    QVERIFY(main.w.getFName().isEmpty());   // generated: no file name of its own
    QCOMPARE(main.w.property("MusterfallType").toInt(), 1);
    QOR_ApplicationDirectories::setResourceDir(QString());
}

void TestOpenDialogFlow::nextCaseAfterASampleCaseIsNoSampleCase()
{
    testkit::TempHome home;
    testkit::InteractionScript script;
    script.answerButton(0).answerButton(0).answerButton(0);
    QOR_ApplicationDirectories::setResourceDir(home.path() + "/resources");   // no configuration file there
    Window main;
    MusterFallPage page(1, nullptr);
    page.findChildren<rsFileButton*>().first()->click();
    QVERIFY(settle([&] { return !MusterfallStart::isActive(); }));   // no load followed: mark taken back

    const QString file = caseFile(home.path() + "/faelle/echt.tl20");
    main.w.setFName(QString());
    LastFilePage recent(true, false, 1, {entry(file, 1)}, nullptr);
    recent.findChildren<rsFileButton*>().first()->click();
    QVERIFY(settle([&] { return main.w.getFName() == file; }));
    QVERIFY(!MusterfallStart::isActive());
    QCOMPARE(main.w.getFName(), file);   // keeps its name: not taken for a sample case
    QOR_ApplicationDirectories::setResourceDir(QString());
}

namespace {
// The open dialog's "Computer" page of a type-0 dialog.
QWidget* computerPage(OpenDialog* d)
{
    auto* list = d->findChild<QListWidget*>(QStringLiteral("OpenDialogPageList"));
    for (int row = 0; list && row < list->count(); ++row)
        if (list->item(row)->text() == QLatin1String("Computer"))
            list->setCurrentRow(row);
    return d->findChild<QWidget*>(QStringLiteral("OrdnerPage"));
}

// A stored case of the cloud account, as its case file.
cloudFile storeInCloud(const QString& local, const QString& name)
{
    cloudFile f;
    f.name = name;
    f.year = 2019;
    f.kind = QStringLiteral("EST");
    if (!rsCloudAccessManager::getInstance()->uploadFile(local, f).isOk())
        qFatal("cloud case not stored");
    return f;
}

// Clicks the dialog's cloud item and the one cloud case on its file page.
void chooseCloudCase(OpenDialog* d)
{
    auto* list = d->findChild<QListWidget*>(QStringLiteral("OpenDialogPageList"));
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->text() == QLatin1String("Orvik Web"))
            list->setCurrentRow(row);
    QWidget* page = d->findChild<QWidget*>(QStringLiteral("CloudFilePage"));
    QVERIFY(page && page->isVisible());
    QCOMPARE(page->findChildren<rsFileButton*>().size(), 1);
    page->findChildren<rsFileButton*>().first()->click();
}
} // namespace

// A folder button of the "Computer" page hands the folder to the main window, whose file chooser
// starts there; the chosen file opens through the file side.
void TestOpenDialogFlow::folderCaseOpens()
{
    testkit::TempHome home;
    testkit::InteractionScript script;
    Window main;
    const QString folder = home.path() + "/faelle/2019";
    const QString file = caseFile(folder + "/meier.tl20");
    qorDateiXml::instance()->addEntry(entry(file, 1));
    main.w.setFName(QString());
    auto* d = new OpenDialog(1, OpenDialog::TYPE_OEFFNEN, &main.w);
    d->show();
    QWidget* page = computerPage(d);
    QVERIFY(page && page->isVisible());
    OrdnerButton* button = nullptr;
    for (OrdnerButton* b : page->findChildren<OrdnerButton*>())
        if (b->property("PATH").toString() == QDir::toNativeSeparators(folder))
            button = b;
    QVERIFY(button);
    script.answerText(file);
    button->click();
    QVERIFY(settle([&] { return main.w.getFName() == file; }));
    QCOMPARE(script.asked().first().kind, QorServices::Question::OpenFile);
    QCOMPARE(QFileInfo(script.asked().first().text).absolutePath(), folder);   // the chooser starts in the folder
    QVERIFY(main.w.property("PathFromOpenDialog").toString().isEmpty());
    QCOMPARE(VenoIni::getInstance()->readString(VenoIni::mainSection(), QStringLiteral("LastProject")), file);
}

void TestOpenDialogFlow::cancelledChooserReopensTheComputerPage()
{
    testkit::TempHome home;
    testkit::InteractionScript script;
    Window main;
    main.w.setFName(QStringLiteral("/faelle/offen.tl20"));
    auto* d = new OpenDialog(1, OpenDialog::TYPE_OEFFNEN, &main.w);
    d->show();
    QWidget* page = computerPage(d);
    script.answerClose();
    page->findChild<QOR::OverviewButton*>()->click();   // "Computer durchsuchen"
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    OpenDialog* again = nullptr;
    QVERIFY(settle([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        again = main.w.findChild<OpenDialog*>();
        return again && again->isVisible();
    }));
    QCOMPARE(script.asked().size(), 1);
    QCOMPARE(again->findChild<QWidget*>(QStringLiteral("OrdnerPage"))->isVisible(), true);
    QCOMPARE(main.w.getFName(), QStringLiteral("/faelle/offen.tl20"));   // the open case keeps its name
    QVERIFY(main.w.property("PathFromOpenDialog").toString().isEmpty());
}

// A case of the local cloud service: locked for this computer, downloaded beside its ".acc"
// description and opened through the file side.
void TestOpenDialogFlow::cloudCaseOpensWithItsLock()
{
    testkit::TempHome home;
    testkit::InteractionScript script;
    testkit::LocalCloud account;
    setCloudActive(true);
    Window main;
    const cloudFile stored = storeInCloud(caseFile(home.path() + "/upload/anna.tl20"), QStringLiteral("Anna 2019"));
    main.w.setFName(QString());
    auto* d = new OpenDialog(1, OpenDialog::TYPE_OEFFNEN, &main.w);
    d->show();
    chooseCloudCase(d);
    if (QTest::currentTestFailed())
        return;
    const QString local = rsZuzudiDozarUtils::cloudFileDirectory(false) + "/" + stored.fileName();
    QVERIFY(settle([&] { return QDir::cleanPath(main.w.getFName()) == QDir::cleanPath(local); }));
    QCOMPARE(rsCloudAccessManager::getInstance()->lockState(stored), 1);
    QVERIFY(rsZuzudiDozarUtils::isZuzudiDozarFall(local));
    QVERIFY(!main.w.property("CloudFileFromOpenDialog").isValid());
    QVERIFY(script.asked().isEmpty());
    setCloudActive(false);
}

void TestOpenDialogFlow::cloudCaseLockedElsewhereStaysClosed()
{
    testkit::TempHome home;
    testkit::InteractionScript script;
    testkit::LocalCloud account;
    setCloudActive(true);
    Window main;
    const cloudFile stored = storeInCloud(caseFile(home.path() + "/upload/anna.tl20"), QStringLiteral("Anna 2019"));
    QFile lock(account.folder() + "/cases/" + stored.id + ".lock");
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.write(R"({"holder": "anderer-rechner", "account": "x"})");
    lock.close();
    main.w.setFName(QString());
    script.answerButton(0);
    auto* d = new OpenDialog(1, OpenDialog::TYPE_OEFFNEN, &main.w);
    d->show();
    chooseCloudCase(d);
    QVERIFY(settle([&] { return !script.asked().isEmpty(); }));
    QVERIFY(script.last().text.contains(QStringLiteral("auf einem anderen Computer geöffnet")));
    QCOMPARE(script.last().title, QStringLiteral("Orvik Web"));
    QVERIFY(main.w.getFName().isEmpty());
    QCOMPARE(rsCloudAccessManager::getInstance()->lockState(stored), 2);
    QVERIFY(!QFileInfo::exists(rsZuzudiDozarUtils::cloudFileDirectory(false) + "/" + stored.fileName()));
    setCloudActive(false);
}

QTEST_MAIN(TestOpenDialogFlow)
#include "tst_opendialogflow.moc"
