#include "fixtures.h"
#include "recordingmainwindow.h"
#include "mainapp/opendialog/cloudfilepage.h"
#include "mainapp/opendialog/cloudloginpage.h"
#include "kcore20/cloud/cloudfile.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kgui20/backstage/rscloudfilegridwidget.h"
#include "kgui20/cloud/rscloudloginwidget.h"
#include "kgui20/backstage/rsfilebutton.h"
#include "testkit/localcloud.h"
#include "kcore20/casefile/rslastprojectlist.h"
#include "testkit/testkit.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace opendialogtest;

namespace {
cloudFile store(const QString& home, const QString& name, int year, const QString& kind)
{
    cloudFile f;
    f.name = name;
    f.year = year;
    f.kind = kind;
    const QString local = touch(home + "/upload/" + name + ".tl20");
    rsCloudAccessManager::getInstance()->uploadFile(local, f);
    return f;
}

QString labelText(QWidget* w, const QString& name)
{
    auto* l = w->findChild<QLabel*>(name);
    return l ? l->text() : QString();
}
} // namespace

class TestCloudPages : public QObject
{
    Q_OBJECT
private slots:
    void init() { rsLastProjectList::reload(); }
    void listByModeAndTakeover_data();
    void listByModeAndTakeover();
    void loadsOnce();
    void emptyStorage_data();
    void emptyStorage();
    void failedLoadShowsTheErrorAndRetries();
    void clickStoresTheCloudFile();
    void loginPage();
};

void TestCloudPages::listByModeAndTakeover_data()
{
    QTest::addColumn<qulonglong>("mode");
    QTest::addColumn<bool>("takeover");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("open est") << 0x1ull << false << QStringList{"est19"};
    QTest::newRow("takeover est") << 0x1ull << true << QStringList{"est18"};
    QTest::newRow("open ust") << 0x80ull << false << QStringList{"ust19"};
    QTest::newRow("takeover ustva") << 0x20000ull << true << QStringList{"gst18", "gst19", "ust18", "ust19"};
}

void TestCloudPages::listByModeAndTakeover()
{
    QFETCH(qulonglong, mode);
    QFETCH(bool, takeover);
    QFETCH(QStringList, shown);
    testkit::TempHome home;
    testkit::LocalCloud cloud;
    for (const auto& s : {qMakePair(QString("est19"), 2019), qMakePair(QString("est18"), 2018)})
        store(home.path(), s.first, s.second, "EST");
    for (const auto& s : {qMakePair(QString("ust19"), 2019), qMakePair(QString("ust18"), 2018)})
        store(home.path(), s.first, s.second, "UST");
    for (const auto& s : {qMakePair(QString("gst19"), 2019), qMakePair(QString("gst18"), 2018)})
        store(home.path(), s.first, s.second, "GST");
    CloudFilePage page(mode, nullptr);
    page.fillFileList(takeover);
    QVERIFY(page.isLoaded());
    QStringList names;
    for (rsFileButton* b : page.findChildren<rsFileButton*>())
        names << b->getCloudFile().name;
    names.sort();
    QCOMPARE(names, shown);
}

void TestCloudPages::loadsOnce()
{
    testkit::TempHome home;
    testkit::LocalCloud cloud;
    store(home.path(), "est19", 2019, "EST");
    CloudFilePage page(1, nullptr);
    page.fillFileList(false);
    store(home.path(), "est19b", 2019, "EST");
    page.fillFileList(true);
    QCOMPARE(page.findChildren<rsFileButton*>().size(), 1);
}

void TestCloudPages::emptyStorage_data()
{
    QTest::addColumn<bool>("takeover");
    QTest::addColumn<QString>("ending");
    QTest::newRow("open") << false << "die geöffnet werden könnten.</span>";
    QTest::newRow("takeover") << true << "die übernommen werden könnten.</span>";
}

void TestCloudPages::emptyStorage()
{
    QFETCH(bool, takeover);
    QFETCH(QString, ending);
    testkit::TempHome home;
    testkit::LocalCloud cloud;
    CloudFilePage page(1, nullptr);
    page.fillFileList(takeover);
    const QString text = labelText(&page, QStringLiteral("CloudFilePageEmpty"));
    QVERIFY2(text.endsWith(ending), qPrintable(text));
    QVERIFY(!text.contains(QLatin1String("$TR")));
}

void TestCloudPages::failedLoadShowsTheErrorAndRetries()
{
    testkit::TempHome home;
    testkit::LocalCloud cloud;
    store(home.path(), "est19", 2019, "EST");
    cloud.fail(QStringLiteral("loadFileList"), rsCloudAccessManager::Error::NetworkError);
    CloudFilePage page(1, nullptr);
    page.fillFileList(false);
    const rsCloudAccessManager::Error expected = rsCloudAccessManager::Error::fromType(rsCloudAccessManager::Error::NetworkError);
    QVERIFY(!page.isLoaded());
    QVERIFY(!page.findChild<QLabel*>(QStringLiteral("CloudFilePageEmpty")));
    QCOMPARE(labelText(&page, QStringLiteral("CloudFilePageErrorTitle")), expected.title());
    QCOMPARE(labelText(&page, QStringLiteral("CloudFilePageErrorText")), expected.text());
    cloud.clearFailures();
    page.findChild<QPushButton*>(QStringLiteral("CloudFilePageRetry"))->click();
    QVERIFY(page.isLoaded());
    QCOMPARE(page.findChildren<rsFileButton*>().size(), 1);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!page.findChild<QWidget*>(QStringLiteral("CloudFilePageError")));
}

void TestCloudPages::clickStoresTheCloudFile()
{
    testkit::TempHome home;
    testkit::LocalCloud cloud;
    RecordingMainWindow main;
    const cloudFile stored = store(home.path(), "est19", 2019, "EST");
    CloudFilePage page(1, nullptr);
    QSignalSpy closed(&page, &CloudFilePage::canClose);
    page.fillFileList(false);
    page.findChildren<rsFileButton*>().first()->click();
    QCOMPARE(closed.count(), 1);
    QCOMPARE(main.property("CloudFileFromOpenDialog").value<cloudFile>().id, stored.id);
    page.buttonClicked(nullptr);
    QCOMPARE(closed.count(), 2);
}

void TestCloudPages::loginPage()
{
    testkit::TempHome home;
    testkit::LocalCloud cloud(QStringLiteral("anna@example.de"), QStringLiteral("Sommer2020!"), false);
    CloudLoginPage page(nullptr);
    QSignalSpy loggedIn(&page, &CloudLoginPage::loggedIn);
    rsCloudLoginWidget* login = page.loginWidget();
    login->nameEdit()->setText(cloud.name());
    login->passwordEdit()->setText(QStringLiteral("falsch"));
    login->anmelden();
    QCOMPARE(loggedIn.count(), 0);
    QVERIFY(!login->errorText().isEmpty());
    QVERIFY(login->passwordEdit()->text().isEmpty());
    login->passwordEdit()->setText(cloud.password());
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTest::keyClick(login->passwordEdit(), Qt::Key_Return);
    QCOMPARE(loggedIn.count(), 1);
    QVERIFY(rsCloudAccessManager::getInstance()->isLoggedIn());
}

QTEST_MAIN(TestCloudPages)
#include "tst_cloudpages.moc"
