/*
 * Runs the booking download against a local test cloud and checks what reaches the open case, what
 * the user is asked and which progress signals are sent. A test sets up a temporary home, the
 * cloud and a fresh case, then the service state and the scripted dialog answers, and only then
 * starts the download, because questions are answered while that call is still running. Results
 * are read from the plugin of the case, from the script's list of questions and from the year
 * cache. The booking factory is shared by the tests, so it has to be emptied between them.
 */
#include "services/finance/bookingfixtures.h"
#include "kcore20/cloud/cloudfile.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/cloud/rszuzudidozarutils.h"
#include "kgui20/dataview/rsdialogobserver.h"
#include "mainapp/rsdromainwindow.h"
#include "services/finance/gui/brelquistbuchungen.h"
#include "testkit/localcloud.h"
#include "testkit/testkit.h"
#include <QtTest>

using namespace bookingfixtures;
using QOR::BoxItem;

namespace {
// Expected in the two serviceChoice rows that store nothing. The text is compared as a whole, so a
// changed wording in the program has to be changed here too.
const QString kNeither = QStringLiteral("Sie haben weder Orvik Banking noch Orvik Belegbox eingerichtet.");

// Gives the case one visible bank account. A failing QVERIFY returns from this helper only, so the
// calling test would carry on without the account.
void setBankAccount(QOR::OrvikBankingPlugin* p)
{
    QOR::BookingAccounts bank;
    bank.addAccount(QOR::BookingAccount("konto-1", "Girokonto", "123"));
    QVERIFY(p->setVisibleBookingAccounts(QOR::UserGlobalId("u"), "anna", bank));
}

// Sets both local flags, set up and active, to the same value. Callers pass false as well as true,
// so that a row does not inherit the state of the row before it.
void setBox(bool on)
{
    rsZuzudiDozarUtils::setOrvikBoxEingerichtet(on);
    rsZuzudiDozarUtils::setOrvikBoxAktiv(on);
}

// Two bookings and one receipt with distinct ids, so the ids found in the case later show which
// item types were downloaded.
void fillCloud(testkit::LocalCloud& cloud)
{
    cloud.putItems(BoxItem::Booking, {booking("b1", "Stadtwerke", "Strom"), booking("b2", "Vermieter", "Miete")});
    cloud.putItems(BoxItem::Receipt, {receipt("r1", {2019})});
}
} // namespace

