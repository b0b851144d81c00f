// Closing a case of the cloud account: upload, lock, backup copy, and every way it can fail.
#include "mainapp/rsdromainwindow.h"
#include "kcore20/cloud/cloudfile.h"
#include "kcore20/casefile/dateifabrik.h"
#include "kcore20/globalinst.h"
#include "kcore20/program/project.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/cloud/rscloudaccessmanager.h"
#include "kcore20/parser/replacedefbase.h"
#include "kcore20/cloud/rszuzudidozarutils.h"
#include "kcore20/data/vezave.h"
#include "kgui20/casefile/lockfile.h"
#include "kgui20/mainwindow/rsmainprogressbar.h"
#include "qorplatformapi512/folders.h"
#include "qorplatformapi512/testflags.h"
#include "testkit/localcloud.h"
#include "testkit/testkit.h"
#include <QtTest>

namespace {
using Error = rsCloudAccessManager::Error;
const char* const Vorname = "Aa_[M]\\Aa0001_\\aa1_Vorname";
Vezave* active() { return GetVezavePtrGlobal(ProjektIndex::activeIndex()); }
rsCloudAccessManager* cloud() { return rsCloudAccessManager::getInstance(); }
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
const QString NotStored = QStringLiteral("Zurzeit kann keine Verbindung zu $TR(ORVIK_WEB) aufgebaut werden.");
} // namespace

class TestCloudClose : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> m_home;
    std::unique_ptr<testkit::LocalCloud> m_account;
    std::unique_ptr<rsDroMainWindow> m_win;
    cloudFile m_stored;
    QString m_local;

    // A stored case of the account, locked and downloaded into the cloud-case folder, open in
    // the window.
    void openCloudCase(const QString& vorname = QStringLiteral("Anna"))
    {
        rs_neuesProjekt(ProjektIndex::activeIndex());
        active()->setValueAt(Vorname, DatenTyp(vorname));
        const QString source = m_home->path() + "/quelle.tl20";
        QCOMPARE(DateiFabrik::save(source, ProjektIndex::activeIndex(), false), 0);
        m_stored = cloudFile();
        m_stored.name = QStringLiteral("Steuer 2019");
        m_stored.year = 2019;
        m_stored.kind = QStringLiteral("EST");
        QVERIFY(cloud()->uploadFile(source, m_stored).isOk());
        QVERIFY(cloud()->lockFile(m_stored).isOk());
        m_local = rsZuzudiDozarUtils::cloudFileDirectory(true) + "/" + m_stored.fileName();
        QVERIFY(cloud()->downloadFile(m_stored, m_local).isOk());
        QCOMPARE(m_win->openFileFlow(m_local, 0, false), 1);
        QCOMPARE(m_win->getFName(), m_local);
    }
    QString backupPath() const
    {
        return rsZuzudiDozarUtils::cloudBackupFileDirectory(false) + "/" + m_stored.sicherungsFileName();
    }
    QByteArray storedBytes() const
    {
        return bytesOf(m_account->folder() + "/cases/" + m_stored.id + ".case");
    }

