/*
 * Passes window messages between processes of one user over local sockets, where each window has a
 * socket file named after its handle. A sender connects, writes one text line and blocks until a
 * one-line answer comes or a wait runs out. A MessageWindow accepts connections, answers queries
 * about its parent widget itself and hands other messages to its handler. Both ends check the
 * owner of the file and the user id of the peer, and counters per process and size bounds limit
 * what a peer can keep waiting or running. findWindowEx builds on this by trying the socket files
 * of the folder one by one.
 */
#include "winapigdi.h"
#include "folders.h"
#include "rslog.h"
#include <QCoreApplication>
#include <QDir>
#include <QWidget>
#include <algorithm>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QRegularExpression>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

namespace QorPlatformApi {
namespace WinApi {
namespace Gdi {

namespace {
// Counted in bytes before hex coding, which doubles them: 4096 bytes take 8192 characters. The 100
// spare ones below cover the rest, at most 10 + 20 + 20 digits and signs, three blanks and the
// newline.
constexpr int MaxPayload = 4096;
static_assert(MessageWindow::MaxLineBytes >= 2 * MaxPayload + 100, "a line holds the largest payload");

// Reads "result value payload", the last two optional and the payload in hex: "1 5 48616c6c6f"
// gives 1, 5 and "Hallo". Only an unreadable result makes it fail.
bool parseAnswer(const QByteArray& line, MessageAnswer* answer)
{
    const QList<QByteArray> parts = line.trimmed().split(' ');
    bool ok = false;
    answer->result = parts.value(0).toLong(&ok);
    if (!ok) {
        answer->result = 0;
        return false;
    }
    if (parts.size() > 1) {
        answer->value = parts.at(1).toUInt(&ok);
        answer->hasValue = ok;
    }
    // A payload over the bound is left out, while the result and value already read stay.
    if (parts.size() > 2 && parts.at(2).size() <= 2 * MaxPayload)
        answer->payload = QByteArray::fromHex(parts.at(2));
    return true;
}

enum class Entry { Missing, OwnSocket, Foreign };

// What lies at path: nothing, a socket of the user's own, or something else (why, in fault).
Entry socketEntry(const QString& path, QString* fault)
{
    struct stat st = {};
    // lstat does not follow links, so a link counts as foreign even when it leads to a socket of
    // the user.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        // Another error, such as a missing right, does not prove that the path is free, so it
        // falls under Foreign and callers stop.
        if (errno == ENOENT)
            return Entry::Missing;
        *fault = QString::fromLocal8Bit(std::strerror(errno));
        return Entry::Foreign;
    }
    if (!S_ISSOCK(st.st_mode)) {
        *fault = QStringLiteral("ist kein Socket");
        return Entry::Foreign;
    }
    if (st.st_uid != ::geteuid()) {
        *fault = QStringLiteral("gehört Benutzer %1").arg(st.st_uid);
        return Entry::Foreign;
    }
    return Entry::OwnSocket;
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}
} // namespace

QString socketName(const WindowHandle& window)
{
    // A slash does not match, so a handle cannot lead out of the folder.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.-]{1,80}$"));
    if (!plain.match(window).hasMatch())
        return QString();
    const QString folder = Folders::runtimeFolder();
    if (folder.isEmpty())
        return QString();
    const QString path = folder + QStringLiteral("/tellumar-") + window;
    // sun_path is a fixed array that also needs room for the closing zero byte, hence ">=". The
    // encoded bytes count, not the characters of the QString.
    if (QFile::encodeName(path).size() >= int(sizeof(sockaddr_un::sun_path)))
        return QString();
    return path;
}

bool listenOnWindow(QLocalServer& server, const WindowHandle& window, QString* error)
{
    const QString name = socketName(window);
    if (name.isEmpty()) {
        setError(error, QStringLiteral("kein sicherer Name im privaten Laufzeitordner"));
        return false;
    }
    QString fault;
    switch (socketEntry(name, &fault)) {
    case Entry::Missing:
        break;
    case Entry::OwnSocket:
        // Left by a program of ours that ended; a running one has a handle of its own.
        QLocalServer::removeServer(name);
        break;
    case Entry::Foreign:
        setError(error, QStringLiteral("\"%1\" %2").arg(name, fault));
        return false;
    }
    // Has to come before listen, which creates the socket with these access rights.
    server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server.listen(name)) {
        setError(error, server.errorString());
        return false;
    }
    return true;
}

bool connectToWindow(QLocalSocket& socket, const WindowHandle& window, int timeoutMs, QString* error)
{
    const QString name = socketName(window);
    if (name.isEmpty()) {
        setError(error, QStringLiteral("kein sicherer Name im privaten Laufzeitordner"));
        return false;
    }
    QString fault;
    switch (socketEntry(name, &fault)) {
    case Entry::Missing:
        setError(error, QStringLiteral("existiert nicht"));
        return false;
    case Entry::Foreign:
        setError(error, QStringLiteral("\"%1\" %2").arg(name, fault));
        return false;
    case Entry::OwnSocket:
        break;
    }
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs)) {
        setError(error, socket.errorString());
        return false;
    }
    // The earlier check looked at the file, this one at the process that really holds the other
    // end. A failed query gives -1, which equals no user id and is refused as well.
    const qint64 uid = peerUserId(&socket);
    if (uid != qint64(::geteuid())) {
        socket.abort();
        setError(error, QStringLiteral("die Gegenseite läuft als Benutzer %1").arg(uid));
        return false;
    }
    return true;
}

