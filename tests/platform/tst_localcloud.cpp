#include "kcore20/cloud/rscloudaccessmanager.h"
#include "qorplatformapi512/folders.h"
#include "testkit/localcloud.h"
#include "testkit/testkit.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <functional>

using QOR::BoxItem;
using Error = rsCloudAccessManager::Error;

namespace {
// Builds an item through the same JSON constructor that the tests use for downloaded items.
// Amount, category "0" and date are fixed, and there is no person; updateChangesOnlyTheThreeKeys
// relies on that when it expects the person to stay empty.
BoxItem item(const QString& id, BoxItem::Type type, const QString& source = QStringLiteral("BRELQUIST"))
{
    BoxItem b(QStringLiteral("{\"id\":\"%1\",\"type\":\"%2\",\"source\":\"%3\",\"amount\":\"-12.30\","
                             "\"taxCategoryId\":\"0\",\"date\":\"2019-02-01\"}")
                  .arg(id, BoxItem::typeToString(type), source),
              true);
    return b;
}

using Call = std::function<Error(rsCloudAccessManager*)>;
// Maps an operation name to a ready-made call. The name is also the key given to LocalCloud::fail,
// so it must be spelled as the cloud object knows it. The lambdas capture nothing and hold their
// own output buffers, so the same call can run twice, first failing and then succeeding. An entry
// added here is picked up by failureSwitches without further changes, provided that its data is
// seeded there.
QMap<QString, Call> calls()
{
    QMap<QString, Call> m;
    m["getOrvikBoxItems"] = [](rsCloudAccessManager* c) {
        QByteArray b;
        int n = 0;
        return c->getOrvikBoxItems(BoxItem::All, QOR::BookingSource::All, b, n);
    };
    m["getOrvikBoxItem"] = [](rsCloudAccessManager* c) {
        QByteArray b;
        return c->getOrvikBoxItem(BoxItem::Booking, QStringLiteral("b1"), b);
    };
    m["getOrvikBoxThumbnail"] = [](rsCloudAccessManager* c) {
        QByteArray b;
        return c->getOrvikBoxThumbnail(item(QStringLiteral("r1"), BoxItem::Receipt), 120, b);
    };
    m["getOrvikBoxDocument"] = [](rsCloudAccessManager* c) {
        QByteArray b;
        return c->getOrvikBoxDocument(QStringLiteral("r1"), QStringLiteral("d1"), b, true, 300, -1);
    };
    m["downloadDocument"] = [](rsCloudAccessManager* c) {
        QString path;
        return c->downloadDocument(FinanzenStatus::Brelquist, QStringLiteral("r1"), QStringLiteral("d1"),
                                   QStringLiteral("tellumar-test-beleg.pdf"), path);
    };
    m["updateOrvikBoxItem"] = [](rsCloudAccessManager* c) {
        QByteArray r;
        return c->updateOrvikBoxItem(QStringLiteral("b1"), "{\"documentChecked\":true}", r);
    };
    m["changeOrvikBoxCategory"] = [](rsCloudAccessManager* c) {
        return c->changeOrvikBoxCategory(item(QStringLiteral("b1"), BoxItem::Booking), QStringLiteral("4030000"));
    };
    m["deleteOrvikBoxItem"] = [](rsCloudAccessManager* c) {
        QByteArray r;
        return c->deleteOrvikBoxItem(item(QStringLiteral("r1"), BoxItem::Receipt), r);
    };
    m["getTaxCategories"] = [](rsCloudAccessManager* c) {
        QByteArray b;
        int v = 0;
        return c->getTaxCategories(b, v);
    };
    // The account must be the one that a LocalCloud created without arguments sets up, otherwise
    // the call would still be refused after the failure switch is cleared.
    m["login"] = [](rsCloudAccessManager* c) {
        return c->login(QStringLiteral("anna.beispiel@example.de"), QStringLiteral("Sommer2020!"));
    };
    return m;
}
} // namespace