class TstBrelquistbuchungen : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this after every test function and every data row, also after a failed one, so
    // no plugin of an earlier case stays in the factory.
    void cleanup() { QOR::BookingFactory::instance()->clear(); }

    void sampleCaseNeverReachesTheCloud()
    {
        testkit::TempHome home;
        // With false as the last argument the session starts logged out; a login made by the
        // download would show in isLoggedIn below.
        testkit::LocalCloud cloud("anna@example.de", "pw", false);
        fillCloud(cloud);
        freshCase();
        // This option makes the fresh case a sample case. The download then shows one message and
        // ends before any login.
        rsOptionsGlobal::getInstance()->updateOptionData("BankingFall", "FileProperties", true);
        testkit::InteractionScript script;
        script.answerButton(0);
        QOR::Brelquistbuchungen(false).getBookingsFromBrelquist();
        QCOMPARE(script.asked().size(), 1);
        QCOMPARE(script.last().title, QStringLiteral("Buchungen aktualisieren"));
        QCOMPARE(script.last().text,
                 QStringLiteral("Ihre Buchungen sind bereits auf dem neuesten Stand. Es wurde keine Änderung vorgenommen."));
        QVERIFY(!rsCloudAccessManager::getInstance()->isLoggedIn());
        // The cloud holds three items, so an empty case proves that none of them was fetched.
        QVERIFY(QOR::OrvikBankingPlugin::element()->getBoxItems(false).isEmpty());
    }

    void caseOfAnotherAccountIsNotFilled()
    {
        testkit::TempHome home;
        testkit::LocalCloud cloud;
        fillCloud(cloud);
        QOR::OrvikBankingPlugin* p = freshCase();
        setBankAccount(p);
        // Banking is usable and the box is off, so a download would be possible here and the
        // account check alone has to stop it.
        cloud.setStatus(0, 1, 1, 1);
        const QString file = home.path() + "/fall.tel";
        // The account of a case is looked up in a file named like the case plus ".acc". The case
        // therefore needs its file name before the download; the case file itself is not written
        // here.
        ProjektIndex::activeIndex().setFileName(file);
        cloudFile acc;
        acc.accountName = QStringLiteral("bernd@example.de");
        QVERIFY(acc.writeAccFile(file + ".acc"));
        testkit::InteractionScript script;
        // The question names the other account; cancelling it has to leave the case empty although
        // the cloud is filled.
        script.answerButton("Abbrechen");
        QOR::Brelquistbuchungen(false).getBookingsFromBrelquist();
        QCOMPARE(script.asked().size(), 1);
        QVERIFY(script.last().text.contains("bernd@example.de"));
        QVERIFY(p->getBoxItems(false).isEmpty());
    }

    void cancelledLoginIsSilent()
    {
        testkit::TempHome home;
        testkit::LocalCloud cloud("anna@example.de", "pw", false);
        fillCloud(cloud);
        freshCase();
        testkit::InteractionScript script;
        script.answerText(QString());   // name prompt closed
        QOR::Brelquistbuchungen(false).getBookingsFromBrelquist();
        // One question in total: after the closed name prompt neither the password prompt nor an
        // error message may follow.
        QCOMPARE(script.asked().size(), 1);
        QCOMPARE(int(script.last().kind), int(QorServices::Question::TextInput));
        QCOMPARE(script.unexpected(), 0);
    }

    void loginThenDownload()
    {
        testkit::TempHome home;
        testkit::LocalCloud cloud("anna@example.de", "pw", false);
        fillCloud(cloud);
        QOR::OrvikBankingPlugin* p = freshCase();
        // Only the box is switched on and no bank account is visible, which is why r1 is stored
        // below and b1 and b2 are not.
        setBox(true);
        testkit::InteractionScript script;
        // Answers are used up in the order they are queued: the name prompt takes the first, the
        // password prompt the second.
        script.answerText("anna@example.de").answerText("pw");
        QOR::Brelquistbuchungen(false).getBookingsFromBrelquist();
        QCOMPARE(script.asked().size(), 2);
        QCOMPARE(int(script.asked().at(1).kind), int(QorServices::Question::Password));
        QCOMPARE(ids(p->getBoxItems(false)), QStringList{"r1"});
    }

    // Which services are used decides the item type that is downloaded.
    void serviceChoice_data()
    {
        // The two int columns are handed to setStatus as they are; accounts and box describe the
        // local side, a visible account in the case and the box flags.
        QTest::addColumn<int>("brelquist");
        QTest::addColumn<int>("cooperation");
        QTest::addColumn<bool>("accounts");
        QTest::addColumn<bool>("box");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("message");
        QTest::newRow("banking and box") << 0 << 1 << true << true << QStringList{"b1", "b2", "r1"} << QString();
        QTest::newRow("banking only") << 0 << 1 << true << false << QStringList{"b1", "b2"} << QString();
        // Bookings are also fetched with cooperation 0 if the first status is 2.
        QTest::newRow("cooperation only") << 2 << 0 << true << false << QStringList{"b1", "b2"} << QString();
        QTest::newRow("no visible accounts, box") << 0 << 0 << false << true << QStringList{"r1"} << QString();
        QTest::newRow("neither") << 0 << 0 << false << false << QStringList{} << kNeither;
        // Differs from "banking only" in the first status alone: 1 instead of 0 rules banking out
        // although the case has a visible account.
        QTest::newRow("banking unavailable") << 1 << 1 << true << false << QStringList{} << kNeither;
    }
    void serviceChoice()
    {
        QFETCH(int, brelquist);
        QFETCH(int, cooperation);
        QFETCH(bool, accounts);
        QFETCH(bool, box);
        QFETCH(QStringList, stored);
        QFETCH(QString, message);
        testkit::TempHome home;
        testkit::LocalCloud cloud;
        fillCloud(cloud);
        // The box status counts the other way round: 0 is sent when the box is on and 1 when it is
        // off.
        cloud.setStatus(brelquist, cooperation, box ? 0 : 1, 0);
        QOR::OrvikBankingPlugin* p = freshCase();
        if (accounts)
            setBankAccount(p);
        setBox(box);
        testkit::InteractionScript script;
        // An answer is queued only where a message is expected; in the other rows the list of
        // questions has to stay empty.
        if (!message.isEmpty())
            script.answerButton(0);
        QOR::Brelquistbuchungen(false).getBookingsFromBrelquist();
        QCOMPARE(ids(p->getBoxItems(false)), stored);
        if (message.isEmpty()) {
            QVERIFY(script.asked().isEmpty());
        } else {
            QCOMPARE(script.asked().size(), 1);
            QCOMPARE(script.last().title, QStringLiteral("Fehler"));
            QCOMPARE(script.last().text, message);
        }
        if (box)
            QVERIFY(rsZuzudiDozarUtils::isScanAppAktiv());   // the app status was 0
    }

    void progressOnlyWithTheFlag_data()
    {
        QTest::addColumn<bool>("flag");
        QTest::newRow("with") << true;
        QTest::newRow("without") << false;
    }
    void progressOnlyWithTheFlag()
    {
        QFETCH(bool, flag);
        testkit::TempHome home;
        testkit::LocalCloud cloud;
        fillCloud(cloud);
        cloud.setStatus(0, 1, 1, 1);
        QOR::OrvikBankingPlugin* p = freshCase();
        setBankAccount(p);
        QOR::Brelquistbuchungen download(flag);
        // The spies have to be connected before the call, because the signals are sent while it
        // runs.
        QSignalSpy start(&download, &QOR::Brelquistbuchungen::progressStart);
        QSignalSpy step(&download, &QOR::Brelquistbuchungen::progressStep);
        QSignalSpy end(&download, &QOR::Brelquistbuchungen::progressEnd);
        // Watches the plugin directly. Its two steps come in both rows, so zero forwarded steps
        // without the flag are due to the flag and not to a download that did nothing.
        QSignalSpy pluginSteps(p, &QOR::BookingPlugin::progressStep);
        download.getBookingsFromBrelquist();
        QCOMPARE(pluginSteps.size(), 2);
        QCOMPARE(start.size(), flag ? 1 : 0);
        QCOMPARE(step.size(), flag ? 2 : 0);
        QCOMPARE(end.size(), flag ? 1 : 0);
        // The forwarding ends with the download.
        emit p->progressStep();
        // A connection that outlived the download would turn the 2 into 3 here.
        QCOMPARE(step.size(), flag ? 2 : 0);
    }

    // Every error type of the cloud reaches the user with its title and text; a filled cache stays.
    void cloudErrorsReachTheUser_data()
    {
        QTest::addColumn<int>("type");
        // Runs up to and including LastType, so a new type within that range gets its row without
        // a change here.
        for (int t = 1; t <= rsCloudAccessManager::Error::LastType; ++t)
            QTest::newRow(qPrintable(QString::number(t))) << t;
    }
    void cloudErrorsReachTheUser()
    {
        QFETCH(int, type);
        testkit::TempHome home;
        testkit::LocalCloud cloud;
        fillCloud(cloud);
        cloud.setStatus(0, 1, 1, 1);
        QOR::OrvikBankingPlugin* p = freshCase();
        setBankAccount(p);
        auto* cache = QOR::BoxItemYearContainer::instance();
        // The id "alt" does not exist in the cloud, so finding it afterwards shows that the failed
        // download left the cache alone.
        cache->init({receipt("alt", {2019})});
        cloud.fail("getOrvikBoxItems", type);
        testkit::InteractionScript script;
        script.answerButton(0);
        QOR::Brelquistbuchungen(true).getBookingsFromBrelquist();
        // Title and text come from the same error type, so the test checks that they are passed
        // on, not how they are worded.
        const rsCloudAccessManager::Error expected = rsCloudAccessManager::Error::fromType(type);
        QCOMPARE(script.asked().size(), 1);
        QCOMPARE(script.last().title, expected.title());
        QCOMPARE(script.last().text, expected.text());
        QCOMPARE(ids(cache->get(2019)), QStringList{"alt"});
        QVERIFY(testkit::asserts().join('\n').contains("downloadBoxItems fehlgeschlagen"));
    }

    void failedDownloadFillsAnEmptyCacheFromTheCase()
    {
        testkit::TempHome home;
        testkit::LocalCloud cloud;
        cloud.setStatus(0, 1, 1, 1);
        QOR::OrvikBankingPlugin* p = freshCase();
        setBankAccount(p);
        int n = 0;
        QVERIFY(p->updateBoxItems({receipt("r-case", {2019})}, n));
        // Cleared after the receipt was stored, so that whatever the cache holds at the end was
        // put there by the failed download.
        QOR::BoxItemYearContainer::instance()->clear();
        // The text is not valid JSON: the cloud answers, and the failure arises only when the
        // answer is read.
        cloud.putRawItems(BoxItem::Booking, "{ kaputt");
        testkit::InteractionScript script;
        script.answerButton(0);
        QOR::Brelquistbuchungen(false).getBookingsFromBrelquist();
        QCOMPARE(script.asked().size(), 1);
        QVERIFY(script.last().text.contains(QStringLiteral("beschädigt")));
        QCOMPARE(ids(QOR::BoxItemYearContainer::instance()->get(2019)), QStringList{"r-case"});
        QCOMPARE(ids(p->getBoxItems(false)), QStringList{"r-case"});
    }

    void mainWindowSlotDrivesItsProgressBar()
    {
        testkit::TempHome home;
        testkit::LocalCloud cloud;
        fillCloud(cloud);
        cloud.setStatus(0, 1, 1, 1);
        freshCase();
        // The plugin is fetched anew from the factory once the window exists; the one freshCase
        // returned is not used past this point.
        QOR::BookingFactory::instance()->clear();
        rsDroMainWindow w;
        auto* p = dynamic_cast<QOR::OrvikBankingPlugin*>(QOR::BookingFactory::instance()->getPlugin(QOR::BookingPluginType::Orvik));
        QVERIFY(p);
        setBankAccount(p);
        QSignalSpy changed(rsDialogObserver::getDialogObserver(), &rsDialogObserver::bookingsChanged);
        w.getBookingsFromBrelquist(true);
        QCOMPARE(w.progress().starts, 1);
        QCOMPARE(w.progress().steps, 2);
        QCOMPARE(w.progress().stops, 1);
        QCOMPARE(w.progress().title, QStringLiteral("Belege und Buchungen aktualisieren"));
        w.updateNumberOfUnassigendBookings();
        // b1 and b2; the receipt was not fetched because the box is off.
        QCOMPARE(w.numberOfUnassignedBookings(), 2);
        QCOMPARE(changed.size(), 0);   // the download itself does not announce
        // Calls the overload by its name, which works only while it is known to the meta-object
        // system; the result is false if no such method is found.
        QVERIFY(QMetaObject::invokeMethod(&w, "getBookingsFromBrelquist", Qt::DirectConnection));
        QCOMPARE(w.progress().starts, 1);   // the overload without argument shows no progress
    }
};

// Creates the QApplication that the main window needs. The class with Q_OBJECT lives in this
// source file, so its moc output has to be included below.
QTEST_MAIN(TstBrelquistbuchungen)
#include "tst_brelquistbuchungen.moc"