// Each failure returns the answer as it was constructed. An unreachable or silent window is
// logged; an unusable handle, a payload over the bound or a failed write is not logged here.
MessageAnswer sendMessageEx(const WindowHandle& window, unsigned message, quintptr wParam, qintptr lParam,
                            const QByteArray& payload, int timeoutMs)
{
    MessageAnswer answer;
    if (socketName(window).isEmpty() || payload.size() > MaxPayload)
        return answer;
    QLocalSocket socket;
    QString error;
    if (!connectToWindow(socket, window, timeoutMs, &error)) {
        rs_logWarning(QStringLiteral("Fenster \"%1\" nicht erreichbar: %2").arg(window, error));
        return answer;
    }
    // Decimal numbers and a hex payload, parted by blanks: message 13 with 1, -1 and "AB" is sent
    // as "13 1 -1 4142". Hex keeps blanks and newlines of the payload from breaking the line
    // apart.
    QByteArray line = QByteArray::number(message) + ' ' + QByteArray::number(quint64(wParam)) + ' '
                      + QByteArray::number(qint64(lParam));
    if (!payload.isEmpty())
        line += ' ' + payload.toHex();
    line += '\n';
    if (socket.write(line) != line.size() || !socket.waitForBytesWritten(timeoutMs))
        return answer;
    while (!socket.canReadLine()) {
        // The timeout applies to each wait, so connecting, writing and an answer in several pieces
        // can together take longer than timeoutMs.
        if (!socket.waitForReadyRead(timeoutMs)) {
            rs_logWarning(QStringLiteral("Fenster \"%1\" hat nicht geantwortet").arg(window));
            return answer;
        }
    }
    parseAnswer(socket.readLine(), &answer);
    return answer;
}

long sendMessage(const WindowHandle& window, unsigned message, quintptr wParam, qintptr lParam, int timeoutMs)
{
    return sendMessageEx(window, message, wParam, lParam, QByteArray(), timeoutMs).result;
}

unsigned registerWindowMessage(const QString& name)
{
    // FNV-1a over the UTF-8 name: stable across processes, no registry needed.
    quint32 hash = 2166136261u;
    for (const char c : name.toUtf8()) {
        // Without the cast a byte above 0x7F would be sign-extended where char is signed, and the
        // hash would differ.
        hash ^= quint8(c);
        hash *= 16777619u;
    }
    // Keeps the number within 0xC000 to 0xFFFF, the range Windows uses for registered messages.
    // Only 14 bits remain, so two names can in principle share a number.
    return 0xC000u + (hash % 0x4000u);
}

qint64 peerProcessId(const QLocalSocket* socket)
{
    if (!socket || socket->socketDescriptor() < 0)
        return 0;
    struct ucred cred = {};
    socklen_t len = sizeof(cred);
    // The kernel recorded these ids itself; they are not something the peer states in a message.
    if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return 0;
    return cred.pid;
}

