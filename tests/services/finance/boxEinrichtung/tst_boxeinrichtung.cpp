/*
 * Plays the user of the receipt box wizard without anyone at the screen. startBoxEinrichtung()
 * opens the set-up or the edit wizard depending on the flags of the case, and the installed test
 * driver then receives it and steps through the pages. LocalCloud answers for the cloud service,
 * and InteractionScript answers and records the message boxes. Driver, cloud and script must
 * therefore be in place before startBoxEinrichtung() is called; the flags and stored receipts are
 * checked after it returns.
 */
#include "services/finance/bookingfixtures.h"
#include "services/finance/boxEinrichtung/boxeinrichtungpages.h"
#include "services/finance/boxEinrichtung/boxeinrichtungwizard.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/cloud/rszuzudidozarutils.h"
#include "kgui20/cloud/rscloudloginwidget.h"
#include "kgui20/dataview/rsdialogobserver.h"
#include "kgui20/help/rsvideobrowser.h"
#include "testkit/localcloud.h"
#include "testkit/testkit.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace bookingfixtures;

namespace {

// Gives -1 when the wizard has no page, so a comparison fails with a readable value instead of
// following a null pointer.
int current(qorOverlayWizzardBase* w) { return w->getCurrentPage() ? w->getCurrentPage()->pageId() : -1; }
} // namespace

class TstBoxEinrichtung : public QObject
{
    Q_OBJECT

private slots:
    // The drivers are lambdas that refer to local variables of their test, so one must not stay
    // installed after it. cleanup() also runs when a check has failed.
    void cleanup()
    {
        qorOverlayWizzardBase::setTestDriver(nullptr);
        QOR::BookingFactory::instance()->clear();
    }

    void sampleCaseGetsOnlyTheMessage()
    {
        testkit::TempHome home;
        freshCase();
        // This option marks the sample case. It is set after freshCase(), which starts a new case.
        rsOptionsGlobal::getInstance()->updateOptionData("BankingFall", "FileProperties", true);
        bool built = false;
        // The driver only notes that it was called: if built stays false, no wizard was started.
        qorOverlayWizzardBase::setTestDriver([&](qorOverlayWizzardBase*) { built = true; });
        testkit::InteractionScript script;
        startBoxEinrichtung(nullptr);
        QVERIFY(!built);
        QCOMPARE(script.last().text, QStringLiteral("In diesem Musterfall ist die Einrichtung von Orvik Belegbox nicht möglich."));
    }

