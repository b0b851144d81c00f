// The message bus's private runtime folder and the checks on what lies in it: which folder is
// taken (XDG_RUNTIME_DIR, the temporary folder, the home), which are refused and left alone, and
// that a socket, file or link of that name that is not the user's own socket is neither removed,
// listened over nor connected to. Rows that need another user's files run as root only. Last,
// the bounds on what one peer may ask of a window.
#include "qorplatformapi512/folders.h"
#include "qorplatformapi512/winapigdi.h"
#include "qorplatformapi512/winapikernel.h"
#include "testkit/fakewindow.h"
#include <QLocalServer>
#include <QLocalSocket>
#include <QtTest>
#include <atomic>
#include <cstring>
#include <thread>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace Gdi = QorPlatformApi::WinApi::Gdi;
using QorPlatformApi::Folders;

namespace {
QByteArray native(const QString& path) { return QFile::encodeName(path); }

int modeOf(const QString& path)
{
    struct stat st = {};
    return ::lstat(native(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// "d" folder, "f" file, "l" link, "s" socket, "" nothing; with the owner and the inode.
QString entryOf(const QString& path)
{
    struct stat st = {};
    if (::lstat(native(path).constData(), &st) != 0)
        return QString();
    const char* kind = S_ISDIR(st.st_mode) ? "d" : S_ISLNK(st.st_mode) ? "l" : S_ISSOCK(st.st_mode) ? "s" : "f";
    return QStringLiteral("%1 %2 %3").arg(QLatin1String(kind)).arg(st.st_uid).arg(quint64(st.st_ino));
}

uid_t nobody()
{
    const passwd* pw = ::getpwnam("nobody");
    return pw ? pw->pw_uid : 65534;
}

bool makeDir(const QString& path, int mode) { return QDir().mkpath(path) && ::chmod(native(path).constData(), mode) == 0; }

bool makeFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly);
}

// A socket file that nobody listens on any more (a program that ended without tidying up).
bool makeStaleSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    const QByteArray p = native(path);
    if (fd < 0 || p.size() >= int(sizeof(addr.sun_path)))
        return false;
    std::memcpy(addr.sun_path, p.constData(), size_t(p.size()) + 1);
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    ::close(fd);
    return ok;
}
} // namespace

class TstMessageBus : public QObject
{
    Q_OBJECT
    QTemporaryDir m_base;
    QByteArray m_oldTmp, m_oldHome, m_oldXdg;
    bool m_hadXdg = false;
    int m_row = 0;
    QString m_shared, m_home, m_run;

    void restoreEnvironment()
    {
        qputenv("TMPDIR", m_oldTmp);
        qputenv("HOME", m_oldHome);
        if (m_hadXdg)
            qputenv("XDG_RUNTIME_DIR", m_oldXdg);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }

