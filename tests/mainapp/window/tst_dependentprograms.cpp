// The check for dependent programs before an update: other programs of this installation with
// a window on the message bus, listed by window title (the executable when the title is empty).
// The other program is this test's executable started again as a peer with one window.
#include "mainapp/rsdromainwindow.h"
#include "kgui20/mainwindow/rscommonmainwindow.h"
#include "qorplatformapi512/testflags.h"
#include "qorplatformapi512/winapigdi.h"
#include "testkit/testkit.h"
#include <QApplication>
#include <QDir>
#include <QTextStream>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>
#include <memory>

namespace {
namespace Gdi = QorPlatformApi::WinApi::Gdi;
const char* const PeerTitleVar = "TELLUMAR_TEST_PEER_TITLE";

// The peer: a window with the title given on the bus, shown, until the test ends it.
int runPeer(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(qEnvironmentVariable(PeerTitleVar));
    auto* bus = new Gdi::MessageWindow(Gdi::newWindowHandle(), [](Gdi::IncomingMessage&) { return 0L; }, &window);
    window.show();
    // Tells the test that the window is there.
    QTextStream(stdout) << bus->handle() << Qt::endl;
    return app.exec();
}

struct Peer
{
    QProcess process;
    Gdi::WindowHandle handle;
    explicit Peer(const QString& title)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(PeerTitleVar), title);
        process.setProcessEnvironment(env);
        process.start(QCoreApplication::applicationFilePath(), QStringList());
        if (process.waitForStarted(10000) && process.waitForReadyRead(20000))
            handle = QString::fromLatin1(process.readLine()).trimmed();
    }
    ~Peer()
    {
        process.kill();
        process.waitForFinished(10000);
    }
};
} // namespace

class TestDependentPrograms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { rs_setAnyTest(true); }

    // Only the program's own window: nothing to close, no question.
    void ownWindowsOnly()
    {
        testkit::TempHome home;
        rsDroMainWindow w;
        QVERIFY(!w.busHandle().isEmpty());
        testkit::InteractionScript script;
        QCOMPARE(checkDependentPrograms(), 0);
        QVERIFY(script.asked().isEmpty());
        QVERIFY(testkit::logLines().contains(QStringLiteral("Eigene Instanz: %1").arg(w.busHandle())));
    }

    // Another program of the installation is named by its window title, or by its executable
    // when the window has none; OK checks again, cancel gives the number found.
    void otherProgramIsNamed_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("named");
        QTest::newRow("titled window") << "Tellumar Lohn 2020" << "Tellumar Lohn 2020";
        QTest::newRow("untitled window") << "" << QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
    }

    void otherProgramIsNamed()
    {
        QFETCH(QString, title);
        QFETCH(QString, named);
        testkit::TempHome home;
        Peer peer(title);
        QVERIFY2(!peer.handle.isEmpty(), "the peer did not start");
        QCOMPARE(Gdi::getWindowText(peer.handle), title);
        QVERIFY(Gdi::isWindowVisible(peer.handle));

        testkit::InteractionScript script;
        script.answerButton(QStringLiteral("OK")).answerButton(QStringLiteral("Abbrechen"));
        QCOMPARE(checkDependentPrograms(), 1);
        QCOMPARE(script.asked().size(), 2);   // OK looked again; the peer still ran
        const QorServices::Question q = script.asked().first();
        QCOMPARE(q.title, QStringLiteral("Hinweis"));
        QVERIFY2(q.text.contains(QStringLiteral("<li><b>%1</b></li>").arg(named.toHtmlEscaped())), qPrintable(q.text));
    }

    // A peer that ends while the question is open is gone at the next look.
    void endedProgramIsNotListedAgain()
    {
        testkit::TempHome home;
        auto peer = std::make_unique<Peer>(QStringLiteral("Begleitprogramm"));
        QVERIFY(!peer->handle.isEmpty());
        peer.reset();
        testkit::InteractionScript script;
        QCOMPARE(checkDependentPrograms(), 0);
        QVERIFY(script.asked().isEmpty());
        QVERIFY(Gdi::findWindowEx(QString(), QString(), QStringLiteral("QWidget"), QStringLiteral("Begleitprogramm")).isEmpty());
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(PeerTitleVar))
        return runPeer(argc, argv);
    // A bus of this test's own: windows of other tests that run beside it stay out of the check.
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QApplication app(argc, argv);
    TestDependentPrograms test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dependentprograms.moc"