qint64 peerUserId(const QLocalSocket* socket)
{
    if (!socket || socket->socketDescriptor() < 0)
        return -1;
    struct ucred cred = {};
    socklen_t len = sizeof(cred);
    if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return -1;
    return cred.uid;
}

qint64 windowProcessId(const WindowHandle& window)
{
    QLocalSocket socket;
    if (!connectToWindow(socket, window, 1000))
        return 0;
    // Read before abort, which closes the descriptor the query needs. No message is sent, so the
    // window's handler is not called.
    const qint64 pid = peerProcessId(&socket);
    socket.abort();
    return pid;
}

WindowHandle newWindowHandle()
{
    static std::atomic<int> counter{0};
    // Runs from 1 to 15 and fits the four bits left free by the factor 16, so handles of two
    // running processes differ: process 1000 gets 16001 to 16015.
    const int n = (counter.fetch_add(1) % 15) + 1;
    return QString::number(quint64(QCoreApplication::applicationPid()) * 16u + quint64(n));
}

WindowHandle findWindowEx(const WindowHandle&, const WindowHandle& after, const QString& className, const QString& windowName)
{
    if (!className.isEmpty() && className != QLatin1String("QWidget"))
        return WindowHandle();
    const QString folder = Folders::runtimeFolder();
    if (folder.isEmpty())
        return WindowHandle();
    // Window handles are numbers; named events and other sockets of the folder are no windows.
    QList<quint64> handles;
    // QDir::System is needed because Qt lists sockets only with it.
    for (const QString& entry : QDir(folder).entryList(QStringList{QStringLiteral("tellumar-*")}, QDir::System | QDir::Files)) {
        bool ok = false;
        // 9 is the length of "tellumar-".
        const quint64 h = entry.mid(9).toULongLong(&ok);
        if (ok)
            handles << h;
    }
    // Numeric order lets a caller walk through the windows by passing the last result as after:
    // with 16001 and 32001 present, 16001 leads to 32001, and that one to an empty handle.
    std::sort(handles.begin(), handles.end());
    bool afterOk = false;
    const quint64 start = after.toULongLong(&afterOk);
    for (quint64 h : handles) {
        // An after that is no number skips all handles, so a walk ends instead of starting again.
        if (!after.isEmpty() && (!afterOk || h <= start))
            continue;
        const WindowHandle window = QString::number(h);
        QString fault;
        if (socketEntry(socketName(window), &fault) != Entry::OwnSocket || windowProcessId(window) == 0)
            continue;   // a socket that a program which ended left behind
        // Asked last and only when a title is wanted, since it needs a message and an answer from
        // the window.
        if (!windowName.isEmpty() && getWindowText(window) != windowName)
            continue;
        return window;
    }
    return WindowHandle();
}

WindowHandle getAncestor(const WindowHandle& window, int) { return window; }

QString getWindowText(const WindowHandle& window)
{
    const MessageAnswer a = sendMessageEx(window, WM_GETTEXT, 0, 0, QByteArray(), 1000);
    return a.result ? QString::fromUtf8(a.payload) : QString();
}

unsigned isVisibleMessage() { return registerWindowMessage(QStringLiteral("TELLUMAR_ISWINDOWVISIBLE")); }
unsigned bringToTopMessage() { return registerWindowMessage(QStringLiteral("TELLUMAR_BRINGWINDOWTOTOP")); }

bool isWindowVisible(const WindowHandle& window) { return sendMessage(window, isVisibleMessage(), 0, 0, 1000) == 1; }
bool bringWindowToTop(const WindowHandle& window) { return sendMessage(window, bringToTopMessage(), 0, 0, 1000) == 1; }

MessageWindow::MessageWindow(const WindowHandle& handle, Handler handler, QObject* parent)
    : QObject(parent), m_handle(handle), m_handler(std::move(handler))
{
    m_server = new QLocalServer(this);
    QString error;
    // On failure the object lives on without receiving anything; isListening then answers false.
    if (!listenOnWindow(*m_server, handle, &error)) {
        rs_logWarning(QStringLiteral("Fenster \"%1\" kann keine Nachrichten empfangen: %2").arg(handle, error));
        return;
    }
    // Connecting after listen loses nothing, because the signal comes from the event loop, which
    // does not run in between.
    connect(m_server, &QLocalServer::newConnection, this, &MessageWindow::onConnection);
}

