// Another local user squats the names of the message bus before the program starts: the old
// predictable socket names in the shared temporary folder, the new private folder's name there
// and the socket names inside it. The program must still listen, the client-management
// conversation and the wake-up event must reach the real partner, and the squatter must receive
// nothing. Run as root, the squatter runs as the user "nobody" (a real other user).
#include "mainapp/rsdromainwindow.h"
#include "mandverw/mvmsg.h"
#include "kcore20/options/tellumarparameter.h"
#include "qorplatformapi512/folders.h"
#include "qorplatformapi512/testflags.h"
#include "qorplatformapi512/winapigdi.h"
#include "testkit/testkit.h"
#include <QProcess>
#include <QtTest>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Gdi = QorPlatformApi::WinApi::Gdi;

namespace {
QString fakeProgram() { return QString::fromLocal8Bit(qgetenv("FAKE_MANDVERW")); }
QString squatterProgram() { return QString::fromLocal8Bit(qgetenv("BUS_SQUATTER")); }

QString squatterProgram();

// True when every user may run the program: each folder above it searchable, the file executable.
bool runnableByOthers(const QString& program)
{
    QFileInfo info(program);
    if (program.isEmpty() || !(info.permissions() & QFileDevice::ExeOther))
        return false;
    for (QDir dir = info.absoluteDir();; ) {
        struct stat st = {};
        if (::stat(QFile::encodeName(dir.absolutePath()).constData(), &st) != 0 || !(st.st_mode & S_IXOTH))
            return false;
        if (dir.isRoot())
            return true;
        dir.cdUp();
    }
}

// The other user: "nobody" when the tests run as root and nobody can run the squatter (a build
// folder below a private folder cannot), else the tests' own user.
const passwd* otherUser()
{
    if (::geteuid() != 0)
        return nullptr;
    static const bool runnable = runnableByOthers(squatterProgram());
    if (!runnable)
        return nullptr;
    const passwd* pw = ::getpwnam("nobody");
    return pw && pw->pw_uid != 0 ? pw : nullptr;
}

class SquatterProcess : public QProcess
{
protected:
    void setupChildProcess() override
    {
        if (const passwd* pw = otherUser()) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(pw->pw_gid) != 0 || ::setuid(pw->pw_uid) != 0)
                ::_exit(97);
        }
    }
};

uid_t ownerOf(const QString& path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_uid : uid_t(-1);
}

int modeOf(const QString& path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Keeps the event loop (and so the program's bus window) running until the process printed a
// line that starts with prefix or ended; answers everything it printed so far.
QString waitForLine(QProcess& p, QString& seen, const QString& prefix, int timeoutMs = 15000)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        seen += QString::fromLocal8Bit(p.readAllStandardOutput());
        for (const QString& line : seen.split(QLatin1Char('\n')))
            if (line.startsWith(prefix))
                return line;
        if (p.state() == QProcess::NotRunning)
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    seen += QString::fromLocal8Bit(p.readAllStandardOutput());
    return QString();
}
} // namespace

class TestMvSquatter : public QObject
{
    Q_OBJECT
    QByteArray m_oldTmp, m_oldHome, m_oldXdg;
    bool m_hadXdg = false;

private slots:
    void initTestCase()
    {
        rs_setAnyTest(true);
        QVERIFY2(QFileInfo(fakeProgram()).isExecutable(), "FAKE_MANDVERW not set");
        QVERIFY2(QFileInfo(squatterProgram()).isExecutable(), "BUS_SQUATTER not set");
        m_oldTmp = qgetenv("TMPDIR");
        m_oldHome = qgetenv("HOME");
        m_hadXdg = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        m_oldXdg = qgetenv("XDG_RUNTIME_DIR");
        if (!otherUser())
            qInfo("no other user can run the squatter here: it runs as the same user (the names are squatted, the owner checks are not reached)");
    }
    void cleanup()
    {
        rs_getTellumarParameterPtr()->setMVMode(0);
        mvResetExchange();
        qputenv("TMPDIR", m_oldTmp);
        qputenv("HOME", m_oldHome);
        if (m_hadXdg)
            qputenv("XDG_RUNTIME_DIR", m_oldXdg);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }

