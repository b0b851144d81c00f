#include "fixtures.h"
#include "mainapp/opendialog/lastfilepage.h"
#include "mainapp/opendialog/musterfallpage.h"
#include "mainapp/opendialog/musterfallstart.h"
#include "mainapp/opendialog/opendialog.h"
#include "mainapp/rsdromainwindow.h"
#include "kcore20/casefile/dateifabrik.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "qorplatformapi512/applicationdirectories.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/options/venoini.h"
#include "kcore20/data/vezave.h"
#include "kgui20/backstage/ordnerbutton.h"
#include "kgui20/backstage/rsfilebutton.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kcore20/cloud/rszuzudidozarutils.h"
#include "testkit/localcloud.h"
#include "QorSdkGui/overviewbutton.h"
#include <QListWidget>
#include "qorplatformapi512/testflags.h"
#include "kcore20/casefile/rslastprojectlist.h"
#include "testkit/testkit.h"
#include "kgui20/mainwindow/rsmainprogressbar.h"
#include "kgui20/mainwindow/rsmainwidgetfactory.h"
#include <QRegularExpression>
#include <QtTest>

using namespace opendialogtest;

namespace {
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
    void cloudNamesAreDataInTheMessage();
    void cloudOpenWatchesTheReplyTimeOut_data();
    void cloudOpenWatchesTheReplyTimeOut();
    void cloudOpenShowsItsTwoProgressSteps();
    void cloudCaseLockedByThisComputerIsNotLockedAgain();
    void brokenWorkingCopyIsReleasedAndRemoved();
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
    const QString file = testkit::writeCaseFile(home.path() + "/faelle/familie.tl20");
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
    testkit::writeCaseFile(home.path() + "/resources/konfigurator_ledig.conf2019");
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

    const QString file = testkit::writeCaseFile(home.path() + "/faelle/echt.tl20");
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

// A logged-in account of the local cloud service with one stored case, the cloud storage on and
// the main window without a case; the dialog of type 0 shows the cloud item.
struct CloudCase
{
    testkit::TempHome home;
    testkit::InteractionScript script;
    testkit::LocalCloud account;
    Window main;
    cloudFile stored;
    CloudCase()
    {
        setCloudActive(true);
        stored.name = QStringLiteral("Anna 2019");
        stored.year = 2019;
        stored.kind = QStringLiteral("EST");
        if (!rsCloudAccessManager::getInstance()->uploadFile(testkit::writeCaseFile(home.path() + "/upload/anna.tl20"), stored).isOk())
            qFatal("cloud case not stored");
        main.w.setFName(QString());
    }
    ~CloudCase() { setCloudActive(false); }
    QString local() const { return rsZuzudiDozarUtils::cloudFileDirectory(false) + "/" + stored.fileName(); }
};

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
    const QString file = testkit::writeCaseFile(folder + "/meier.tl20");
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
    CloudCase c;
    auto* d = new OpenDialog(1, OpenDialog::TYPE_OEFFNEN, &c.main.w);
    d->show();
    chooseCloudCase(d);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(settle([&] { return QDir::cleanPath(c.main.w.getFName()) == QDir::cleanPath(c.local()); }));
    QCOMPARE(rsCloudAccessManager::getInstance()->lockState(c.stored), 1);
    QVERIFY(rsZuzudiDozarUtils::isZuzudiDozarFall(c.local()));
    QVERIFY(!c.main.w.property("CloudFileFromOpenDialog").isValid());
    QVERIFY(c.script.asked().isEmpty());
}