MessageWindow::~MessageWindow()
{
    // Closing also removes the socket file, so later searches do not come across it.
    if (m_server)
        m_server->close();
}

bool MessageWindow::isListening() const { return m_server && m_server->isListening(); }

namespace {
// The state of a connection is kept as properties of its socket and disappears with it; the counts
// per process are in m_peers.
const char* const BusyProperty = "tellumarBusHandling";
const char* const PeerProperty = "tellumarBusPeer";
const char* const RefusedProperty = "tellumarBusRefused";

int waitingLines(QLocalSocket* socket)
{
    // peek leaves the lines in the buffer for readLine.
    const QByteArray buffered = socket->peek(socket->bytesAvailable());
    return buffered.count('\n');
}
} // namespace

long MessageWindow::answerWindowQuery(IncomingMessage& msg, bool* handled)
{
    // Without a widget as parent, handled stays false and these queries reach the handler like
    // other messages.
    auto* widget = qobject_cast<QWidget*>(parent());
    *handled = widget && (msg.message == WM_GETTEXT || msg.message == isVisibleMessage() || msg.message == bringToTopMessage());
    if (!*handled)
        return 0;
    if (msg.message == WM_GETTEXT) {
        // Cut by bytes, not characters, to fit the bound of the answer.
        msg.answerPayload = widget->windowTitle().toUtf8().left(MaxPayload);
        msg.value = quint32(msg.answerPayload.size());
        return 1;
    }
    if (msg.message == isVisibleMessage())
        return widget->isVisible() ? 1 : 0;
    // raise alone would leave a minimized window minimized.
    if (widget->isMinimized())
        widget->showNormal();
    widget->raise();
    widget->activateWindow();
    return 1;
}

void MessageWindow::refuse(QLocalSocket* socket, const QString& why)
{
    rs_logWarning(QStringLiteral("Fenster \"%1\": %2").arg(m_handle, why));
    // Makes onReadyRead ignore further data, and keeps a handler still at work on this socket from
    // having its result written.
    socket->setProperty(RefusedProperty, true);
    // The sender is waiting for a line; this one ends its wait before the timeout does.
    socket->write("0\n");
    socket->flush();
    socket->disconnectFromServer();   // after the refusal is written
    // Deleted later because callers up the stack, such as onReadyRead, still hold the socket.
    socket->deleteLater();
}