    void squatterNeitherReceivesNorBlocks_data()
    {
        QTest::addColumn<QString>("xdg"); // "" unset, "private" mode 700, "wide" mode 755
        QTest::addColumn<QString>("expected"); // where the bus lands: "xdg" or "home"
        QTest::newRow("no XDG_RUNTIME_DIR") << "" << "home";
        QTest::newRow("private XDG_RUNTIME_DIR") << "private" << "xdg";
        QTest::newRow("XDG_RUNTIME_DIR of mode 755") << "wide" << "home";
    }
    void squatterNeitherReceivesNorBlocks()
    {
        QFETCH(QString, xdg);
        QFETCH(QString, expected);

        // A machine of its own: the shared temporary folder (mode 1777), the user's home, the
        // runtime folder the session would give.
        QTemporaryDir machine;
        QVERIFY(machine.isValid());
        QVERIFY(::chmod(QFile::encodeName(machine.path()).constData(), 0755) == 0);
        const QString shared = machine.filePath(QStringLiteral("tmp"));
        const QString home = machine.filePath(QStringLiteral("home"));
        const QString run = machine.filePath(QStringLiteral("run"));
        QVERIFY(QDir().mkpath(shared) && QDir().mkpath(home) && QDir().mkpath(run));
        QVERIFY(::chmod(QFile::encodeName(shared).constData(), 01777) == 0);
        QVERIFY(::chmod(QFile::encodeName(home).constData(), 0700) == 0);
        QVERIFY(::chmod(QFile::encodeName(run).constData(), xdg == QLatin1String("wide") ? 0755 : 0700) == 0);
        qputenv("TMPDIR", QFile::encodeName(shared));
        qputenv("HOME", QFile::encodeName(home));
        if (xdg.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(run));

        // The squatter knows the user, the user id and our process id: every window handle this
        // process can have (pid * 16 + 1 ... 15) and the event's name, old and new style.
        const QString user = QString::fromLocal8Bit(qgetenv("USER"));
        const quint64 pid = quint64(QCoreApplication::applicationPid());
        const QString taken = shared + QStringLiteral("/tellumar-") + QString::number(::geteuid());
        QStringList steps{QStringLiteral("dir:") + taken};
        QStringList names;
        for (quint64 n = 1; n <= 15; ++n)
            names << QString::number(pid * 16 + n);
        names << QStringLiteral("event.mv_waitfor_veno");
        // Old style, a socket that listens (what the partner sends goes there) or, every other
        // handle, a folder (no socket can be put in its place, not even by root).
        for (int i = 0; i < names.size(); ++i) {
            const QString kind = i % 2 == 1 ? QStringLiteral("dir") : QStringLiteral("sock");
            steps << QStringLiteral("%1:%2/tellumar-%3-%4").arg(kind, shared, user, names.at(i));
            steps << QStringLiteral("sock:%1/tellumar-%2").arg(taken, names.at(i));
        }
        SquatterProcess squatter;
        squatter.start(squatterProgram(), steps);
        QVERIFY(squatter.waitForStarted(5000));
        QString squatterOut;
        QVERIFY2(!waitForLine(squatter, squatterOut, QStringLiteral("ready")).isEmpty(), qPrintable(squatterOut));
        QVERIFY2(!squatterOut.contains(QLatin1String("failed")), qPrintable(squatterOut));
        if (const passwd* other = otherUser())
            QCOMPARE(ownerOf(taken), other->pw_uid);

        // The program starts as the client management's case editor.
        testkit::TempHome tempHome;
        mvResetExchange();
        rs_getTellumarParameterPtr()->setMVMode(1);
        auto win = std::make_unique<rsDroMainWindow>();
        const QString folder = QorPlatformApi::Folders::runtimeFolder();
        if (expected == QLatin1String("xdg"))
            QCOMPARE(folder, run);
        else
            QVERIFY2(folder.startsWith(home + QLatin1Char('/')), qPrintable(folder));
        QCOMPARE(modeOf(folder), 0700);
        const QString socket = Gdi::socketName(win->busHandle());
        QCOMPARE(QFileInfo(socket).absolutePath(), folder);
        QVERIFY2(QFileInfo::exists(socket), qPrintable(socket));
        // The taken folder is refused, and left as it was.
        QCOMPARE(modeOf(taken), 0777);

        // The client management talks to the program, and the program to it and its event.
        QProcess fake;
        fake.start(fakeProgram(), {win->busHandle(), "--event", "--linger", "3000", "hello", "105:4711", "200"});
        QVERIFY(fake.waitForStarted(5000));
        QString fakeOut;
        QVERIFY2(!waitForLine(fake, fakeOut, QStringLiteral("200 ")).isEmpty(), qPrintable(fakeOut));
        QVERIFY2(fakeOut.startsWith(QLatin1String("100 1\n101 1\n105:4711 1\n200 1 0")), qPrintable(fakeOut));
        QCOMPARE(mvGetMandantNr(), 4711);
        QVERIFY(mvIsPartnerConfirmed());
        mvSignalWaitEvent();
        QCOMPARE(Gdi::sendMessage(mvGetWindowHandle(), 0x111, 2018, 1), 1L);
        QVERIFY2(!waitForLine(fake, fakeOut, QStringLiteral("event")).isEmpty(), qPrintable(fakeOut));
        QVERIFY2(!waitForLine(fake, fakeOut, QStringLiteral("got 273 2018 1")).isEmpty(), qPrintable(fakeOut));
        QVERIFY(fake.waitForFinished(10000));

        // Another user cannot even reach the program's socket.
        if (otherUser()) {
            squatter.write(QStringLiteral("send %1\n").arg(socket).toLocal8Bit());
            const QString answer = waitForLine(squatter, squatterOut, QStringLiteral("send "));
            QVERIFY2(answer.startsWith(QStringLiteral("send %1 refused").arg(socket)), qPrintable(squatterOut));
        }
        squatter.write("quit\n");
        squatter.closeWriteChannel();
        QVERIFY(squatter.waitForFinished(5000));
        squatterOut += QString::fromLocal8Bit(squatter.readAllStandardOutput());
        QVERIFY2(!squatterOut.contains(QLatin1String("conn ")) && !squatterOut.contains(QLatin1String("got ")),
                 qPrintable(squatterOut));

    }
};

QTEST_MAIN(TestMvSquatter)
#include "tst_mvsquatter.moc"
