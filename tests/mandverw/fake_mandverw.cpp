// A stand-in for the client-management program: talks to a window of the tax program over the
// message bus as the real one would, one step per argument, and prints one line per step:
//   fake_mandverw <window> [--event] [--linger ms] step...
// Steps: "hello" (100 with the own pid, 101 with the own window), "100:self", "100:<n>",
// "101:self", "101:<n>", "102:<text>" ... "104:<text>" (the text as the bytes at the address,
// ended by a zero byte), "raw102:<hex>", "105:<n>" ... "107:<n>", "200", "201", "<action>",
// "msg:<name>:<wParam|self>:<lParam>" (a registered message), "cmd:<id>:<lParam>" (a command).
// Output: "<step> <result>[ <value>]". With --event it waits on "mv_waitfor_veno" and prints
// "event" each time it is set; with --linger it answers its own window's messages ("got <line>")
// for that long after the last step.
#include "qorplatformapi512/winapigdi.h"
#include "qorplatformapi512/winapikernel.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTextStream>
#include <QTimer>
#include <cstdio>

namespace Gdi = QorPlatformApi::WinApi::Gdi;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return 2;
    const QString target = args.takeFirst();
    bool event = false;
    int linger = 0;
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
        const QString opt = args.takeFirst();
        if (opt == QLatin1String("--event"))
            event = true;
        else if (opt == QLatin1String("--linger") && !args.isEmpty())
            linger = args.takeFirst().toInt();
    }
    QTextStream out(stdout);
    const QString ownWindow = QString::number(quint64(QCoreApplication::applicationPid()) * 16u + 1u);

    QLocalServer window;
    Gdi::listenOnWindow(window, ownWindow);
    QObject::connect(&window, &QLocalServer::newConnection, [&] {
        while (QLocalSocket* s = window.nextPendingConnection()) {
            QObject::connect(s, &QLocalSocket::readyRead, [s, &out] {
                while (s->canReadLine()) {
                    out << "got " << QString::fromLatin1(s->readLine()).trimmed() << '\n';
                    out.flush();
                    s->write("1\n");
                    s->flush();
                }
            });
        }
    });
    QLocalServer eventServer;
    if (event) {
        Gdi::listenOnWindow(eventServer, QorPlatformApi::WinApi::Kernel::namedEventWindow(QStringLiteral("mv_waitfor_veno")));
        QObject::connect(&eventServer, &QLocalServer::newConnection, [&] {
            while (QLocalSocket* s = eventServer.nextPendingConnection())
                QObject::connect(s, &QLocalSocket::readyRead, [s, &out] {
                    s->readAll();
                    out << "event\n";
                    out.flush();
                });
        });
    }

    const unsigned mvMessage = Gdi::registerWindowMessage(QStringLiteral("WM_RS_MV_MESSAGE"));
    auto send = [&](const QString& step, unsigned message, quint64 wParam, qint64 lParam, const QByteArray& payload) {
        const Gdi::MessageAnswer a = Gdi::sendMessageEx(target, message, wParam, lParam, payload, 5000);
        out << step << ' ' << a.result;
        if (a.hasValue)
            out << ' ' << a.value;
        out << '\n';
        out.flush();
        // Let our own window answer what the program asks in between.
        QCoreApplication::processEvents();
    };
    const qint64 pid = QCoreApplication::applicationPid();
    for (const QString& step : args) {
        const QString action = step.section(QLatin1Char(':'), 0, 0);
        const QString value = step.section(QLatin1Char(':'), 1);
        if (step == QLatin1String("hello")) {
            send(QStringLiteral("100"), mvMessage, 100, pid, QByteArray());
            send(QStringLiteral("101"), mvMessage, 101, ownWindow.toLongLong(), QByteArray());
        } else if (action == QLatin1String("msg")) {
            const QString name = step.section(QLatin1Char(':'), 1, 1);
            const QString w = step.section(QLatin1Char(':'), 2, 2);
            send(step, Gdi::registerWindowMessage(name), w == QLatin1String("self") ? quint64(pid) : w.toULongLong(),
                 step.section(QLatin1Char(':'), 3, 3).toLongLong(), QByteArray());
        } else if (action == QLatin1String("cmd")) {
            send(step, 273, step.section(QLatin1Char(':'), 1, 1).toULongLong(), step.section(QLatin1Char(':'), 2, 2).toLongLong(),
                 QByteArray());
        } else if (action == QLatin1String("raw102")) {
            send(step, mvMessage, 102, 1, QByteArray::fromHex(value.toLatin1()));
        } else {
            const unsigned a = action.toUInt();
            qint64 lParam = 1;
            QByteArray payload;
            if (a >= 102 && a <= 104)
                payload = value.toLocal8Bit() + '\0';
            else if (value == QLatin1String("self"))
                lParam = a == 101 ? ownWindow.toLongLong() : pid;
            else if (!value.isEmpty())
                lParam = value.toLongLong(nullptr, 0);
            send(step, mvMessage, a, lParam, payload);
        }
    }
    if (linger > 0 || event) {
        QTimer::singleShot(linger > 0 ? linger : 500, &app, &QCoreApplication::quit);
        app.exec();
    }
    return 0;
}