void MessageWindow::onConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // Only the user's own programs can reach the private folder; whoever else got in is out.
        const qint64 uid = peerUserId(socket);
        if (uid != qint64(::geteuid())) {
            rs_logWarning(QStringLiteral("Fenster \"%1\": Verbindung von Benutzer %2 abgewiesen").arg(m_handle).arg(uid));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        const qint64 pid = peerProcessId(socket);
        // value() creates no entry, so a process that is refused here leaves none behind in
        // m_peers.
        if (m_peers.value(pid).connections >= MaxConnections) {
            refuse(socket, QStringLiteral("zu viele Verbindungen von Prozess %1").arg(pid));
            continue;
        }
        // Counted only after the refusals above, since the destroyed handler that counts down
        // again is connected just below.
        ++m_peers[pid].connections;
        socket->setProperty(PeerProperty, pid);
        // Qt reads no more than this from the system: a peer that sends faster waits there.
        socket->setReadBufferSize(qint64(MaxLineBytes) * (MaxQueued + 2));
        connect(socket, &QObject::destroyed, this, [this, pid] {
            // The entry is removed only when both counts are zero: a handler may still be running
            // for a connection that is gone, and its count is needed when it returns.
            auto it = m_peers.find(pid);
            if (it != m_peers.end() && --it->connections <= 0 && it->handling <= 0)
                m_peers.erase(it);
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Data that came before readyRead was connected might bring no further signal, so it is
        // read now.
        if (socket->bytesAvailable())
            onReadyRead(socket);
    }
}

void MessageWindow::onReadyRead(QLocalSocket* raw)
{
    // The handler may open a dialog; the sender may go away meanwhile.
    QPointer<QLocalSocket> socket(raw);
    if (socket->property(RefusedProperty).toBool())
        return;
    // One message of a connection at a time: the next ones wait (Qt reads them into a bounded
    // buffer meanwhile), no more than a few of them.
    if (socket->property(BusyProperty).toBool())
        return;
    const qint64 pid = socket->property(PeerProperty).toLongLong();
    while (socket && socket->canReadLine()) {
        // The line about to be read is still in the buffer and counts too, hence one more than
        // MaxQueued.
        if (waitingLines(socket) > MaxQueued + 1) {
            refuse(socket, QStringLiteral("zu viele wartende Nachrichten"));
            return;
        }
        // Leaves room for MaxLineBytes and the newline; a longer line comes back without its
        // newline and is refused.
        const QByteArray line = socket->readLine(MaxLineBytes + 1);
        if (!line.endsWith('\n')) {
            refuse(socket, QStringLiteral("Nachricht zu lang"));
            return;
        }
        const QList<QByteArray> parts = line.trimmed().split(' ');
        IncomingMessage msg;
        // ok4 starts as true because the payload may be missing.
        bool ok1 = false, ok2 = false, ok3 = false, ok4 = true;
        msg.message = parts.value(0).toUInt(&ok1);
        msg.wParam = parts.value(1).toULongLong(&ok2);
        msg.lParam = parts.value(2).toLongLong(&ok3);
        if (parts.size() > 3) {
            const QByteArray hex = parts.at(3);
            static const QRegularExpression hexOnly(QStringLiteral("^([0-9a-fA-F]{2})*$"));
            // fromHex skips characters that are no hex digits, so without this check a damaged
            // payload would pass as a different one.
            ok4 = hexOnly.match(QString::fromLatin1(hex)).hasMatch();
            msg.payload = QByteArray::fromHex(hex);
        }
        long result = 0;
        bool handled = false;
        // A message dropped here still gets the answer "0" below, so its sender does not wait in
        // vain.
        if (!(ok1 && ok2 && ok3 && ok4 && parts.size() <= 4)) {
            rs_logWarning(QStringLiteral("Fenster \"%1\": unlesbare Nachricht verworfen").arg(m_handle));
        } else if (m_peers.value(pid).handling >= MaxHandling) {
            rs_logWarning(QStringLiteral("Fenster \"%1\": Prozess %2 hat schon %3 Nachrichten in Arbeit").arg(m_handle).arg(pid).arg(MaxHandling));
        } else {
            msg.senderProcessId = peerProcessId(socket);
            // Counted per process and not per connection, because a handler that opens a dialog
            // lets messages of other connections in meanwhile.
            ++m_peers[pid].handling;
            // Set before calling out: when the event loop runs inside the handler, a nested call
            // for this socket returns at once, and this loop takes the waiting lines afterwards.
            socket->setProperty(BusyProperty, true);
            result = answerWindowQuery(msg, &handled);
            if (!handled)
                result = m_handler ? m_handler(msg) : 0;
            // Looked up anew, since nested calls may have changed the map. The count goes down
            // before the socket is checked, so a sender that has left does not hold its place.
            auto it = m_peers.find(pid);
            if (it != m_peers.end() && --it->handling <= 0 && it->connections <= 0)
                m_peers.erase(it);
            if (!socket || socket->property(RefusedProperty).toBool())
                return;
            socket->setProperty(BusyProperty, false);
        }
        QByteArray answer = QByteArray::number(qint64(result));
        // The payload is the third part of the answer, so a value is written before it even when
        // hasValue is not set.
        if (msg.hasValue || !msg.answerPayload.isEmpty())
            answer += ' ' + QByteArray::number(msg.value);
        if (!msg.answerPayload.isEmpty())
            answer += ' ' + msg.answerPayload.left(MaxPayload).toHex();
        socket->write(answer + '\n');
        // Sends the answer now, because the next waiting message may keep its handler busy for
        // long.
        socket->flush();
    }
    // A line that never ends within the bound is no message.
    if (socket && !socket->canReadLine() && socket->bytesAvailable() > MaxLineBytes)
        refuse(socket, QStringLiteral("Nachricht zu lang"));
}

} // namespace Gdi
} // namespace WinApi
} // namespace QorPlatformApi