class TstLocalCloud : public QObject
{
    Q_OBJECT

private slots:
    void loginKeepsNoPassword()
    {
        testkit::TempHome home;
        // The last argument false leaves the account logged out; the cloud objects built without
        // arguments start logged in, which the other tests depend on.
        testkit::LocalCloud cloud(QStringLiteral("anna.beispiel@example.de"), QStringLiteral("Sommer2020!"), false);
        auto* c = rsCloudAccessManager::getInstance();
        QVERIFY(!c->isLoggedIn());
        const Error wrong = c->login(cloud.name(), QStringLiteral("falsch"));
        // A wrong password has to give both an error type for the code and a text for the user,
        // and must leave the login state unchanged.
        QCOMPARE(wrong.type(), int(Error::Unauthorized));
        QVERIFY(!wrong.text().isEmpty());
        QVERIFY(!c->isLoggedIn());
        QVERIFY(c->login(cloud.name(), cloud.password()).isOk());
        QVERIFY(c->isLoggedIn());
        QCOMPARE(c->accountId(), cloud.id());
        QCOMPARE(c->accountName(), cloud.name());
        // Searches the files below the cloud root, sub folders included, for the password in plain
        // text. It runs while the user is still logged in, when the login data is on disk.
        QDirIterator it(QorPlatformApi::Folders::cloudRoot(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY2(!f.readAll().contains("Sommer2020!"), qPrintable(f.fileName()));
        }
        c->logout();
        QVERIFY(!c->isLoggedIn());
        // Logging out clears the account id as well as the flag, so no later call can go on using
        // the old account.
        QVERIFY(c->accountId().isEmpty());
    }

    void itemsByTypeAndSource()
    {
        testkit::TempHome home;
        testkit::LocalCloud cloud;
        // b2 is the only item from the second source, which makes the source filter visible:
        // asking for Cooperation must drop b1.
        cloud.putItems(BoxItem::Booking, {item("b1", BoxItem::Booking), item("b2", BoxItem::Booking, "COOPERATION")});
        cloud.putItems(BoxItem::Receipt, {item("r1", BoxItem::Receipt)});
        auto* c = rsCloudAccessManager::getInstance();
        // QVERIFY returns without a value and cannot be used in a lambda that returns a list. A
        // failed read therefore gives the one-entry list "failed", which shows up in the
        // comparison of the caller.
        auto read = [&](BoxItem::Type t, QOR::BookingSource s) {
            QByteArray bytes;
            int n = -1;
            if (!c->getOrvikBoxItems(t, s, bytes, n).isOk() || n != 2)   // n: version of the category tree
                return QStringList{QStringLiteral("failed")};
            QList<BoxItem> items;
            QOR::ImportBoxItemError e = QOR::ImportBoxItemError::NoError;
            BoxItem::fromJSON(QString::fromUtf8(bytes), items, e);
            QStringList ids;
            for (const BoxItem& b : items)
                ids << b.getID();
            return ids;
        };
        // The order is part of the check: with all types requested, bookings come before receipts.
        QCOMPARE(read(BoxItem::All, QOR::BookingSource::All), (QStringList{"b1", "b2", "r1"}));
        QCOMPARE(read(BoxItem::Booking, QOR::BookingSource::Cooperation), (QStringList{"b2"}));
        QCOMPARE(read(BoxItem::Receipt, QOR::BookingSource::All), (QStringList{"r1"}));
        QByteArray one;
        // With type All the id is looked up across bookings and receipts, so r1 is found although
        // it is a receipt. An unknown id gives NotFound and not an empty success.
        QVERIFY(c->getOrvikBoxItem(BoxItem::All, "r1", one).isOk());
        QCOMPARE(BoxItem(QString::fromUtf8(one), true).getID(), QStringLiteral("r1"));
        QCOMPARE(c->getOrvikBoxItem(BoxItem::All, "nix", one).type(), int(Error::NotFound));
    }

    // Receipts stored with "3" before the category tree's version 2 are "Ohne Kategorie" ("0")
    // once the box is read; the file is written back whole, bookings keep their category, and a
    // receipt the user files under "3" afterwards keeps it. A damaged file is left as it is.
    void oldReceiptsMoveToUncategorisedOnce()
    {
        testkit::TempHome home;
        testkit::LocalCloud cloud;
        // Works on a copy of the item and returns it, so the category can be set inside the
        // seeding lists below.
        auto with = [](BoxItem b, const char* category) {
            b.setCategory(QString::fromLatin1(category));
            return b;
        };
        // The JSON breaks off in the middle, so there is nothing to convert. The read still
        // succeeds and hands out the stored bytes as they are.
        cloud.putRawItems(BoxItem::Receipt, "[{\"id\":\"r1\",");
        auto* c = rsCloudAccessManager::getInstance();
        QByteArray bytes;
        int n = 0;
        QVERIFY(c->getOrvikBoxItems(BoxItem::All, QOR::BookingSource::All, bytes, n).isOk());
        QCOMPARE(bytes, QByteArray("[{\"id\":\"r1\","));   // damaged: untouched, tried again later

        // Sound data now takes the place of the damaged file, and the conversion must still be
        // pending. r2 has a category other than "3" and b1 is a booking with "3"; neither may
        // change.
        cloud.putItems(BoxItem::Receipt, {with(item("r1", BoxItem::Receipt), "3"), with(item("r2", BoxItem::Receipt), "4030000")});
        cloud.putItems(BoxItem::Booking, {with(item("b1", BoxItem::Booking), "3")});
        QByteArray one;
        // Reading a single item is enough to trigger the conversion; it does not depend on the
        // whole box being listed.
        QVERIFY(c->getOrvikBoxItem(BoxItem::Receipt, "r1", one).isOk());
        QCOMPARE(BoxItem(QString::fromUtf8(one), true).getCategory(), QStringLiteral("0"));
        auto categories = [&](BoxItem::Type t) {
            QStringList out;
            for (const BoxItem& b : cloud.items(t))
                out << b.getID() + "=" + b.getCategory();
            return out;
        };
        // These values come from the store and not from the answer, which proves that the new
        // category was written back and that r2 was kept in the same file.
        QCOMPARE(categories(BoxItem::Receipt), (QStringList{"r1=0", "r2=4030000"}));
        QCOMPARE(categories(BoxItem::Booking), QStringList{"b1=3"});

        QVERIFY(c->changeOrvikBoxCategory(cloud.items(BoxItem::Receipt).first(), BoxItem::TaxCategory_Belege).isOk());
        // A further read must not convert again. If it did, the "3" the user has just chosen would
        // turn back into "0".
        QVERIFY(c->getOrvikBoxItems(BoxItem::All, QOR::BookingSource::All, bytes, n).isOk());
        QCOMPARE(categories(BoxItem::Receipt), (QStringList{"r1=3", "r2=4030000"}));
    }

    void damagedItemsArePassedOn()
    {
        testkit::TempHome home;
        testkit::LocalCloud cloud;
        cloud.putRawItems(BoxItem::Booking, "[{\"id\":\"b1\",");
        QByteArray bytes;
        int n = 0;
        // Success here means only that the bytes were delivered. Whoever calls must parse them and
        // deal with broken JSON.
        QVERIFY(rsCloudAccessManager::getInstance()->getOrvikBoxItems(BoxItem::Booking, QOR::BookingSource::All, bytes, n).isOk());
        QCOMPARE(bytes, QByteArray("[{\"id\":\"b1\","));
    }

    void updateChangesOnlyTheThreeKeys()
    {
        testkit::TempHome home;
        testkit::LocalCloud cloud;
        cloud.putItems(BoxItem::Booking, {item("b1", BoxItem::Booking)});
        QByteArray response;
        // Three of the keys may be changed by an update; "person" is sent along to show that other
        // keys are dropped silently and do not make the call fail.
        const QByteArray body = "{\"amount\":\"-99.00\",\"taxCategoryId\":\"4030000\",\"documentChecked\":true,"
                                "\"person\":\"Eindringling\"}";
        QVERIFY(rsCloudAccessManager::getInstance()->updateOrvikBoxItem("b1", body, response).isOk());
        const BoxItem b = cloud.items(BoxItem::Booking).first();
        // Amounts are compared in whole cents: "-99.00" becomes -9900. The seeded "-12.30" would
        // have given -1230.
        QCOMPARE(b.getAmount().getCent(), -9900LL);
        QCOMPARE(b.getCategory(), QStringLiteral("4030000"));
        QVERIFY(b.isDocumentChecked());
        QVERIFY(b.getPerson().isEmpty());
        // A body that cannot be parsed is refused as InvalidData, unlike the extra key above,
        // which is merely ignored.
        QCOMPARE(rsCloudAccessManager::getInstance()->updateOrvikBoxItem("b1", "{kaputt", response).type(),
                 int(Error::InvalidData));
    }

    void thumbnailsAndDocumentsStayInTheirFolder()
    {
        testkit::TempHome home;
        testkit::LocalCloud cloud;
        // The two thumbnails carry different bytes, so the checks below can tell a lookup by item
        // id from one by stored path.
        cloud.putThumbnail("r1", "PNG1");
        cloud.putThumbnailByPath("thumbs/r1.png", "PNG2");
        cloud.putDocument("d1", "PDF");
        auto* c = rsCloudAccessManager::getInstance();
        QByteArray b;
        QVERIFY(c->getOrvikBoxThumbnail(item("r1", BoxItem::Receipt), 120, b).isOk());
        QCOMPARE(b, QByteArray("PNG1"));
        QVERIFY(c->getOrvikBoxThumbnail(QStringLiteral("thumbs/r1.png"), 120, b).isOk());
        QCOMPARE(b, QByteArray("PNG2"));
        QCOMPARE(c->getOrvikBoxThumbnail(QStringLiteral("../../users.json"), 120, b).type(), int(Error::NotFound));
        // The buffer still held "PNG2" from the call before. It must be emptied on failure, or a
        // caller could show the wrong picture.
        QVERIFY(b.isEmpty());
        QString path;
        // The folder part of the requested name is dropped: "../tellumar-beleg.pdf" ends up as
        // "tellumar-beleg.pdf" directly in the private folder.
        QVERIFY(c->downloadDocument(FinanzenStatus::Brelquist, "r1", "d1", "../tellumar-beleg.pdf", path).isOk());
        // Receipts are for the user alone and go with the login.
        const QString folder = QorPlatformApi::Folders::privateDocuments();
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(folder).absoluteFilePath());
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("tellumar-beleg.pdf"));
        // Gathers the rights of group and others. Masking the permissions with it must leave
        // nothing, while the owner's rights may be whatever they are.
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                            | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(QFileInfo(folder).permissions() & others, QFileDevice::Permissions());
        QCOMPARE(QFileInfo(path).permissions() & others, QFileDevice::Permissions());
        // Opens the folder to others on purpose. The next download has to close it again, so the
        // rights are set on each download and not just when the folder is created.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                  | QFileDevice::ReadOther | QFileDevice::ExeOther));
        QVERIFY(c->downloadDocument(FinanzenStatus::Brelquist, "r1", "d1", "zweiter.pdf", path).isOk());
        // QFileInfo caches what it has read, so a new object is made here to see the rights as
        // they are after the download.
        QCOMPARE(QFileInfo(folder).permissions() & others, QFileDevice::Permissions());
        c->logout();
        QVERIFY(!QFileInfo::exists(path));
        // path names only the second download by now; the empty listing shows that the first one
        // was deleted by the logout too.
        QVERIFY(QDir(folder).entryList(QDir::Files).isEmpty());
    }

    void statusRecords()
    {
        testkit::TempHome home;
        testkit::LocalCloud cloud;
        auto* c = rsCloudAccessManager::getInstance();
        // Before any status is stored the service counts as not set up, which is different from an
        // error.
        QCOMPARE(int(c->lastFinanzenStatus().brelquistStatus), int(CloudIdentityResult::NotSetUp));
        // The arguments are, in order, the status of the first source, of the cooperation source,
        // of the box and of the app, then the API version and the learning feedback state. The
        // checks below read them back through separate calls.
        cloud.setStatus(1, 0, 0, 2, 23, "AGREED");
        QCOMPARE(int(c->lastFinanzenStatus().cooperationStatus), 0);
        QCOMPARE(int(c->lastOrvikBoxStatus().status), 0);
        QCOMPARE(int(c->lastOrvikBoxStatus().appStatus()), 2);
        QCOMPARE(c->getCloudServers()->getCloudApiInfo().version, 23u);
        QCOMPARE(c->getDesLernfeedbackStatus(), QStringLiteral("AGREED"));
        // States the program does not know are errors of the service.
        cloud.setStatus(7, -1, 99, 3);
        QCOMPARE(int(c->lastFinanzenStatus().brelquistStatus), int(CloudIdentityResult::Error));
        QCOMPARE(int(c->lastFinanzenStatus().cooperationStatus), int(CloudIdentityResult::Error));
        QCOMPARE(int(c->lastOrvikBoxStatus().status), int(CloudIdentityResult::Error));
        QCOMPARE(int(c->lastOrvikBoxStatus().appStatus()), int(CloudIdentityResult::Error));
    }

    // Every operation can be switched to every error type; the error carries a German title and text.
    void failureSwitches_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("type");
        // The keys come from a sorted map, so the rows have a stable order and names such as
        // "login 3". Types start at 1 because 0 is not tested as a failure, and a new error type
        // is covered as soon as LastType grows.
        for (const QString& op : calls().keys())
            for (int t = 1; t <= Error::LastType; ++t)
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(op).arg(t))) << op << t;
    }
    void failureSwitches()
    {
        QFETCH(QString, operation);
        QFETCH(int, type);
        testkit::TempHome home;
        testkit::LocalCloud cloud;
        // Seeds what the lambdas in calls() ask for by id. Without it the second call would fail
        // for lack of data.
        cloud.putItems(BoxItem::Booking, {item("b1", BoxItem::Booking)});
        cloud.putItems(BoxItem::Receipt, {item("r1", BoxItem::Receipt)});
        cloud.putThumbnail("r1", "PNG");
        cloud.putDocument("d1", "PDF");
        auto* c = rsCloudAccessManager::getInstance();
        const Call call = calls().value(operation);
        cloud.fail(operation, type);
        const Error e = call(c);
        QCOMPARE(e.type(), type);
        // The title must be the one belonging to the type, so an operation cannot make up its own.
        // For the text it is enough that there is one.
        QCOMPARE(e.title(), Error::fromType(type).title());
        QVERIFY(!e.title().isEmpty() && !e.text().isEmpty());
        cloud.clearFailures();
        // The same call succeeds once the switch is cleared, which proves that the switch alone
        // caused the error. Operations that use up their data, such as deleting, get their one
        // successful run here.
        QVERIFY(call(c).isOk());
    }

    // The bank shipped with the program: a fresh cloud root finds it; connecting an account brings
    // that account's bookings once, sets the banking service up, and never overwrites damaged items.
    void shippedBankConnectsWithItsBookings()
    {
        testkit::TempHome home;
        testkit::LocalCloud cloud;
        auto* c = rsCloudAccessManager::getInstance();
        QByteArray found;
        // The search term is the beginning of the shipped bank's code 99900000, which the setup
        // dialogue below sends.
        QVERIFY(c->searchBanks(QStringLiteral("999"), found).isOk());
        QVERIFY(found.contains("Musterbank Beispielstadt"));
        QString session;
        QVERIFY(c->loginBrelquist({FinanzenStatus::Brelquist}, session).isOk());
        // Walks through the whole setup dialogue for one account: start, bank code, access data,
        // account choice. It returns the last answer, or "start" or "refused" to show at which
        // stage it stopped.
        auto connect = [&](const QString& account) {
            QByteArray answer;
            QString transaction;
            // The empty body opens the dialogue, and the call fills in the transaction id that
            // ties the later steps together.
            if (!c->contactSetup(session, QByteArray(), answer, transaction).isOk())
                return QByteArray("start");
            // Copies the fields, adds the current transaction id and sends them. Each call
            // overwrites answer and may replace the id, so the steps must run one after the other.
            const auto send = [&](const QJsonObject& o) {
                QJsonObject r = o;
                r["TransactionId"] = transaction;
                return c->contactSetup(session, QJsonDocument(r).toJson(), answer, transaction).isOk();
            };
            // The || chain ends at the first refused step, so no later step is sent on a dialogue
            // that has already failed.
            if (!send({{"FieldValues", QJsonObject{{"BANK_CODE", "99900000"}}}})
                || !send({{"FieldValues", QJsonObject{{"USER", "muster"}, {"PIN", "12345"}}}})
                || !send({{"Accounts", QJsonArray{account}}}))
                return QByteArray("refused");
            return answer;
        };
        // Reads the store directly and keeps only bookings of this source, so items from elsewhere
        // cannot disturb the counts.
        const auto bookingIds = [&] {
            QStringList ids;
            for (const BoxItem& b : cloud.items(BoxItem::Booking)) {
                if (b.getSource() == QLatin1String("BRELQUIST") && b.getType() == BoxItem::Booking)
                    ids << b.getID();
            }
            return ids;
        };
        QVERIFY(connect(QStringLiteral("mb-tagesgeld")).contains("IsSetupCompleted"));
        QCOMPARE(bookingIds(), (QStringList{"mb-tagesgeld-2019-01", "mb-tagesgeld-2019-02"}));
        QCOMPARE(c->lastFinanzenStatus().brelquistStatus, CloudIdentityResult::Ok);
        connect(QStringLiteral("mb-tagesgeld"));   // again: nothing twice
        // Connecting the same account again leaves the two bookings as they are, and the account
        // list below still has a single entry.
        QCOMPARE(bookingIds().size(), 2);
        QByteArray accounts;
        QVERIFY(c->getAccounts(FinanzenStatus::Brelquist, accounts).isOk());
        QCOMPARE(QJsonDocument::fromJson(accounts).array().size(), 1);

        // With the stored items unreadable, connecting another account must be refused. Writing
        // new bookings would mean replacing the file, so its bytes are compared afterwards.
        cloud.putRawItems(BoxItem::Booking, "{kaputt");
        QCOMPARE(connect(QStringLiteral("mb-giro")), QByteArray("refused"));
        QFile items(cloud.folder() + QStringLiteral("/banking/items.json"));
        QVERIFY(items.open(QIODevice::ReadOnly));
        QCOMPARE(items.readAll(), QByteArray("{kaputt"));
        QVERIFY(c->logoutBrelquist({FinanzenStatus::Brelquist}, session).isOk());
    }

    // A cloud root with a bank directory of its own keeps it.
    void ownBankDirectoryStays()
    {
        testkit::TempHome home;
        testkit::LocalCloud cloud;
        // The directory is written before the first search, the point at which the shipped bank
        // would otherwise be supplied.
        QFile f(QorPlatformApi::Folders::cloudRoot() + QStringLiteral("/banks.json"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(R"({"Items": [{"BankCode": "12030000", "BankName": "Eigene Bank"}]})");
        // Closing flushes the buffered text to disk, so that the search reads the complete file.
        f.close();
        QByteArray found;
        // Searches for "999" on purpose: the shipped bank would match, so its absence from the
        // answer means that it was not added. The file check below also rules out that its details
        // were copied.
        QVERIFY(rsCloudAccessManager::getInstance()->searchBanks(QStringLiteral("999"), found).isOk());
        QVERIFY(!found.contains("Musterbank"));
        QVERIFY(!QFile::exists(QorPlatformApi::Folders::cloudRoot() + QStringLiteral("/banks/99900000.json")));
    }

    void notLoggedInIsAnError()
    {
        testkit::TempHome home;
        // The account exists but is not logged in, so the box must answer NotLoggedIn and not just
        // return an empty list.
        testkit::LocalCloud cloud(QStringLiteral("b@example.de"), QStringLiteral("x"), false);
        QByteArray b;
        int n = 0;
        const Error e = rsCloudAccessManager::getInstance()->getOrvikBoxItems(BoxItem::All, QOR::BookingSource::All, b, n);
        QCOMPARE(e.type(), int(Error::NotLoggedIn));
    }
};

// Unlike the appless variant, this main creates an application object that exists for the whole
// run.
QTEST_MAIN(TstLocalCloud)
#include "tst_localcloud.moc"