private slots:
    void initTestCase() { rs_setAnyTest(true); }
    void init()
    {
        m_home.reset(new testkit::TempHome);
        testkit::resetProgram(0x1);
        m_account.reset(new testkit::LocalCloud);
        m_win.reset(new rsDroMainWindow);
        rs_setCommonMainWindow(m_win.get());
        rsMainProgressBar::setRecording(true);
    }
    void cleanup()
    {
        rsMainProgressBar::setRecording(false);
        LockFile::cleanUpLockFile();
        rs_setCommonMainWindow(nullptr);
        m_win.reset();
        m_account.reset();
        m_home.reset();
    }

    // Opened, changed, closed with "Speichern": the stored case holds the change and is free,
    // the local copy is in the backup folder, the window is empty and stays logged in.
    void closeWithSave()
    {
        openCloudCase();
        active()->setValueAt(Vorname, DatenTyp("Geändert"));
        testkit::InteractionScript s;
        s.answerButton(QStringLiteral("Speichern"));
        rsCommandEvt evt(3079);
        QCOMPARE(m_win->command(&evt), 1L);
        QCOMPARE(s.unexpected(), 0);
        QCOMPARE(s.asked().size(), 1);

        const ProjektIndex check = ProjektIndex::neu();
        const QString copy = m_home->path() + "/kopie.tl20";
        QFile out(copy);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(storedBytes());
        out.close();
        QCOMPARE(DateiFabrik::load(copy, check, VORJAHRESDATEN_NEIN, nullptr, 0), 0);
        QCOMPARE(check.vezave()->value(Vorname).getText(), QStringLiteral("Geändert"));
        QCOMPARE(cloud()->lockState(m_stored), 0);
        QVERIFY(!QFile::exists(m_local));
        QCOMPARE(bytesOf(backupPath()), storedBytes());
        QVERIFY(m_win->getFName().isEmpty());
        QVERIFY(cloud()->isLoggedIn());
        QCOMPARE(rsMainProgressBar::recordedCalls().first(),
                 QStringLiteral("start %1 0 100 1 1").arg(rs_replaceMacroText(QStringLiteral("$TR(ORVIK_WEB)-Datei wird $TR(gespeichert)..."))));
        QCOMPARE(rsMainProgressBar::recordedCalls().mid(rsMainProgressBar::recordedCalls().size() - 2),
                 (QStringList{QStringLiteral("value 100"), QStringLiteral("close")}));

        // A second close finds no file name and does nothing.
        rsMainProgressBar::setRecording(true);
        m_win->closeCloudFile();
        QVERIFY(rsMainProgressBar::recordedCalls().isEmpty());
    }

    // Each failure keeps the local file where the message says (or moves it after a good
    // upload), reports it and logs out; the cloud copy stays as the failure left it.
    void failures_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("uploaded");
        QTest::newRow("upload fails") << "upload" << false;
        QTest::newRow("upload times out") << "upload-timeout" << false;
        QTest::newRow("unlock fails after the upload") << "unlockFile" << true;
        QTest::newRow("list cannot be loaded") << "loadFileList" << false;
        QTest::newRow("case id not in the list") << "missing" << false;
        QTest::newRow("damaged description") << "damaged" << false;
        QTest::newRow("not logged in, login given up") << "logout" << false;
    }
    void failures()
    {
        QFETCH(QString, fault);
        QFETCH(bool, uploaded);
        openCloudCase();
        QFile local(m_local);
        QVERIFY(local.open(QIODevice::Append));
        local.write("changed");
        local.close();
        const QByteArray localBytes = bytesOf(m_local);
        const QByteArray before = storedBytes();

        if (fault == QLatin1String("upload"))
            m_account->fail(QStringLiteral("upload"), Error::ServerError);
        else if (fault == QLatin1String("upload-timeout"))
            m_account->timeOut(QStringLiteral("upload"));
        else if (fault == QLatin1String("unlockFile"))
            m_account->fail(QStringLiteral("unlockFile"), Error::NetworkError);
        else if (fault == QLatin1String("loadFileList"))
            m_account->fail(QStringLiteral("loadFileList"), Error::NetworkError);
        else if (fault == QLatin1String("missing"))
            QVERIFY(QFile::remove(m_account->folder() + "/cases/" + m_stored.id + ".json"));
        else if (fault == QLatin1String("damaged")) {
            QFile acc(m_local + ".acc");
            QVERIFY(acc.open(QIODevice::WriteOnly));
            acc.write("{ kaputt");
        } else if (fault == QLatin1String("logout"))
            cloud()->logout();

        testkit::InteractionScript s;
        if (fault == QLatin1String("logout"))
            s.answerText(QString());   // the login dialog is closed
        QorPlatformApi::LogSink::clear();
        m_win->closeCloudFile();

        const QStringList texts = [&] {
            QStringList t;
            for (const auto& q : s.asked())
                t << q.text;
            return t;
        }();
        QVERIFY2(texts.join('|').contains(NotStored), qPrintable(texts.join('|')));
        QVERIFY(!cloud()->isLoggedIn());
        if (uploaded) {
            QCOMPARE(storedBytes(), localBytes);
            QCOMPARE(bytesOf(backupPath()), localBytes);
            QVERIFY(m_win->getFName().isEmpty());
        } else {
            QCOMPARE(storedBytes(), before);
            QCOMPARE(bytesOf(m_local), localBytes);
            QCOMPARE(m_win->getFName(), m_local);
        }
        // The stalled upload asks whether to go on; a closed question waits once more, in vain.
        if (fault == QLatin1String("upload-timeout"))
            QVERIFY(texts.join('|').contains(QStringLiteral("Möchten Sie die Übertragung fortsetzen?")));
    }

    // A case of another account: the owner is named, nothing is uploaded or moved, no logout.
    void otherAccount_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("text");
        QTest::newRow("owner known") << "bernd@example.de"
                                     << "Die Datei <i>Steuer 2019</i> gehört zu einem anderen $TR(ZELMKONTO). Bitte melden Sie sich als "
                                        "<i>bernd@example.de</i> an.";
        QTest::newRow("owner unknown") << "" << "Die Datei <i>Steuer 2019</i> gehört zu einem anderen $TR(ZELMKONTO).";
    }
    void otherAccount()
    {
        QFETCH(QString, owner);
        QFETCH(QString, text);
        openCloudCase();
        cloudFile other = cloudFile::fromAccFile(m_local + ".acc");
        other.accountName = owner;
        other.accountId = QStringLiteral("fremd");
        QVERIFY(other.writeAccFile(m_local + ".acc"));
        testkit::InteractionScript s;
        m_win->closeCloudFile();
        QCOMPARE(s.asked().size(), 1);
        QCOMPARE(s.asked().at(0).title, QStringLiteral("Fehler"));
        QCOMPARE(s.asked().at(0).text, text);
        QVERIFY(QFile::exists(m_local));
        QCOMPARE(m_win->getFName(), m_local);
        QCOMPARE(cloud()->lockState(m_stored), 1);
        QVERIFY(cloud()->isLoggedIn());
    }

    // An expired login is renewed without asking; a lost one asks for the password of the
    // case's owner only.
    void login()
    {
        openCloudCase();
        cloud()->expireLogin();
        testkit::InteractionScript s;
        m_win->closeCloudFile();
        QVERIFY(s.asked().isEmpty());
        QVERIFY(m_win->getFName().isEmpty());

        openCloudCase(QStringLiteral("Zwei"));
        cloud()->logout();
        testkit::InteractionScript s2;
        s2.answerText(m_account->password());
        m_win->closeCloudFile();
        QCOMPARE(s2.asked().size(), 1);
        QCOMPARE(s2.asked().at(0).kind, QorServices::Question::Password);
        QVERIFY(m_win->getFName().isEmpty());
        QCOMPARE(cloud()->lockState(m_stored), 0);
    }

    // Quitting gives the cloud case back only once the user chose to quit: a closed quit box
    // keeps the case open, locked and the account logged in.
    void quitBoxClosedKeepsTheCloudCase()
    {
        QOR::global::GetGlobal()->setProgramId(QStringLiteral("VQ_TELLUMAR"));
        openCloudCase();
        rs_setAnyTest(false);   // the box is asked through the seam outside the test mode only
        testkit::InteractionScript s;
        s.answerClose();
        rsCommandEvt quit(3068);
        QCOMPARE(m_win->command(&quit), 1L);
        rs_setAnyTest(true);
        QCOMPARE(s.asked().size(), 1);
        QCOMPARE(s.asked().at(0).title, QStringLiteral("Beenden"));
        QCOMPARE(m_win->getFName(), m_local);
        QVERIFY(QFile::exists(m_local));
        QCOMPARE(cloud()->lockState(m_stored), 1);
        QVERIFY(cloud()->isLoggedIn());

        testkit::InteractionScript again;
        again.answerButton(QStringLiteral("Programm beenden"));
        rs_setAnyTest(false);
        QCOMPARE(m_win->command(&quit), 1L);
        rs_setAnyTest(true);
        QVERIFY(!QFile::exists(m_account->folder() + "/cases/" + m_stored.id + ".lock"));
        QVERIFY(!cloud()->isLoggedIn());
        QVERIFY(QFile::exists(backupPath()));
        QOR::global::GetGlobal()->setProgramId(QStringLiteral("KQ_TELLUMAR"));
    }

    // Outside the cloud folder nothing happens; a progress bar already shown is left alone.
    void leftAlone()
    {
        const QString elsewhere = testkit::writeCaseFile(m_home->path() + "/lokal.tl20");
        QFile::copy(elsewhere, elsewhere + ".acc");
        m_win->setFName(elsewhere);
        testkit::InteractionScript s;
        m_win->closeCloudFile();
        QVERIFY(s.asked().isEmpty());
        QVERIFY(rsMainProgressBar::recordedCalls().isEmpty());
        QCOMPARE(m_win->getFName(), elsewhere);

        openCloudCase();
        rsMainProgressBar::start(QStringLiteral("Andere Arbeit"), 0, 100, false, true);
        rsMainProgressBar::setRecording(true);
        m_win->closeCloudFile();
        QVERIFY(rsMainProgressBar::recordedCalls().isEmpty());
        QVERIFY(m_win->getFName().isEmpty());
        rsMainProgressBar::close();
    }
};

QTEST_MAIN(TestCloudClose)
#include "tst_cloudclose.moc"
