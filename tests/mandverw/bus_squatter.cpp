// Another local user who squats the names of the message bus (started by the tests, as the user
// "nobody" when they run as root). It knows nothing of the program's platform, only the names:
//   bus_squatter step...
// Steps, done in order before it prints "ready": "dir:<path>" (a folder of mode 777),
// "sock:<path>" (a socket of mode 777 that records and answers everything), "file:<path>" (an
// empty file of mode 666). Each step that fails prints "failed <step> <reason>". Afterwards it reads
// commands from its standard input: "send <path>" connects to that socket and sends a command
// message ("273 1254 0"), printing "send <path> refused <reason>", "send <path> answered <line>"
// or "send <path> connected"; "quit" (or the end of the input) ends it. Whatever reaches one of its
// sockets is printed as "conn <path>" and "got <path> <line>".
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QTextStream>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    auto say = [&out](const QString& line) {
        out << line << '\n';
        out.flush();
    };
    const QStringList steps = app.arguments().mid(1);
    QList<QLocalServer*> servers;
    for (const QString& step : steps) {
        const QString kind = step.section(QLatin1Char(':'), 0, 0);
        const QString path = step.section(QLatin1Char(':'), 1);
        const QByteArray native = QFile::encodeName(path);
        if (kind == QLatin1String("dir")) {
            if (!QDir().mkpath(path) || ::chmod(native.constData(), 0777) != 0)
                say(QStringLiteral("failed %1 mkdir").arg(step));
        } else if (kind == QLatin1String("file")) {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || ::chmod(native.constData(), 0666) != 0)
                say(QStringLiteral("failed %1 %2").arg(step, f.errorString()));
        } else if (kind == QLatin1String("sock")) {
            auto* server = new QLocalServer(&app);
            if (!server->listen(path) || ::chmod(native.constData(), 0777) != 0) {
                say(QStringLiteral("failed %1 %2").arg(step, server->errorString()));
                continue;
            }
            servers << server;
            QObject::connect(server, &QLocalServer::newConnection, [server, path, say] {
                while (QLocalSocket* s = server->nextPendingConnection()) {
                    say(QStringLiteral("conn %1").arg(path));
                    QObject::connect(s, &QLocalSocket::readyRead, [s, path, say] {
                        while (s->canReadLine()) {
                            say(QStringLiteral("got %1 %2").arg(path, QString::fromLatin1(s->readLine()).trimmed()));
                            s->write("1\n");
                            s->flush();
                        }
                    });
                }
            });
        }
    }
    say(QStringLiteral("ready"));

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof(buffer) - 1);
        if (n <= 0) {
            app.quit();
            return;
        }
        static QByteArray pending;
        pending.append(buffer, int(n));
        int eol;
        while ((eol = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromLocal8Bit(pending.left(eol)).trimmed();
            pending.remove(0, eol + 1);
            if (line == QLatin1String("quit")) {
                app.quit();
                return;
            }
            if (!line.startsWith(QLatin1String("send ")))
                continue;
            const QString path = line.mid(5);
            QLocalSocket socket;
            socket.connectToServer(path);
            if (!socket.waitForConnected(1000)) {
                say(QStringLiteral("send %1 refused %2").arg(path, socket.errorString()));
                continue;
            }
            socket.write("273 1254 0\n");
            socket.waitForBytesWritten(1000);
            if (socket.waitForReadyRead(1000) && socket.canReadLine())
                say(QStringLiteral("send %1 answered %2").arg(path, QString::fromLatin1(socket.readLine()).trimmed()));
            else
                say(QStringLiteral("send %1 connected").arg(path));
        }
    });
    const int rc = app.exec();
    for (QLocalServer* s : servers)
        s->close();
    return rc;
}