void TestOpenDialogFlow::cloudCaseLockedElsewhereStaysClosed()
{
    CloudCase c;
    QFile lock(c.account.folder() + "/cases/" + c.stored.id + ".lock");
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.write(R"({"holder": "anderer-rechner", "account": "x"})");
    lock.close();
    c.script.answerButton(0);
    auto* d = new OpenDialog(1, OpenDialog::TYPE_OEFFNEN, &c.main.w);
    d->show();
    chooseCloudCase(d);
    QVERIFY(settle([&] { return !c.script.asked().isEmpty(); }));
    QVERIFY(c.script.last().text.contains(QStringLiteral("auf einem anderen Computer geöffnet")));
    QCOMPARE(c.script.last().title, QStringLiteral("Orvik Web"));
    QVERIFY(c.main.w.getFName().isEmpty());
    QCOMPARE(rsCloudAccessManager::getInstance()->lockState(c.stored), 2);
    QVERIFY(!QFileInfo::exists(c.local()));
}

// The names of a case and an account come from the cloud: the message shows them as they are,
// neither as macros (which would show case data) nor as markup.
void TestOpenDialogFlow::cloudNamesAreDataInTheMessage()
{
    CloudCase c;
    GetVezavePtrGlobal(ProjektIndex::activeIndex())->setValueAt(QStringLiteral("Aa_[M]\\Aa0001_\\aa1_Vorname"), DatenTyp("Geheim"));
    cloudFile other;
    other.id = QStringLiteral("999");
    other.accountId = QStringLiteral("anderes-konto");
    other.name = QStringLiteral("Fall $GET(Aa_[M]\\Aa0001_\\aa1_Vorname) <b>neu</b>");
    other.accountName = QStringLiteral("$TR(ZELMKONTO)");
    c.main.w.setProperty("CloudFileFromOpenDialog", QVariant::fromValue(other));
    c.script.answerButton(0);
    c.main.w.zuzudidozarAction(QStringLiteral("Backstage.Zuzudidozar.Modi(1).OpenFile"));
    QCOMPARE(c.script.asked().size(), 1);
    const QString text = c.script.last().text;
    QVERIFY2(text.contains(QStringLiteral("$GET(Aa_[M]\\Aa0001_\\aa1_Vorname) &lt;b&gt;neu&lt;/b&gt;")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("\"$TR(ZELMKONTO)\"")), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("Geheim")));
    QVERIFY(text.contains(QStringLiteral("Zelm-Konto")));   // the message's own macro is still expanded
}

// Opening a cloud case first runs the catch-up upload, then locks and downloads; a reply that
// takes too long asks whether to go on in each of them. "Nein" ends that call.
void TestOpenDialogFlow::cloudOpenWatchesTheReplyTimeOut_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("opened");
    QTest::newRow("catch-up upload, go on") << "uploadOpenFilesAfterLogin" << "Ja" << true;
    QTest::newRow("catch-up upload, stop") << "uploadOpenFilesAfterLogin" << "Nein" << true;   // its result is not used
    QTest::newRow("lock, stop") << "lockFile" << "Nein" << false;
    QTest::newRow("download, stop") << "downloadFile" << "Nein" << false;
}

void TestOpenDialogFlow::cloudOpenWatchesTheReplyTimeOut()
{
    QFETCH(QString, operation);
    QFETCH(QString, answer);
    QFETCH(bool, opened);
    CloudCase c;
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    cloud->setFailure(operation, rsCloudAccessManager::Error::Timeout);
    c.script.answerButton(answer).answerButton(0).answerButton(0);
    c.main.w.setProperty("CloudFileFromOpenDialog", QVariant::fromValue(c.stored));
    c.main.w.zuzudidozarAction(QStringLiteral("Backstage.Zuzudidozar.Modi(1).OpenFile"));
    cloud->clearFailures();
    QVERIFY(!c.script.asked().isEmpty());
    QCOMPARE(c.script.asked().first().text,
             QStringLiteral("Die Verbindung zu Orvik Web wurde unterbrochen. Möchten Sie die Übertragung fortsetzen?"));
    QVERIFY(settle([&] { return (QDir::cleanPath(c.main.w.getFName()) == QDir::cleanPath(c.local())) == opened; }));
    QCOMPARE(QDir::cleanPath(c.main.w.getFName()) == QDir::cleanPath(c.local()), opened);
    // After the call nothing watches any more: a later time-out asks nobody.
    const int asked = c.script.asked().size();
    cloud->setFailure(QStringLiteral("getFileId"), rsCloudAccessManager::Error::Timeout);
    int id = 0;
    cloud->getFileId(id, QStringLiteral("x"), QStringLiteral("EST"), false);
    cloud->clearFailures();
    QCOMPARE(c.script.asked().size(), asked);
}