    // Logged out: introduction, login, scan-app tip; a poll that finds the app moves on by
    // itself to the confirmation; completing downloads the receipts and sets the flags.
    void setUpWithLoginAndScanAppPolling()
    {
        testkit::TempHome home;
        QOR::OrvikBankingPlugin* p = freshCase();
        // The last argument starts the cloud logged out, which brings up the login page.
        testkit::LocalCloud cloud(QStringLiteral("anna.beispiel@example.de"), QStringLiteral("Sommer2020!"), false);
        // While the last value is 1, page 3 goes on polling. Changing it to 0 further down is what
        // lets the next poll move on.
        cloud.setStatus(1, 1, 0, 1);
        cloud.putItems(QOR::BoxItem::Receipt, {receipt("r1", {2019}), receipt("r2", {2019})});
        testkit::InteractionScript script;
        QList<int> path;
        qorOverlayWizzardBase::setTestDriver([&](qorOverlayWizzardBase* w) {
            // The ids are collected here and compared after the wizard has ended. A failed check
            // in the driver leaves only the lambda, and the shortened path then shows where it
            // stopped.
            path << current(w);
            QCOMPARE(w->goForward(), 1);
            path << current(w);
            QCOMPARE(w->forwardText(), QStringLiteral("Anmelden"));
            auto* p2 = dynamic_cast<BoxEinrichtungPage2*>(w->getCurrentPage());
            p2->loginWidget()->nameEdit()->setText(cloud.name());
            p2->loginWidget()->passwordEdit()->setText(cloud.password());
            QCOMPARE(w->goForward(), 1);
            path << current(w);
            auto* p3 = dynamic_cast<BoxEinrichtungPage3*>(w->getCurrentPage());
            // Arriving on the page is enough to start the timer.
            QVERIFY(p3->pollTimer()->isActive());
            QCOMPARE(p3->pollTimer()->interval(), int(BoxEinrichtungPage3::PollMs));
            // The poll is called directly, so the test does not have to wait for the interval.
            p3->checkScanAppState();   // the app is not used yet: poll again
            QCOMPARE(current(w), int(BoxEinrichtungPage3::Id));
            QVERIFY(p3->pollTimer()->isActive());
            cloud.setStatus(1, 1, 0, 0);
            p3->checkScanAppState();
            // Recorded without a goForward() call: the poll itself has turned the page to the
            // confirmation, and it has stopped the timer as well.
            path << current(w);
            QVERIFY(!p3->pollTimer()->isActive());
            QCOMPARE(w->goForward(), 1);
            path << current(w);
            QCOMPARE(w->forwardText(), QStringLiteral("Orvik Belegbox verwenden"));
            // Going forward from the last page completes the set-up, which stores the account id
            // and fetches the receipts.
            QCOMPARE(w->goForward(), 1);
        });
        startBoxEinrichtung(nullptr);
        QCOMPARE(path, QList<int>({21536, 21537, 21538, 21539, 21540}));
        // Completing must leave three traces: the set-up and active flags, the id of the cloud
        // account, and both receipts in the plug-in.
        QVERIFY(rsZuzudiDozarUtils::isOrvikBoxEingerichtetUndAktiv());
        QCOMPARE(rsZuzudiDozarUtils::getOrvikBoxZelmkontoId(), cloud.id());
        QCOMPARE(ids(p->getBoxItems(true)), QStringList({"r1", "r2"}));
        // The whole way through must not put a question to the user.
        QVERIFY(script.asked().isEmpty());
    }

    // The login form's own "Anmelden" goes on as the wizard's button does; a wrong password stays
    // on the page with the reason.
    void loginFormButtonGoesOn()
    {
        testkit::TempHome home;
        freshCase();
        testkit::LocalCloud cloud(QStringLiteral("anna.beispiel@example.de"), QStringLiteral("Sommer2020!"), false);
        cloud.setStatus(1, 1, 0, 1);
        testkit::InteractionScript script;
        QList<int> path;
        QString wrong;
        // Both logins go through the button inside the form and never through goForward(), so each
        // page id recorded after a click is the button's own doing.
        qorOverlayWizzardBase::setTestDriver([&](qorOverlayWizzardBase* w) {
            QCOMPARE(w->goForward(), 1);
            auto* p2 = dynamic_cast<BoxEinrichtungPage2*>(w->getCurrentPage());
            QVERIFY(p2);
            auto* button = p2->loginWidget()->findChild<QPushButton*>(QStringLiteral("CloudLoginButton"));
            QVERIFY(button);
            p2->loginWidget()->nameEdit()->setText(cloud.name());
            p2->loginWidget()->passwordEdit()->setText(QStringLiteral("falsch"));
            button->click();
            path << current(w);
            // Read before the second attempt, which may change the error text.
            wrong = p2->loginWidget()->errorText();
            p2->loginWidget()->passwordEdit()->setText(cloud.password());
            button->click();
            path << current(w);
        });
        startBoxEinrichtung(nullptr);
        // The wrong password stays on login page 21537, the right one leads to 21538.
        QCOMPARE(path, QList<int>({21537, 21538}));
        QVERIFY2(wrong.contains(QStringLiteral("nicht korrekt")), qPrintable(wrong));
    }