    // A machine of its own for one test: the shared temporary folder (1777), the user's home
    // (700) and a session runtime folder (700), all in the environment.
    void newMachine()
    {
        const QString machine = m_base.filePath(QString::number(++m_row));
        m_shared = machine + QStringLiteral("/tmp");
        m_home = machine + QStringLiteral("/home");
        m_run = machine + QStringLiteral("/run");
        QVERIFY(makeDir(machine, 0755) && makeDir(m_shared, 01777) && makeDir(m_home, 0700) && makeDir(m_run, 0700));
        qputenv("TMPDIR", native(m_shared));
        qputenv("HOME", native(m_home));
        qputenv("XDG_RUNTIME_DIR", native(m_run));
    }
    QString tmpName() const { return m_shared + QStringLiteral("/tellumar-") + QString::number(::geteuid()); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_base.isValid());
        QVERIFY(::chmod(native(m_base.path()).constData(), 0755) == 0);
        m_oldTmp = qgetenv("TMPDIR");
        m_oldHome = qgetenv("HOME");
        m_hadXdg = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        m_oldXdg = qgetenv("XDG_RUNTIME_DIR");
    }
    void cleanup() { restoreEnvironment(); }

    void runtimeFolder_data()
    {
        QTest::addColumn<QString>("xdg");      // the session's runtime folder
        QTest::addColumn<QString>("tmp");      // what lies at "tellumar-<uid>" in the temporary folder
        QTest::addColumn<QString>("home");     // the home folder
        QTest::addColumn<QString>("expected"); // "xdg", "tmp", "home" or "none"
        QTest::addColumn<bool>("root");        // needs another user's files
        QTest::newRow("XDG_RUNTIME_DIR private") << "private" << "" << "" << "xdg" << false;
        QTest::newRow("XDG_RUNTIME_DIR unset") << "unset" << "" << "" << "tmp" << false;
        QTest::newRow("XDG_RUNTIME_DIR mode 755") << "wide" << "" << "" << "tmp" << false;
        QTest::newRow("XDG_RUNTIME_DIR a link to a private folder") << "link" << "" << "" << "tmp" << false;
        QTest::newRow("XDG_RUNTIME_DIR a file") << "file" << "" << "" << "tmp" << false;
        QTest::newRow("XDG_RUNTIME_DIR relative") << "relative" << "" << "" << "tmp" << false;
        QTest::newRow("XDG_RUNTIME_DIR missing") << "missing" << "" << "" << "tmp" << false;
        QTest::newRow("XDG_RUNTIME_DIR of another user") << "foreign" << "" << "" << "tmp" << true;
        QTest::newRow("temporary name taken, mode 777") << "unset" << "wide" << "" << "home" << false;
        QTest::newRow("temporary name own, mode 750") << "unset" << "group" << "" << "home" << false;
        QTest::newRow("temporary name taken by another user") << "unset" << "foreign" << "" << "home" << true;
        QTest::newRow("temporary name a link to a private folder") << "unset" << "link" << "" << "home" << false;
        QTest::newRow("temporary name a file") << "unset" << "file" << "" << "home" << false;
        QTest::newRow("temporary folder not sticky") << "unset" << "notsticky" << "" << "home" << false;
        QTest::newRow("temporary name already private") << "unset" << "private" << "" << "tmp" << false;
        QTest::newRow("XDG mode 755 and temporary name taken") << "wide" << "wide" << "" << "home" << false;
        QTest::newRow("temporary name taken and home writable by all") << "unset" << "wide" << "wide" << "none" << false;
    }
    void runtimeFolder()
    {
        QFETCH(QString, xdg);
        QFETCH(QString, tmp);
        QFETCH(QString, home);
        QFETCH(QString, expected);
        QFETCH(bool, root);
        if (root && ::geteuid() != 0)
            QSKIP("another user's files need root");
        newMachine();
        const QString elsewhere = m_base.filePath(QStringLiteral("%1/elsewhere").arg(m_row));
        QVERIFY(makeDir(elsewhere, 0700));

        if (xdg == QLatin1String("unset"))
            qunsetenv("XDG_RUNTIME_DIR");
        else if (xdg == QLatin1String("wide"))
            QVERIFY(::chmod(native(m_run).constData(), 0755) == 0);
        else if (xdg == QLatin1String("link")) {
            QVERIFY(QDir(m_run).removeRecursively() && QFile::link(elsewhere, m_run));
        } else if (xdg == QLatin1String("file")) {
            QVERIFY(QDir(m_run).removeRecursively() && makeFile(m_run));
        } else if (xdg == QLatin1String("relative"))
            qputenv("XDG_RUNTIME_DIR", "run");
        else if (xdg == QLatin1String("missing"))
            QVERIFY(QDir(m_run).removeRecursively());
        else if (xdg == QLatin1String("foreign"))
            QVERIFY(::chown(native(m_run).constData(), nobody(), gid_t(-1)) == 0);

        const QString taken = tmpName();
        if (tmp == QLatin1String("wide"))
            QVERIFY(makeDir(taken, 0777));
        else if (tmp == QLatin1String("group"))
            QVERIFY(makeDir(taken, 0750));
        else if (tmp == QLatin1String("private"))
            QVERIFY(makeDir(taken, 0700));
        else if (tmp == QLatin1String("foreign"))
            QVERIFY(makeDir(taken, 0700) && ::chown(native(taken).constData(), nobody(), gid_t(-1)) == 0);
        else if (tmp == QLatin1String("link"))
            QVERIFY(QFile::link(elsewhere, taken));
        else if (tmp == QLatin1String("file"))
            QVERIFY(makeFile(taken));
        else if (tmp == QLatin1String("notsticky"))
            QVERIFY(::chmod(native(m_shared).constData(), 0777) == 0);
        if (home == QLatin1String("wide"))
            QVERIFY(::chmod(native(m_home).constData(), 0777) == 0);
        const QString before = entryOf(taken);
        const int modeBefore = modeOf(taken);

        const QString folder = Folders::runtimeFolder();
        if (expected == QLatin1String("xdg"))
            QCOMPARE(folder, m_run);
        else if (expected == QLatin1String("tmp"))
            QCOMPARE(folder, taken);
        else if (expected == QLatin1String("home"))
            QVERIFY2(folder.startsWith(m_home + QStringLiteral("/.tellumar-run-")), qPrintable(folder));
        else
            QCOMPARE(folder, QString());
        if (!folder.isEmpty()) {
            QCOMPARE(modeOf(folder), 0700);
            QCOMPARE(entryOf(folder).section(QLatin1Char(' '), 0, 1), QStringLiteral("d %1").arg(::geteuid()));
            // Every program of the user comes to the same folder.
            QCOMPARE(Folders::runtimeFolder(), folder);
            QCOMPARE(QFileInfo(Gdi::socketName(QStringLiteral("4711"))).absolutePath(), folder);
        } else {
            QCOMPARE(Gdi::socketName(QStringLiteral("4711")), QString());
        }
        // A refused name is left as it was: not removed, not changed.
        if (expected != QLatin1String("tmp") && !tmp.isEmpty() && tmp != QLatin1String("notsticky")) {
            QCOMPARE(entryOf(taken), before);
            QCOMPARE(modeOf(taken), modeBefore);
        }
        if (expected != QLatin1String("xdg") && xdg == QLatin1String("wide"))
            QCOMPARE(modeOf(m_run), 0755);
    }

    // Without a safe folder there is no bus: nobody listens, nothing is sent, no event is set.
    void noSafeFolderNoBus()
    {
        newMachine();
        qunsetenv("XDG_RUNTIME_DIR");
        QVERIFY(makeDir(tmpName(), 0777));
        QVERIFY(::chmod(native(m_home).constData(), 0777) == 0);
        QCOMPARE(Folders::runtimeFolder(), QString());
        Gdi::MessageWindow window(QStringLiteral("4712"), [](Gdi::IncomingMessage&) { return 1L; });
        QVERIFY(!window.isListening());
        QCOMPARE(Gdi::sendMessage(QStringLiteral("4712"), 1, 2, 3, 200), 0L);
        QVERIFY(!QorPlatformApi::WinApi::Kernel::setNamedEvent(QStringLiteral("mv_waitfor_veno")));
        QCOMPARE(QDir(tmpName()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden), QStringList());
    }

    // What a program of the user's that ended left behind is cleared away; the bus works again.
    void staleOwnSocketIsReplaced()
    {
        newMachine();
        const QString handle = QStringLiteral("4713");
        QVERIFY(makeStaleSocket(Gdi::socketName(handle)));
        QCOMPARE(Gdi::sendMessage(handle, 1, 2, 3, 200), 0L);
        testkit::FakeWindow peer(handle);
        QCOMPARE(Gdi::sendMessage(handle, 7, 8, 9), 1L);
        QCOMPARE(peer.received(), QStringList{QStringLiteral("7 8 9")});
        QCOMPARE(Gdi::windowProcessId(handle), qint64(QCoreApplication::applicationPid()));
    }

    // Anything else at a socket's name is refused on both ends and left alone.
    void foreignEntryIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("event"); // the name of a named event instead of a window
        QTest::addColumn<bool>("root");
        QTest::newRow("file") << "file" << false << false;
        QTest::newRow("folder") << "folder" << false << false;
        QTest::newRow("link to a socket of the user's") << "link" << false << false;
        QTest::newRow("socket of another user") << "foreign" << false << true;
        QTest::newRow("event: link to a socket of the user's") << "link" << true << false;
        QTest::newRow("event: socket of another user") << "foreign" << true << true;
    }
    void foreignEntryIsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(bool, event);
        QFETCH(bool, root);
        if (root && ::geteuid() != 0)
            QSKIP("another user's socket needs root");
        newMachine();
        const QString handle = event ? QorPlatformApi::WinApi::Kernel::namedEventWindow(QStringLiteral("squat"))
                                     : QStringLiteral("4714");
        const QString name = Gdi::socketName(handle);
        QVERIFY(!name.isEmpty());

        // The squatter's listening socket, where one is planted.
        QLocalServer squatter;
        const QString elsewhere = m_base.filePath(QStringLiteral("%1/s").arg(m_row));
        if (kind == QLatin1String("file")) {
            QVERIFY(makeFile(name));
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(makeDir(name, 0700));
        } else if (kind == QLatin1String("link")) {
            QVERIFY(squatter.listen(elsewhere));
            QVERIFY(QFile::link(elsewhere, name));
        } else {
            QVERIFY(squatter.listen(name));
            QVERIFY(::lchown(native(name).constData(), nobody(), gid_t(-1)) == 0);
            QVERIFY(::chmod(native(name).constData(), 0777) == 0);
        }
        const QString before = entryOf(name);

        QLocalServer server;
        QString error;
        QVERIFY(!Gdi::listenOnWindow(server, handle, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(entryOf(name), before);
        {
            Gdi::MessageWindow window(handle, [](Gdi::IncomingMessage&) { return 1L; });
            QVERIFY(!window.isListening());
        }
        QCOMPARE(entryOf(name), before);

        if (event)
            QVERIFY(!QorPlatformApi::WinApi::Kernel::setNamedEvent(QStringLiteral("squat")));
        else
            QCOMPARE(Gdi::sendMessage(handle, 1, 2, 3, 200), 0L);
        QCOMPARE(Gdi::windowProcessId(handle), 0LL);
        if (squatter.isListening()) {
            bool timedOut = false;
            QVERIFY(!squatter.waitForNewConnection(100, &timedOut));
            QVERIFY(timedOut);
        }
        QCOMPARE(entryOf(name), before);
    }

    // One peer (here a thread of this process, on its own connections) cannot make the window
    // hold more than a bounded amount for it: an overlong line, too many messages waiting on a
    // connection, too many messages in the handler and too many connections at once are answered
    // with the bus's refusal "0" (an overrun connection is closed); the window serves on.
    void peerIsBounded()
    {
        newMachine();
        const QString handle = QStringLiteral("4720");
        std::atomic<int> open{0}, mostOpen{0};
        std::atomic<bool> release{false}, done{false};
        Gdi::MessageWindow window(handle, [&](Gdi::IncomingMessage& m) {
            // Message 1 stands for one that shows a box: it stays open until released.
            const int now = ++open;
            mostOpen = qMax(mostOpen.load(), now);
            QElapsedTimer shown;
            shown.start();
            while (m.message == 1 && !release && shown.elapsed() < 20000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            --open;
            return 1L;
        });
        QVERIFY(window.isListening());

        QStringList log;   // what the peer saw, in order
        std::thread peer([&] {
            auto connectNew = [&](QLocalSocket& s) { return Gdi::connectToWindow(s, handle, 2000); };
            // The answer line, "" when none came; closed tells whether the window hung up after it.
            auto answer = [](QLocalSocket& s, int ms, bool* closed = nullptr) {
                QByteArray line;
                while (!s.canReadLine() && s.waitForReadyRead(ms)) {
                }
                if (s.canReadLine())
                    line = s.readLine().trimmed();
                if (closed) {
                    // The window hangs up: reading finds the end.
                    QElapsedTimer t;
                    t.start();
                    while (s.state() == QLocalSocket::ConnectedState && t.elapsed() < 3000)
                        s.waitForReadyRead(100);
                    *closed = s.state() != QLocalSocket::ConnectedState;
                }
                return QString::fromLatin1(line);
            };
            auto waitOpen = [&](int n) {
                QElapsedTimer t;
                t.start();
                while (open < n && t.elapsed() < 5000)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                return open >= n;
            };
            bool closed = false;

            QLocalSocket longLine;
            connectNew(longLine);
            longLine.write(QByteArray(Gdi::MessageWindow::MaxLineBytes + 10, '7'));
            longLine.waitForBytesWritten(2000);
            QString got = answer(longLine, 3000, &closed);
            log << "long " + got + (closed ? " closed" : " open");

            QLocalSocket first;
            connectNew(first);
            first.write("1 0 0\n");
            first.waitForBytesWritten(2000);
            log << QStringLiteral("box %1").arg(waitOpen(1));
            // Messages behind the open one wait; more than a few make the connection overrun.
            QByteArray flood;
            for (int i = 0; i < Gdi::MessageWindow::MaxQueued + 4; ++i)
                flood += "5 0 0\n";
            first.write(flood);
            first.waitForBytesWritten(2000);

            QLocalSocket second, third;
            connectNew(second);
            second.write("1 0 0\n");
            second.waitForBytesWritten(2000);
            log << QStringLiteral("second box %1").arg(waitOpen(2));
            connectNew(third);
            third.write("1 0 0\n");
            third.waitForBytesWritten(2000);
            log << "third box " + answer(third, 3000);

            // More connections than a peer may hold: the excess is refused unasked.
            QList<QLocalSocket*> more;
            int refused = 0, kept = 0;
            for (int i = 0; i < Gdi::MessageWindow::MaxConnections + 1; ++i) {
                auto* s = new QLocalSocket;
                more << s;
                if (!connectNew(*s) || answer(*s, 300) == QLatin1String("0"))
                    ++refused;
                else
                    ++kept;
            }
            log << QStringLiteral("connections refused %1 at most %2").arg(refused > 0).arg(kept + 3 <= Gdi::MessageWindow::MaxConnections);

            release = true;
            log << "second answer " + answer(second, 5000);
            const QString boxAnswer = answer(first, 5000);
            got = answer(first, 5000, &closed);
            log << "queue " + boxAnswer + " " + got + (closed ? " closed" : " open");
            qDeleteAll(more);
            second.disconnectFromServer();
            third.disconnectFromServer();
            longLine.abort();
            first.abort();
            long served = 0;
            QElapsedTimer t;
            t.start();
            while (served != 1 && t.elapsed() < 5000)
                served = Gdi::sendMessage(handle, 7, 8, 9, 1000);
            log << QStringLiteral("served %1").arg(served);
            done = true;
        });
        QElapsedTimer t;
        t.start();
        while (!done && t.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        release = true;
        peer.join();
        QCOMPARE(log, (QStringList{"long 0 closed", "box 1", "second box 1", "third box 0",
                                   "connections refused 1 at most 1", "second answer 1", "queue 1 0 closed", "served 1"}));
        QCOMPARE(mostOpen.load(), Gdi::MessageWindow::MaxHandling);
    }
};

QTEST_MAIN(TstMessageBus)
#include "tst_messagebus.moc"
