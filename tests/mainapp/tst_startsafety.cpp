// What the start guards: the program's data is the user's alone (folders 700, files 600, made so
// at start), and a file name never becomes a switch.
#include "mainapp/programrun.h"
#include "kgui20/rscommonapplication.h"
#include "kcore20/casefile/dateifabrik.h"
#include "kcore20/casefile/projektindex.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kcore20/options/tellumarparameter.h"
#include "QorSdkCore/filesystemhelper.h"
#include "QorSdkCore/wholefilewriter.h"
#include "qorplatformapi512/folders.h"
#include "testkit/testkit.h"
#include <QDir>
#include <QTimer>
#include <QtTest>
#include <sys/stat.h>

namespace {
int mode(const QString& path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

void put(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Runs the program to its shown window; inspect gets the parsed switches there.
int runAndClose(const QStringList& args, const std::function<void()>& inspect = {})
{
    rsCommonApplication::setRunHook([inspect](rsCommonApplication& app) {
        QTimer::singleShot(0, &app, [&app, inspect]() {
            if (inspect)
                inspect();
            if (app.commonMainWidget())
                app.commonMainWidget()->close();
        });
    });
    const int rc = programrun::run(args);
    rsCommonApplication::setRunHook(nullptr);
    return rc;
}
} // namespace

class TestStartSafety : public QObject
{
    Q_OBJECT

private slots:
    // Files others could read (as another local user would find them under the umask 022) are made
    // the user's alone when the program starts.
    void dataFolderIsMadePrivateAtStart()
    {
        testkit::TempHome home;
        const QString root = QorPlatformApi::Folders::root();
        const QStringList files = {root + QStringLiteral("/cloud/users.json"), root + QStringLiteral("/cloud/session.json"),
                                   root + QStringLiteral("/home/tellumar_options.ini"),
                                   root + QStringLiteral("/elster/inbox/Bescheid_a1.001"), root + QStringLiteral("/elster/inbox/belege.json")};
        for (const QString& f : files) {
            put(f, "{}");
            QVERIFY(::chmod(QFile::encodeName(f).constData(), 0644) == 0);
        }
        for (const QString& d : {root, root + QStringLiteral("/cloud"), root + QStringLiteral("/elster/inbox")})
            QVERIFY(::chmod(QFile::encodeName(d).constData(), 0755) == 0);
        QCOMPARE(runAndClose({}), 0);
        for (const QString& f : files)
            QVERIFY2(mode(f) == 0600, qPrintable(QStringLiteral("%1: %2").arg(f).arg(mode(f), 0, 8)));
        for (const QString& d : {root, root + QStringLiteral("/cloud"), root + QStringLiteral("/elster/inbox")})
            QVERIFY2(mode(d) == 0700, qPrintable(d));
    }

    // A root that is a link (someone else could point it anywhere) refuses the start, with the reason.
    void linkedDataFolderIsRefused()
    {
        testkit::TempHome home;
        QTemporaryDir elsewhere;
        const QString link = home.path() + QStringLiteral("/verweis");
        QVERIFY(QFile::link(elsewhere.path(), link));
        QorPlatformApi::Folders::setRoot(link);
        QString fault;
        QVERIFY(!QorPlatformApi::Folders::securePrivateData(&fault));
        QVERIFY2(fault.contains(QStringLiteral("kein Ordner")), qPrintable(fault));
        QorPlatformApi::Folders::setRoot(home.path());
    }

    // What the program writes into its folder is private whatever the umask allows; so are the
    // options and every case file, wherever it is saved.
    void newFilesAreTheUsersAlone()
    {
        testkit::TempHome home;
        const mode_t before = ::umask(022);
        const QString inbox = QorPlatformApi::Folders::elsterInbox();
        QVERIFY(QOR::FileSystemHelper::writeFile(inbox + QStringLiteral("/belege.json"), "[]"));
        QVERIFY(QOR::WholeFileWriter::writeAll(QorPlatformApi::Folders::cloudRoot() + QStringLiteral("/users.json"), "{}"));
        QVERIFY(QOR::FileSystemHelper::appendToFile(QorPlatformApi::Folders::elsterOutbox() + QStringLiteral("/stapel.json.anhang"), "{}\n"));
        rsOptionsGlobal::getInstance()->updateOptionData(QStringLiteral("Lotse"), QString(), 1);
        QVERIFY(rsOptionsGlobal::getInstance()->sync());
        const QString outside = home.path() + QStringLiteral("/Benutzer/Fall.tl20");
        QDir().mkpath(QFileInfo(outside).absolutePath());
        rs_neuesProjekt(ProjektIndex::activeIndex());
        QCOMPARE(DateiFabrik::save(outside, ProjektIndex::activeIndex(), false), DB_ERROR(0));
        ::umask(before);
        for (const QString& f : {inbox + QStringLiteral("/belege.json"), QorPlatformApi::Folders::cloudRoot() + QStringLiteral("/users.json"),
                                 QorPlatformApi::Folders::elsterOutbox() + QStringLiteral("/stapel.json.anhang"),
                                 rsOptionsGlobal::getInstance()->fileName(), outside})
            QVERIFY2(mode(f) == 0600, qPrintable(QStringLiteral("%1: %2").arg(f).arg(mode(f), 0, 8)));
        QCOMPARE(mode(inbox), 0700);
    }

    // "tellumar *.tl20" in a folder that holds "-TEST=GUITEST.tl20" opens that file as a case; it
    // starts no test mode, and after "--" or a first file name nothing is a switch.
    void fileNamesAreNeverSwitches_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("a switch-like file") << QStringList{"-TEST=GUITEST.tl20", "fall.tl20"} << QStringList{"-TEST=GUITEST.tl20", "fall.tl20"};
        QTest::newRow("a switch after a file name") << QStringList{"fall.tl20", "-TEST"} << QStringList{"fall.tl20", "-TEST"};
        QTest::newRow("after --") << QStringList{"--", "-TEST"} << QStringList{"-TEST"};
        QTest::newRow("Qt's switch with its value") << QStringList{"-style", "fusion", "fall.tl20"} << QStringList{"fall.tl20"};
    }
    void fileNamesAreNeverSwitches()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, files);
        testkit::TempHome home;
        const QString folder = home.path() + QStringLiteral("/Faelle");
        put(folder + QStringLiteral("/-TEST=GUITEST.tl20"), "kein Fall");
        put(folder + QStringLiteral("/fall.tl20"), "kein Fall");
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder));
        bool testMode = true;
        QStringList projects;
        testkit::InteractionScript script;   // the files are no cases: the program says so
        const int rc = runAndClose(args, [&] {
            testMode = rs_getConstTellumarParameterPtr()->isTestMode();
            projects = rs_getConstTellumarParameterPtr()->getProjectList();
        });
        QDir::setCurrent(previous);
        QCOMPARE(rc, 0);
        QVERIFY(!testMode);
        QCOMPARE(projects, files);
        // The parse on its own: a switch before the file names is one.
        QVERIFY(TellumarParameter({"tellumar", "-TEST=Regression", "fall.tl20"}).isTestMode());
    }
};

QTEST_APPLESS_MAIN(TestStartSafety)
#include "tst_startsafety.moc"
