// A local cloud account made by the user on the login prompt, and logging in with it.
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kgui20/cloud/rscloudlogindialog.h"
#include "qorplatformapi512/folders.h"
#include "testkit/testkit.h"
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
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
        script.answerTextWithButton(kName, kCreate).answerText(kPassword).answerText(kPassword).answerButton(0);
        QCOMPARE(rsCloudLoginDialog(nullptr).exec(), 1);
        QCOMPARE(script.unexpected(), 0);
        // The passwords are asked for the new account, and the user is told that it was made and
        // that he is logged in with it.
        QCOMPARE(script.asked().size(), 4);
        QCOMPARE(script.asked().at(1).kind, QorServices::Question::Password);
        QCOMPARE(script.asked().at(2).kind, QorServices::Question::Password);
        QCOMPARE(script.last().title, QStringLiteral("Konto anlegen"));
        QCOMPARE(script.last().text, QStringLiteral("Ihr Konto „erika@example.de“ wurde angelegt. Sie sind jetzt damit angemeldet."));
        QVERIFY(cloud->isLoggedIn());
        QCOMPARE(cloud->accountName(), kName);
        QVERIFY(!usersFile().contains(kPassword.toUtf8()));
        QVERIFY(!testkit::logLines().join('\n').contains(kPassword));
        cloud->logout();
        QVERIFY(!cloud->login(kName, QStringLiteral("falsch12345")).isOk());
        QVERIFY(cloud->login(kName, kPassword).isOk());
    }

    // "Neues Konto anlegen" without an address: the user is told and the login box comes again,
    // so that he can type the address in; then the account is made.
    void newAccountWithoutAddressAsksAgain()
    {
        testkit::TempHome home;
        rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
        testkit::InteractionScript script;
        script.answerTextWithButton(QString(), kCreate)
            .answerButton(0)
            .answerTextWithButton(kName, kCreate)
            .answerText(kPassword)
            .answerText(kPassword)
            .answerButton(0);
        QCOMPARE(rsCloudLoginDialog(nullptr, 16).exec(), 1);
        QCOMPARE(script.unexpected(), 0);
        const QList<QorServices::Question> asked = script.asked();
        QCOMPARE(asked.size(), 6);
        QCOMPARE(asked.at(1).text, QStringLiteral("Bitte geben Sie die E-Mail-Adresse für das neue Konto ein."));
        QCOMPARE(asked.at(2).kind, QorServices::Question::TextInput);
        QCOMPARE(asked.at(2).buttons, (QStringList{"Anmelden", kCreate}));
        QVERIFY(cloud->isLoggedIn());
        QCOMPARE(cloud->accountName(), kName);
    }

    // The same in the real windows, worked with mouse and keys: the empty address is refused and
    // the name box comes again; with the address typed the passwords are asked, and the last box
    // says that the account was made and the user is logged in.
    void realWindowsMakeTheAccount()
    {
        testkit::TempHome home;
        QStringList seen;   // each window: its kind and its text
        QPointer<QWidget> handled;
        QTimer driver;
        driver.setInterval(10);
        int ticks = 0;
        connect(&driver, &QTimer::timeout, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            // A window that does not close (a fault) is closed after a while, so the test ends.
            if (++ticks > 1000 && modal) {
                seen << QStringLiteral("hängt");
                modal->close();
                return;
            }
            if (!modal || !modal->isVisible() || modal == handled)
                return;
            handled = modal;
            // The windows as the user sees them, when pictures are asked for.
            const QString shots = qEnvironmentVariable("TELLUMAR_JOURNEY_SHOTS");
            if (!shots.isEmpty() && QDir().mkpath(shots))
                modal->grab().save(QStringLiteral("%1/konto-anlegen-%2.png").arg(shots).arg(seen.size() + 1, 2, 10, QLatin1Char('0')));
            auto clickButton = [modal](const QString& text) {
                for (QAbstractButton* b : modal->findChildren<QAbstractButton*>())
                    if (b->text() == text && b->isVisible()) {
                        QTest::mouseClick(b, Qt::LeftButton);
                        return true;
                    }
                return false;
            };
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                seen << QStringLiteral("Meldung: ") + box->text();
                if (!clickButton(QStringLiteral("OK")) && !box->buttons().isEmpty())
                    QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
                return;
            }
            auto* field = modal->findChild<QLineEdit*>();
            if (!field) {
                seen << QStringLiteral("unbekannt");
                modal->close();
                return;
            }
            const bool password = field->echoMode() == QLineEdit::Password;
            const bool nameBox = modal->findChild<QAbstractButton*>(QStringLiteral("CloudCreateAccount")) != nullptr;
            seen << (password ? QStringLiteral("Passwort") : QStringLiteral("Name"));
            if (nameBox) {
                // First without an address, then with it.
                if (seen.count(QStringLiteral("Name")) > 1)
                    QTest::keyClicks(field, kName);
                QTest::mouseClick(modal->findChild<QAbstractButton*>(QStringLiteral("CloudCreateAccount")), Qt::LeftButton);
            } else {
                QTest::keyClicks(field, kPassword);
                QTest::keyClick(field, Qt::Key_Return);
            }
        });
        driver.start();
        const int result = rsCloudLoginDialog(nullptr).exec();
        driver.stop();
        QCOMPARE(seen, (QStringList{QStringLiteral("Name"),
                                    QStringLiteral("Meldung: Bitte geben Sie die E-Mail-Adresse für das neue Konto ein."),
                                    QStringLiteral("Name"), QStringLiteral("Passwort"), QStringLiteral("Passwort"),
                                    QStringLiteral("Meldung: Ihr Konto „erika@example.de“ wurde angelegt. Sie sind jetzt damit angemeldet.")}));
        QCOMPARE(result, 1);
        QVERIFY(rsCloudAccessManager::getInstance()->isLoggedIn());
        QVERIFY(!usersFile().contains(kPassword.toUtf8()));
    }

    // The login box given up after the message: nothing is made, nobody is logged in.
    void newAccountWithoutAddressThenCancelled()
    {
        testkit::TempHome home;
        const QByteArray before = usersFile();
        testkit::InteractionScript script;
        script.answerTextWithButton(QString(), kCreate).answerButton(0).answerClose();
        QCOMPARE(rsCloudLoginDialog(nullptr).exec(), 0);
        QCOMPARE(script.unexpected(), 0);
        QCOMPARE(script.asked().size(), 3);
        QVERIFY(!rsCloudAccessManager::getInstance()->isLoggedIn());
        QCOMPARE(usersFile(), before);
    }

    // What is refused: no account is made, the user is told why.
    // A full disk is named as such, never as another program changing the file; the account list
    // stays as it was and no lock is left behind.
    void fullDiskSaysSo()
    {
        testkit::TempHome home;
        rsCloudAccessManager* cloud = rsCloudAccessManager::getInstance();
        QVERIFY(!cloud->registerAccount(QStringLiteral("anna.beispiel@example.de"), QStringLiteral("Sommer2020!")).isEmpty());
        const QByteArray before = usersFile();
        QString error;
        {
            testkit::FileSizeLimit full(0);
            QVERIFY(cloud->registerAccount(kName, kPassword, true, &error).isEmpty());
        }
        QVERIFY2(error.contains("nicht genügend Speicherplatz") && !error.contains("anderen Programm"), qPrintable(error));
        QCOMPARE(usersFile(), before);
        QVERIFY(!QFile::exists(QorPlatformApi::Folders::cloudRoot() + QStringLiteral("/users.json.lck")));
    }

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
