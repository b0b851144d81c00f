// The portal login through the login dialog, and the protected form of a kept password.
#include "portalfixture.h"
#include "kgui20/dialogs/secretprotector.h"
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QtTest>

namespace {
const QString P = QStringLiteral("Private");
rsOptionsGlobal* opts() { return rsOptionsGlobal::getInstance(); }

struct Shown
{
    QString login, password, title;
    bool save = false;
};

// Works the login dialog: records what it showed, then enters the values and confirms.
std::function<void(QDialog*)> enter(Shown* shown, const QString& login, const QString& password, bool save)
{
    return [=](QDialog* d) {
        auto* l = d->findChild<QLineEdit*>("login");
        auto* p = d->findChild<QLineEdit*>("password");
        auto* s = d->findChild<QCheckBox*>("save");
        QVERIFY(l && p && s);
        QCOMPARE(p->echoMode(), QLineEdit::Password);
        *shown = Shown{l->text(), p->text(), d->windowTitle(), s->isChecked()};
        l->setText(login);
        p->setText(password);
        s->setChecked(save);
        d->accept();
    };
}
} // namespace

class TstOvlLogin : public QObject
{
    Q_OBJECT
    std::unique_ptr<PortalFixture> m_fx;

private slots:
    void init() { m_fx.reset(new PortalFixture); }
    void cleanup() { m_fx.reset(); }

    // First login without options; kept password protected; the next login offers both.
    void keepPasswordProtected()
    {
        Shown shown;
        {
            testkit::InteractionScript s;
            s.answerDialog(enter(&shown, "BST 12", "geheim", true));
            OvlWebPortal portal;
            QVERIFY(portal.login());
            QCOMPARE(portal.benutzer(), QStringLiteral("BST 12"));
            QCOMPARE(portal.passwort(), QStringLiteral("geheim"));
        }
        QCOMPARE(shown.title, QStringLiteral("OVL WebPortal"));
        QVERIFY(shown.login.isEmpty() && shown.password.isEmpty() && !shown.save);
        const QString stored = opts()->getOptionString("PasswordOVLWebportal", P);
        QVERIFY(QOR::SecretProtector::isProtected(stored));
        QVERIFY(!stored.contains("geheim"));
        QCOMPARE(opts()->getOptionInt("SaveLoginOVLWebportal", P), 1);
        QCOMPARE(opts()->getOptionString("LoginOVLWebportal", P), QStringLiteral("BST 12"));
        QFile settings(opts()->fileName());
        opts()->sync();
        QVERIFY(settings.open(QIODevice::ReadOnly));
        QVERIFY(!settings.readAll().contains("geheim"));
        // The key file is readable by the user alone (0600).
        const QFileDevice::Permissions key = QFile::permissions(QOR::SecretProtector::keyFile());
        QVERIFY(key.testFlag(QFile::ReadOwner) && key.testFlag(QFile::WriteOwner));
        QCOMPARE(int(key & 0x77), 0);

        testkit::InteractionScript s;
        s.answerDialog(enter(&shown, "BST 12", "geheim", false));
        OvlWebPortal portal;
        QVERIFY(portal.login());
        QCOMPARE(shown.login, QStringLiteral("BST 12"));
        QCOMPARE(shown.password, QStringLiteral("geheim"));
        QVERIFY(shown.save);
        // Not kept any more: emptied, and still used for this action.
        QCOMPARE(opts()->getOptionString("PasswordOVLWebportal", P), QString());
        QCOMPARE(opts()->getOptionInt("SaveLoginOVLWebportal", P), 0);
        QCOMPARE(portal.passwort(), QStringLiteral("geheim"));
    }

    void cancelStoresNothing()
    {
        testkit::InteractionScript s;
        s.answerClose();
        OvlWebPortal portal;
        QVERIFY(!portal.login());
        QVERIFY(!opts()->hasOption("LoginOVLWebportal", P));
        QVERIFY(!opts()->hasOption("SaveLoginOVLWebportal", P));
        QVERIFY(!opts()->hasOption("PasswordOVLWebportal", P));
    }

    // A password an older version kept in clear is offered and replaced by its protected form.
    void clearPasswordReplaced()
    {
        opts()->updateOptionData("PasswordOVLWebportal", P, "alt123");
        opts()->updateOptionData("SaveLoginOVLWebportal", P, 1);
        Shown shown;
        testkit::InteractionScript s;
        s.answerDialog(enter(&shown, "BST", "alt123", true));
        OvlWebPortal portal;
        QVERIFY(portal.login());
        QCOMPARE(shown.password, QStringLiteral("alt123"));
        const QString stored = opts()->getOptionString("PasswordOVLWebportal", P);
        QVERIFY(QOR::SecretProtector::isProtected(stored));
        QCOMPARE(QOR::SecretProtector::unprotect(stored), QStringLiteral("alt123"));
    }

    // Values that cannot be unprotected count as empty: tampered, or under a key others could read.
    void unreadableProtectedValue()
    {
        const QString good = QOR::SecretProtector::protect("geheim");
        bool ok = false;
        QCOMPARE(QOR::SecretProtector::unprotect(good, &ok), QStringLiteral("geheim"));
        QVERIFY(ok);
        QVERIFY(QOR::SecretProtector::protect("geheim") != good);   // a fresh nonce each time
        QString tampered = good;
        const int at = QStringLiteral("rsdp1:").size() + 20;
        tampered[at] = tampered.at(at) == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        QCOMPARE(QOR::SecretProtector::unprotect(tampered, &ok), QString());
        QVERIFY(!ok);

        QFile::setPermissions(QOR::SecretProtector::keyFile(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        QCOMPARE(QOR::SecretProtector::unprotect(good, &ok), QString());
        QVERIFY(!ok);
        opts()->updateOptionData("PasswordOVLWebportal", P, good);
        Shown shown;
        testkit::InteractionScript s;
        s.answerDialog(enter(&shown, "BST", "neu", true));
        OvlWebPortal portal;
        QVERIFY(portal.login());
        QCOMPARE(shown.password, QString());
        // The key was replaced by one for this user alone, and the new password is protected under it.
        QCOMPARE(QFile::permissions(QOR::SecretProtector::keyFile()) & QFile::ReadOther, QFileDevice::Permissions());
        QCOMPARE(QOR::SecretProtector::unprotect(opts()->getOptionString("PasswordOVLWebportal", P)), QStringLiteral("neu"));
    }
};

QTEST_MAIN(TstOvlLogin)
#include "tst_ovllogin.moc"
