// The conversation with the client-management program over the message bus, driven by the fake
// program beside the tests: the exchange state, the partner check, the answers to queries and
// the wake-up event.
#include "mainapp/rsdromainwindow.h"
#include "mandverw/mvmsg.h"
#include "kcore20/options/tellumarparameter.h"
#include "qorplatformapi512/testflags.h"
#include "qorplatformapi512/winapigdi.h"
#include "testkit/testkit.h"
#include <QDialog>
#include <QProcess>
#include <QtTest>

namespace {
QString fakeProgram() { return QString::fromLocal8Bit(qgetenv("FAKE_MANDVERW")); }

// Runs a fake with the steps and answers its output lines, the event loop running meanwhile.
QStringList runFake(const QString& program, const QString& window, const QStringList& steps)
{
    QProcess p;
    p.start(program, QStringList{window} + steps);
    if (!p.waitForStarted(5000))
        return {QStringLiteral("not started")};
    QElapsedTimer t;
    t.start();
    while (p.state() != QProcess::NotRunning && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    p.waitForFinished(1000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}
} // namespace

class TestMvMessages : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempHome> m_home;
    std::unique_ptr<rsDroMainWindow> m_win;

    QStringList fake(const QStringList& steps) { return runFake(fakeProgram(), m_win->busHandle(), steps); }

private slots:
    void initTestCase()
    {
        rs_setAnyTest(true);
        QVERIFY2(QFileInfo(fakeProgram()).isExecutable(), "FAKE_MANDVERW not set");
    }
    void init()
    {
        m_home.reset(new testkit::TempHome);
        mvResetExchange();
        rs_getTellumarParameterPtr()->setMVMode(1);
        m_win.reset(new rsDroMainWindow);
        QVERIFY(!m_win->busHandle().isEmpty());
    }
    void cleanup()
    {
        m_win.reset();
        rs_getTellumarParameterPtr()->setMVMode(0);
        mvResetExchange();
        m_home.reset();
    }

    // The whole hand-over: partner, paths, numbers, status word and the modal window's id.
    void conversation()
    {
        const QStringList out = fake({"hello", "102:/mv/due/Alt.tl19", "103:/mv/faelle/Muster.tl2020",
                                      "104:/mv/daten/mand20.sqlite", "105:4711", "106:16", "107:3", "200", "201"});
        QCOMPARE(out, (QStringList{"100 1", "101 1", "102:/mv/due/Alt.tl19 1", "103:/mv/faelle/Muster.tl2020 1",
                                   "104:/mv/daten/mand20.sqlite 1", "105:4711 1", "106:16 1", "107:3 1", "200 1 16", "201 1 0"}));
        QCOMPARE(mvGetDueFilePath(), QStringLiteral("/mv/due/Alt.tl19"));
        QCOMPARE(mvGetCaseFilePath(), QStringLiteral("/mv/faelle/Muster.tl2020"));
        QCOMPARE(mvGetMandantDbPath(), QStringLiteral("/mv/daten/mand20.sqlite"));
        QCOMPARE(mvGetMandantNr(), 4711);
        QCOMPARE(mvGetFallNr(), 3);
        QCOMPARE(mvGetFallJahr(), 2020);
        QVERIFY(mvGetPartnerProcess() != 0);
        QCOMPARE(mvGetPartnerProcessId(), mvGetPartnerProcess());
    }

    // 106 replaces the word, mvAddStatusFlags only adds, and 200 reports the combination; a
    // restarted client management (a new process) is heard, and its reads work.
    void statusWordAndRestart()
    {
        QCOMPARE(fake({"hello", "106:5"}).last(), QStringLiteral("106:5 1"));
        mvAddStatusFlags(2);
        QCOMPARE(mvGetStatusFlags(), 7u);
        const QStringList again = fake({"hello", "200", "106:1", "200", "102:/neu/Quelle.tl19"});
        QCOMPARE(again, (QStringList{"100 1", "101 1", "200 1 7", "106:1 1", "200 1 1", "102:/neu/Quelle.tl19 1"}));
        QCOMPARE(mvGetDueFilePath(), QStringLiteral("/neu/Quelle.tl19"));
    }

    // Without a partner, reads and writes answer 0 and carry no value.
    void beforeThePartner()
    {
        QCOMPARE(fake({"102:/x.tl19", "200", "201", "105:9", "100:0"}),
                 (QStringList{"102:/x.tl19 0", "200 0", "201 0", "105:9 0", "100:0 1"}));
        QVERIFY(mvGetDueFilePath().isEmpty());
        QCOMPARE(mvGetMandantNr(), 0);
    }

    // A process outside the installation gets 0 for everything and changes nothing; a partner
    // announcing someone else's process id is refused too.
    void foreignProcess()
    {
        QTemporaryDir elsewhere;
        const QString copy = elsewhere.filePath(QStringLiteral("fake_mandverw"));
        QVERIFY(QFile::copy(fakeProgram(), copy));
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString self = QString::number(QCoreApplication::applicationPid());
        QCOMPARE(runFake(copy, m_win->busHandle(), {"hello", "105:4711", "106:8", "msg:WM_RS_GET_OTHER_INSTANCE_HWND20:self:1"}),
                 (QStringList{"100 0", "101 0", "105:4711 0", "106:8 0", "msg:WM_RS_GET_OTHER_INSTANCE_HWND20:self:1 0"}));
        QCOMPARE(mvGetMandantNr(), 0);
        QCOMPARE(mvGetStatusFlags(), 0u);
        QVERIFY(mvGetWindowHandle().isEmpty());
        QCOMPARE(fake({"100:" + self}).first(), "100:" + self + " 0");
        QCOMPARE(mvGetPartnerProcess(), 0);
    }

    // A second 100 keeps the first partner; 0 releases it.
    void partnerHandle()
    {
        QCOMPARE(fake({"hello", "100:self", "100:1"}), (QStringList{"100 1", "101 1", "100:self 1", "100:1 1"}));
        const qint64 first = mvGetPartnerProcess();
        QVERIFY(first != 0);
        QCOMPARE(mvHandleMessage(100, 0), 1L);
        QCOMPARE(mvGetPartnerProcess(), 0);
        QCOMPARE(mvHandleMessage(100, 0), 1L);
    }

    // A path field ends at its first zero byte, and at 260 bytes without one.
    void pathField_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("length");
        QTest::newRow("260 without zero") << QByteArray(260, 'a') << 260;
        QTest::newRow("300 bytes") << QByteArray(300, 'b') << 260;
        QTest::newRow("zero inside") << (QByteArray("abc") + '\0' + QByteArray("def")) << 3;
    }
    void pathField()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, length);
        const QStringList out = fake({"hello", "raw102:" + QString::fromLatin1(bytes.toHex())});
        QVERIFY(out.last().endsWith(QLatin1String(" 1")));
        QCOMPARE(mvGetDueFilePath().size(), length);
    }

    // The case year: a four-digit year at the end, else 0 for non-digits; a short path keeps it.
    void caseYear()
    {
        mvSetReceivedPaths("/a/b/Fall.tl2019", QByteArray());
        QCOMPARE(mvGetFallJahr(), 2019);
        mvSetReceivedPaths("x.tl2020", QByteArray());
        QCOMPARE(mvGetFallJahr(), 2019);
        mvSetReceivedPaths("/a/b/Fall.tlabcd", QByteArray());
        QCOMPARE(mvGetFallJahr(), 0);
    }

    // Unknown actions assert and answer 0.
    void unknownAction()
    {
        const int before = testkit::asserts().size();
        QCOMPARE(fake({"hello", "108", "150"}), (QStringList{"100 1", "101 1", "108 0", "150 0"}));
        QCOMPARE(testkit::asserts().size(), before + 2);
    }

    // The instance queries answer partners only: the window id, 0 while a modal dialog is open,
    // and the connector-mode flag.
    void instanceQueries()
    {
        const QString id = QString::number(m_win->nativeWindowId());
        QCOMPARE(fake({"msg:WM_RS_GET_OTHER_INSTANCE_HWND20:self:1", "msg:WM_RS_ISUXBCONNECTORMVMODE_MESSAGE:self:1",
                       "msg:WM_RS_GET_OTHER_INSTANCE_HWND20:1:1"}),
                 (QStringList{"msg:WM_RS_GET_OTHER_INSTANCE_HWND20:self:1 1 " + id,
                              "msg:WM_RS_ISUXBCONNECTORMVMODE_MESSAGE:self:1 1 1", "msg:WM_RS_GET_OTHER_INSTANCE_HWND20:1:1 0"}));
        QDialog modal;
        modal.setModal(true);
        modal.show();
        QVERIFY(QApplication::activeModalWidget());
        QCOMPARE(fake({"msg:WM_RS_GET_OTHER_INSTANCE_HWND20:self:1"}).first(), QStringLiteral("msg:WM_RS_GET_OTHER_INSTANCE_HWND20:self:1 1 0"));
        QCOMPARE(fake({"hello", "201"}).last(), "201 1 " + QString::number(quint32(modal.winId())));
    }

    // Setting status bits wakes the waiting client management.
    void waitEvent()
    {
        QProcess p;
        p.start(fakeProgram(), {m_win->busHandle(), "--event", "--linger", "3000", "hello"});
        QVERIFY(p.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(p.bytesAvailable() > 0 || p.canReadLine(), 5000);
        mvAddStatusFlags(1);
        mvSignalWaitEvent();
        QTRY_VERIFY_WITH_TIMEOUT(p.state() == QProcess::NotRunning, 10000);
        QVERIFY(QString::fromLocal8Bit(p.readAllStandardOutput()).split('\n').contains(QStringLiteral("event")));
    }

    // Quitting as the case editor tells the client management's window (273/2018/1); a command
    // from a foreign process is refused.
    void commandsFromOutside()
    {
        QTemporaryDir elsewhere;
        const QString copy = elsewhere.filePath(QStringLiteral("fake_mandverw"));
        QVERIFY(QFile::copy(fakeProgram(), copy));
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_win->clearFrameworkCommands();
        QCOMPARE(runFake(copy, m_win->busHandle(), {"cmd:1254:0"}).first(), QStringLiteral("cmd:1254:0 0"));
        QCOMPARE(fake({"cmd:3999:0"}).first(), QStringLiteral("cmd:3999:0 0"));
        QVERIFY(m_win->frameworkCommands().contains(3999));
        // While a modal dialog runs, no command from outside is carried out.
        m_win->clearFrameworkCommands();
        QDialog modal;
        modal.setModal(true);
        modal.show();
        QCOMPARE(fake({"hello", "cmd:3999:0"}).last(), QStringLiteral("cmd:3999:0 0"));
        QVERIFY(!m_win->frameworkCommands().contains(3999));
    }
};

QTEST_MAIN(TestMvMessages)
#include "tst_mvmessages.moc"
