// A local cloud account made by the user on the login prompt, and logging in with it.
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kgui20/cloud/rscloudlogindialog.h"
#include "qorplatformapi512/folders.h"
#include "testkit/testkit.h"
#include <QFile>
#include <QtTest>

namespace {
const QString kName = QStringLiteral("erika@example.de");
const QString kPassword = QStringLiteral("Herbst2021!");
const QString kCreate = QStringLiteral("Neues Konto anlegen");

QByteArray usersFile()
{
    QFile f(QorPlatformApi::Folders::cloudRoot() + QStringLiteral("/users.json"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestCloudAccount : public QObject
{
    Q_OBJECT

private slots:
    void init() { rsCloudAccessManager::getInstance()->prepareStart(); }
    void cleanup()
    {
        rsCloudAccessManager::getInstance()->clearFailures();
        rsCloudAccessManager::getInstance()->logout();
    }

    // The new account is logged in at once and logs in again later; the password is kept only as
    // a salted verifier, never in clear.
    void newAccountLogsIn()
    {
        testkit::TempHome home;
        rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
        {
            testkit::InteractionScript script;
            script.answerText(kName).answerText(kPassword);
            QCOMPARE(rsCloudLoginDialog(nullptr).exec(), 0);   // no account yet
            QCOMPARE(script.asked().first().buttons, (QStringList{"Anmelden", kCreate}));
            QCOMPARE(script.last().title, QStringLiteral("Anmeldung fehlgeschlagen"));
        }
        testkit::InteractionScript script;
        script.answerTextWithButton(kName, kCreate).answerText(kPassword).answerText(kPassword);
        QCOMPARE(rsCloudLoginDialog(nullptr).exec(), 1);
        QVERIFY(cloud->isLoggedIn());
        QCOMPARE(cloud->accountName(), kName);
        QVERIFY(!usersFile().contains(kPassword.toUtf8()));
        QVERIFY(!testkit::logLines().join('\n').contains(kPassword));
        cloud->logout();
        QVERIFY(!cloud->login(kName, QStringLiteral("falsch12345")).isOk());
        QVERIFY(cloud->login(kName, kPassword).isOk());
    }

    // What is refused: no account is made, the user is told why.
    void refused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("again");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");
        QTest::newRow("no e-mail address") << "erika" << kPassword << kPassword << "" << "gültige E-Mail-Adresse";
        QTest::newRow("short password") << kName << "kurz" << "kurz" << "" << "mindestens 8 Zeichen";
        QTest::newRow("repeated differently") << kName << kPassword << "Herbst2021?" << "" << "stimmen nicht überein";
        QTest::newRow("account exists") << "anna.beispiel@example.de" << kPassword << kPassword << "" << "bereits ein Konto";
        QTest::newRow("service down") << kName << kPassword << kPassword << "createAccount" << "";
    }
    void refused()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, again);
        QFETCH(QString, failure);
        QFETCH(QString, message);
        testkit::TempHome home;
        rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
        cloud->registerAccount(QStringLiteral("anna.beispiel@example.de"), QStringLiteral("Sommer2020!"));
        const QByteArray before = usersFile();
        if (!failure.isEmpty())
            cloud->setFailure(failure, rsCloudAccessManager::Error::ServiceUnavailable);
        testkit::InteractionScript script;
        script.answerTextWithButton(name, kCreate).answerText(password).answerText(again).answerButton(0);
        QCOMPARE(rsCloudLoginDialog(nullptr).exec(), 0);
        QVERIFY(!cloud->isLoggedIn());
        QCOMPARE(usersFile(), before);
        if (!message.isEmpty())
            QVERIFY2(script.last().text.contains(message), qPrintable(script.last().text));
        else
            QCOMPARE(script.last().text, rsCloudAccessManager::Error::fromType(rsCloudAccessManager::Error::ServiceUnavailable).text());
    }
};

QTEST_MAIN(TestCloudAccount)
#include "tst_cloudaccount.moc"