    // Leaving page 3 stops the polling; a second visit polls with the one connection, and a
    // late poll after leaving moves nothing.
    void pollingEndsWithThePage()
    {
        testkit::TempHome home;
        freshCase();
        testkit::LocalCloud cloud;
        cloud.setStatus(1, 1, 0, 1);
        testkit::InteractionScript script;
        qorOverlayWizzardBase::setTestDriver([&](qorOverlayWizzardBase* w) {
            QCOMPARE(w->goForward(), 1);   // login page skipped: the user is logged in
            auto* p3 = dynamic_cast<BoxEinrichtungPage3*>(w->getCurrentPage());
            QVERIFY(p3);
            // Going back stops the timer but keeps the page object, so p3 can be used again for
            // the second visit.
            QCOMPARE(w->goBack(), 1);
            QVERIFY(!p3->pollTimer()->isActive());
            QCOMPARE(w->goForward(), 1);
            QVERIFY(p3->pollTimer()->isActive());
            // Page 4 confirms that the app was found. Without it that page is passed over and page
            // 5 follows at once.
            QCOMPARE(w->goForward(), 1);   // on without the app: straight to the last page
            QCOMPARE(current(w), int(BoxEinrichtungPage5::Id));
            QVERIFY(!p3->pollTimer()->isActive());
            // The cloud now reports the app as used, which would turn the page if page 3 were
            // still showing. Because it is not, the late poll has no effect.
            cloud.setStatus(1, 1, 0, 0);
            p3->checkScanAppState();
            QCOMPARE(current(w), int(BoxEinrichtungPage5::Id));
            // Cancelling on the last page must leave the case without the set-up flag.
            w->cancel();
        });
        startBoxEinrichtung(nullptr);
        QVERIFY(!rsZuzudiDozarUtils::isOrvikBoxEingerichtet());
    }

    // The download needs the plug-in; without one it is no success.
    void loadBoxItemsFailures_data()
    {
        // Each row breaks one condition and keeps the other two, so a failure can be traced to its
        // cause.
        QTest::addColumn<bool>("withPlugin");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<QString>("failure");
        QTest::newRow("no plug-in") << false << true << QString();
        QTest::newRow("not logged in") << true << false << QString();
        QTest::newRow("download fails") << true << true << "getOrvikBoxItems";
    }
    void loadBoxItemsFailures()
    {
        QFETCH(bool, withPlugin);
        QFETCH(bool, loggedIn);
        QFETCH(QString, failure);
        testkit::TempHome home;
        freshCase();
        // freshCase() has registered a plug-in; clearing the factory takes it away again.
        if (!withPlugin)
            QOR::BookingFactory::instance()->clear();
        testkit::LocalCloud cloud(QStringLiteral("anna.beispiel@example.de"), QStringLiteral("Sommer2020!"), loggedIn);
        // A receipt is waiting in the cloud, so a count of 0 means that it was not fetched and not
        // that there was nothing to fetch.
        cloud.putItems(QOR::BoxItem::Receipt, {receipt("r1", {2019})});
        if (!failure.isEmpty())
            cloud.fail(failure, rsCloudAccessManager::Error::ServerError);
        // The wizard's data object is used on its own, without pages. initVars() comes first, as
        // it does before the page in videoButtonPlays504().
        BoxEinrichtungWizard_ data;
        data.initVars();
        QVERIFY(!data.loadBoxItems(false));
        QCOMPARE(data.belegecount(), 0);
        // The failure must be reported as well as returned.
        QVERIFY(!testkit::asserts().isEmpty());
    }

