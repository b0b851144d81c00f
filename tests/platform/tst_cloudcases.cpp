#include "kcore20/cloud/cloudfile.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "testkit/localcloud.h"
#include "testkit/testkit.h"
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {
rsCloudAccessManager* cloud() { return rsCloudAccessManager::getInstance(); }

cloudFile upload(const QString& home, const QString& name, int year, const QString& kind)
{
    const QString local = home + "/" + name + ".tl20";
    QFile f(local);
    f.open(QIODevice::WriteOnly);
    f.write(name.toUtf8());
    f.close();
    cloudFile c;
    c.name = name;
    c.year = year;
    c.kind = kind;
    if (!cloud()->uploadFile(local, c).isOk())
        qFatal("upload failed");
    return c;
}

QStringList names(const QList<cloudFile>& list)
{
    QStringList out;
    for (const cloudFile& f : list)
        out << f.name;
    out.sort();
    return out;
}
} // namespace

class TestCloudCases : public QObject
{
    Q_OBJECT
private slots:
    void listsByYearAndKind_data();
    void listsByYearAndKind();
    void failuresAreReported();
    void downloadWritesTheDescription();
    void lockIsHeldByOneUser();
};

void TestCloudCases::listsByYearAndKind_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("this year, income tax") << 0 << 0 << QStringList{"est19"};
    QTest::newRow("previous year, income tax") << 1 << 0 << QStringList{"est18"};
    QTest::newRow("both years, vat") << 2 << 1 << QStringList{"ust18", "ust19"};
    QTest::newRow("this year, all") << 0 << 3 << QStringList{"est19", "ust19"};
}

void TestCloudCases::listsByYearAndKind()
{
    QFETCH(int, filter);
    QFETCH(int, type);
    QFETCH(QStringList, expected);
    testkit::TempHome home;
    testkit::LocalCloud account;
    upload(home.path(), "est19", 2019, "EST");
    upload(home.path(), "est18", 2018, "EST");
    upload(home.path(), "ust19", 2019, "UST");
    upload(home.path(), "ust18", 2018, "UST");
    QList<cloudFile> list;
    QVERIFY(cloud()->loadFileList(list, rsCloudAccessManager::Filter(filter), rsCloudAccessManager::FilterType(type)).isOk());
    QCOMPARE(names(list), expected);
    QCOMPARE(names(cloud()->getLastFileList(rsCloudAccessManager::Filter(filter), rsCloudAccessManager::FilterType(type))), expected);
    for (const cloudFile& f : list)
        QCOMPARE(f.accountName, account.name());
}

void TestCloudCases::failuresAreReported()
{
    testkit::TempHome home;
    {
        testkit::LocalCloud account;
        upload(home.path(), "est19", 2019, "EST");
        account.fail(QStringLiteral("loadFileList"), rsCloudAccessManager::Error::Timeout);
        QList<cloudFile> list;
        const auto e = cloud()->loadFileList(list, rsCloudAccessManager::FilterCurrentYear, rsCloudAccessManager::TypeEst);
        QCOMPARE(e.type(), int(rsCloudAccessManager::Error::Timeout));
        QVERIFY(!e.title().isEmpty());
        QVERIFY(list.isEmpty());
    }
    testkit::LocalCloud loggedOut(QStringLiteral("bert@example.de"), QStringLiteral("Winter2020!"), false);
    QList<cloudFile> list;
    QCOMPARE(cloud()->loadFileList(list, rsCloudAccessManager::FilterCurrentYear, rsCloudAccessManager::TypeAll).type(),
             int(rsCloudAccessManager::Error::NotLoggedIn));
}

void TestCloudCases::downloadWritesTheDescription()
{
    testkit::TempHome home;
    testkit::LocalCloud account;
    const cloudFile stored = upload(home.path(), "est19", 2019, "EST");
    const QString target = home.path() + "/lokal/fall.tl20";
    QDir().mkpath(home.path() + "/lokal");
    QVERIFY(cloud()->downloadFile(stored, target).isOk());
    QFile f(target);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("est19"));
    const cloudFile described = cloudFile::fromAccFile(target + ".acc");
    QCOMPARE(described.id, stored.id);
    QCOMPARE(described.kind, QStringLiteral("EST"));
    cloudFile unknown;
    unknown.id = QStringLiteral("../../users");
    QCOMPARE(cloud()->downloadFile(unknown, target).type(), int(rsCloudAccessManager::Error::NotFound));
}

void TestCloudCases::lockIsHeldByOneUser()
{
    testkit::TempHome home;
    testkit::LocalCloud account;
    const cloudFile stored = upload(home.path(), "est19", 2019, "EST");
    QCOMPARE(cloud()->lockState(stored), 0);
    QVERIFY(cloud()->lockFile(stored).isOk());
    QCOMPARE(cloud()->lockState(stored), 1);
    QVERIFY(cloud()->lockFile(stored).isOk());   // already ours
    QVERIFY(cloud()->unlockFile(stored).isOk());
    QCOMPARE(cloud()->lockState(stored), 0);

    // Someone else holds it.
    QFile lock(account.folder() + "/cases/" + stored.id + ".lock");
    QVERIFY(lock.open(QIODevice::WriteOnly));
    lock.write(QJsonDocument(QJsonObject{{"holder", "jemand@anderswo"}, {"account", account.id().toString()}}).toJson());
    lock.close();
    QCOMPARE(cloud()->lockState(stored), 2);
    QVERIFY(!cloud()->lockFile(stored).isOk());
    QVERIFY(!cloud()->unlockFile(stored).isOk());
}

QTEST_GUILESS_MAIN(TestCloudCases)
#include "tst_cloudcases.moc"