// From the backstage, the check of the cloud's files and the opening of the chosen one each
// show their progress, the second from 20 to its end.
void TestOpenDialogFlow::cloudOpenShowsItsTwoProgressSteps()
{
    CloudCase c;
    rs_setBackStageActive(true);
    rsMainProgressBar::setRecording(true);
    c.main.w.setProperty("CloudFileFromOpenDialog", QVariant::fromValue(c.stored));
    c.main.w.zuzudidozarAction(QStringLiteral("Backstage.Zuzudidozar.Modi(1).OpenFile"));
    const QStringList calls = rsMainProgressBar::recordedCalls();
    rsMainProgressBar::setRecording(false);
    rs_setBackStageActive(false);
    QVERIFY(settle([&] { return QDir::cleanPath(c.main.w.getFName()) == QDir::cleanPath(c.local()); }));
    const int checking = int(calls.indexOf(QRegularExpression(QStringLiteral("^start Orvik Web-Dateien werden geprüft.*"))));
    const int opening = int(calls.indexOf(QRegularExpression(QStringLiteral("^start Orvik Web-Datei wird geöffnet.*"))));
    QVERIFY2(checking >= 0 && opening > checking, qPrintable(calls.join(QLatin1String(" | "))));
    QCOMPARE(calls.value(opening + 1), QStringLiteral("step 20"));
    QCOMPARE(calls.mid(opening).count(QStringLiteral("close")), 1);
}

// A case this computer holds locked from an earlier session is downloaded without locking it
// again (a lock call that would time out is never made) and gets its description back.
void TestOpenDialogFlow::cloudCaseLockedByThisComputerIsNotLockedAgain()
{
    CloudCase c;
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    QVERIFY(cloud->lockFile(c.stored).isOk());
    cloud->setFailure(QStringLiteral("lockFile"), rsCloudAccessManager::Error::Timeout);
    c.main.w.setProperty("CloudFileFromOpenDialog", QVariant::fromValue(c.stored));
    c.main.w.zuzudidozarAction(QStringLiteral("Backstage.Zuzudidozar.Modi(1).OpenFile"));
    cloud->clearFailures();
    QVERIFY(settle([&] { return QDir::cleanPath(c.main.w.getFName()) == QDir::cleanPath(c.local()); }));
    QVERIFY(c.script.asked().isEmpty());
    QVERIFY(QFileInfo::exists(c.local() + ".acc"));
    QCOMPARE(cloud->lockState(c.stored), 1);
}

// A working copy that does not open gives its lock back and is deleted.
void TestOpenDialogFlow::brokenWorkingCopyIsReleasedAndRemoved()
{
    CloudCase c;
    rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
    QVERIFY(cloud->lockFile(c.stored).isOk());
    QVERIFY(QDir().mkpath(rsZuzudiDozarUtils::cloudFileDirectory(false)));
    QFile broken(c.local());
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("kein Fall");
    broken.close();
    QVERIFY(c.stored.writeAccFile(c.local() + ".acc"));
    c.script.answerButton(0).answerButton(0).answerButton(0);
    c.main.w.setProperty("CloudFileFromOpenDialog", QVariant::fromValue(c.stored));
    c.main.w.zuzudidozarAction(QStringLiteral("Backstage.Zuzudidozar.Modi(1).OpenFile"));
    QVERIFY(c.main.w.getFName().isEmpty());
    QCOMPARE(cloud->lockState(c.stored), 0);
    QVERIFY(!QFileInfo::exists(c.local()));
}

QTEST_MAIN(TestOpenDialogFlow)
#include "tst_opendialogflow.moc"