    // The edit wizard starts from the case's choices; switching off asks when receipts are
    // there and then clears the flags.
    void editWizard_data()
    {
        QTest::addColumn<bool>("storedMitBrelquist");
        QTest::addColumn<bool>("switchOff");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("activeAfter");
        QTest::newRow("keep, option off") << false << false << QString() << true;
        QTest::newRow("switch off, confirmed") << true << true << "Orvik Belegbox deaktivieren" << false;
        QTest::newRow("switch off, cancelled") << true << true << "Abbrechen" << true;
    }
    void editWizard()
    {
        QFETCH(bool, storedMitBrelquist);
        QFETCH(bool, switchOff);
        QFETCH(QString, answer);
        QFETCH(bool, activeAfter);
        testkit::TempHome home;
        QOR::OrvikBankingPlugin* p = freshCase();
        testkit::LocalCloud cloud;
        cloud.setStatus(1, 1, 0, 1);
        cloud.putItems(QOR::BoxItem::Receipt, {receipt("r1", {2019})});
        int c1, c2, c3;
        // The receipts have to be stored locally first, because the question on switching off
        // depends on them. The three counts are not looked at.
        QVERIFY(p->downloadBoxItems(QOR::BoxItem::Receipt, c1, c2, c3));
        // With the set-up flag stored, startBoxEinrichtung() opens the edit page instead of the
        // introduction.
        rsZuzudiDozarUtils::setOrvikBoxEingerichtet(true);
        rsZuzudiDozarUtils::setOrvikBoxAktiv(true);
        rsOptionsGlobal::getInstance()->updateOptionData("OrvikboxEinrichtungMitBrelquist", "FileProperties",
                                                         storedMitBrelquist ? 1 : 0);
        testkit::InteractionScript script;
        // The first row expects no question and therefore scripts no answer.
        if (!answer.isEmpty())
            script.answerButton(answer);
        QSignalSpy changed(rsDialogObserver::getDialogObserver(), &rsDialogObserver::bookingsChanged);
        qorOverlayWizzardBase::setTestDriver([&](qorOverlayWizzardBase* w) {
            auto* page = dynamic_cast<BoxBearbeitungPage1*>(w->getCurrentPage());
            QVERIFY(page);
            QVERIFY(page->verwenden()->isChecked());
            QCOMPARE(page->mitBrelquist()->isChecked(), storedMitBrelquist);
            if (switchOff)
                page->verwenden()->setChecked(false);
            // Going forward also returns 1 when the user cancels the question; the difference
            // shows only in the flags checked below.
            QCOMPARE(w->goForward(), 1);
        });
        startBoxEinrichtung(nullptr);
        QCOMPARE(rsZuzudiDozarUtils::isOrvikBoxAktiv(), activeAfter);
        // Switching off clears both flags together, so the next start begins with the set-up
        // again.
        QCOMPARE(rsZuzudiDozarUtils::isOrvikBoxEingerichtet(), activeAfter);
        // The stored choice about the second option survives, even when the box is switched off.
        QCOMPARE(rsOptionsGlobal::getInstance()->getOptionInt("OrvikboxEinrichtungMitBrelquist", "FileProperties"),
                 storedMitBrelquist ? 1 : 0);
        if (switchOff)
            QCOMPARE(script.asked().first().title, QStringLiteral("Orvik Belegbox für diese Steuererklärung deaktivieren?"));
        // Other views are told once when the box is switched off and not at all when nothing has
        // changed.
        QCOMPARE(changed.count(), activeAfter ? 0 : 1);
        // Switching off also removes the receipts from the plug-in; otherwise they stay.
        QCOMPARE(p->countBoxItems(QOR::BoxItem::Receipt, QOR::BoxItemSearchType::AllItems,
                                  QOR::BoxItemAssignType::AnyAssignment) > 0,
                 activeAfter);
    }

    void videoButtonPlays504()
    {
        testkit::TempHome home;
        freshCase();
        BoxEinrichtungWizard w(nullptr);
        BoxEinrichtungWizard_ data;
        data.initVars();
        BoxEinrichtungPage1 page(&w, &data);
        // The browser object is shared and keeps its list of played videos, so it is emptied
        // before counting.
        rsVideoBrowser::instance()->clear();
        testkit::InteractionScript script;
        page.showVideo();
        QCOMPARE(rsVideoBrowser::instance()->playedIds(), QList<int>{504});
        // No video file is installed in the test home: the user is told, in German.
        QCOMPARE(script.last().title, QStringLiteral("Video"));
        QCOMPARE(script.last().text, QStringLiteral("Das Video zu diesem Thema ist auf diesem Rechner nicht installiert."));
    }
};

QTEST_MAIN(TstBoxEinrichtung)
#include "tst_boxeinrichtung.moc"
