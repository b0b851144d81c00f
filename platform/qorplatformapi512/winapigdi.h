#pragma once
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QtGlobal>
#include <functional>

class QLocalServer;
class QLocalSocket;

// Window messages between the programs of one user. A window handle of another program names
// that program's local message socket "tellumar-<handle>" in the user's private runtime folder
// (Folders::runtimeFolder, mode 700: no other user can put a socket there, connect to one or
// keep us from listening); a message is one line "message wParam lParam [payload]", answered
// with one line "result [value]". What a Windows message would leave at an address in the
// sender's memory travels as the payload (hexadecimal); what the receiver would write into the
// sender's answer slot comes back as the value. Both ends check that the other runs as the same
// user; which program it is, the receiver checks by its executable (Kernel::processExecutable).
namespace QorPlatformApi {
namespace WinApi {
namespace Gdi {
typedef QString WindowHandle;
// Sends the message and waits for the answer (synchronous, as a window message is); 0 when the
// window does not exist, refuses or does not answer in time.
long sendMessage(const WindowHandle& window, unsigned message, quintptr wParam, qintptr lParam, int timeoutMs = 3000);

struct MessageAnswer
{
    long result = 0;
    bool hasValue = false;
    quint32 value = 0;
    QByteArray payload;   // bytes the receiver gave back (a window's text)
};
// As sendMessage, with the bytes that lie at lParam (at most 4096) and the answer slot's value.
MessageAnswer sendMessageEx(const WindowHandle& window, unsigned message, quintptr wParam, qintptr lParam,
                            const QByteArray& payload, int timeoutMs = 3000);

// The socket path of a window handle in the private runtime folder ("" for a name that is no
// plain name, or when there is no safe runtime folder).
QString socketName(const WindowHandle& window);
// Listens on the window's socket (owner-only access). A socket of the user's own that a program
// that ended left there is removed first; anything else of that name (a file, a link, a socket of
// another user) is refused and left alone. False (with the reason in error) when not listening.
bool listenOnWindow(QLocalServer& server, const WindowHandle& window, QString* error = nullptr);
// Connects to the window's socket: only to a socket of the user's own, and the connection stays
// only when the process at the other end runs as this user. False (with the reason) otherwise.
bool connectToWindow(QLocalSocket& socket, const WindowHandle& window, int timeoutMs, QString* error = nullptr);
// The number of a registered message name: the same in every program of the user (0xC000-0xFFFF).
unsigned registerWindowMessage(const QString& name);
// The process that listens on the window (0 when the window does not exist).
qint64 windowProcessId(const WindowHandle& window);
// The credentials the system gives for the other end of a connected local socket (0 unknown).
qint64 peerProcessId(const QLocalSocket* socket);
// The user the other end of a connected local socket runs as (-1 unknown).
qint64 peerUserId(const QLocalSocket* socket);
// A handle for a new window of this process: a 32-bit number unique among the running
// processes of the user (the process id times 16 plus a counter).
WindowHandle newWindowHandle();

// The top-level windows of the user's programs on the bus, in handle order: the next window
// after `after` (the first for an empty one) of the class (every bus window is a "QWidget"
// window; an empty class is any) and, unless empty, that title. "" when there is none left.
// The parent is not used: only top-level windows are on the bus.
WindowHandle findWindowEx(const WindowHandle& parent, const WindowHandle& after, const QString& className,
                          const QString& windowName);
// The root owner (GA_ROOTOWNER) of a bus window is the window itself.
constexpr int GA_ROOTOWNER = 3;
WindowHandle getAncestor(const WindowHandle& window, int flags);
// What the window's program answers for it: its title ("" when it has none or does not answer),
// whether it is shown, and the request to bring it to the front.
QString getWindowText(const WindowHandle& window);
bool isWindowVisible(const WindowHandle& window);
bool bringWindowToTop(const WindowHandle& window);
// The messages of those three queries (a MessageWindow answers them for the widget it belongs to).
constexpr unsigned WM_GETTEXT = 0x000D;
unsigned isVisibleMessage();
unsigned bringToTopMessage();

// One message that arrived at a window of this program.
struct IncomingMessage
{
    unsigned message = 0;
    quint64 wParam = 0;
    qint64 lParam = 0;
    qint64 senderProcessId = 0; // from the socket's credentials, never from the message
    QByteArray payload;
    bool hasValue = false;
    quint32 value = 0;
    QByteArray answerPayload;   // bytes to give back (at most 4096)
};

// A window of this program on the bus: listens on its handle's socket in the GUI thread and
// hands each message to the handler, whose result (and value) goes back to the sender.
// The window queries (WM_GETTEXT, visible, bring to top) it answers itself for the widget it
// belongs to (its parent), as a window system would.
// What one peer (a process) may ask is bounded, so that no program of the user can make this
// one grow without end or stack up its message boxes: a message line of at most MaxLineBytes;
// on one connection one message handled at a time and at most MaxQueued waiting behind it;
// at most MaxConnections connections and MaxHandling messages in the handler (each may show a
// box) at once. The excess is answered with the bus's refusal, result 0 (as a message that
// cannot be read); a connection that overran its line or its queue is then closed.
class MessageWindow : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaxLineBytes = 2 * 4096 + 100;
    static constexpr int MaxQueued = 8;
    static constexpr int MaxConnections = 4;
    static constexpr int MaxHandling = 2;
    using Handler = std::function<long(IncomingMessage&)>;
    MessageWindow(const WindowHandle& handle, Handler handler, QObject* parent = nullptr);
    ~MessageWindow() override;
    WindowHandle handle() const { return m_handle; }
    bool isListening() const;

private:
    void onConnection();
    void onReadyRead(QLocalSocket* socket);
    // WM_GETTEXT and the visible / bring-to-top queries for the parent widget; handled false
    // for any other message.
    long answerWindowQuery(IncomingMessage& msg, bool* handled);
    // Answers the bus's refusal and closes the connection.
    void refuse(QLocalSocket* socket, const QString& why);
    struct PeerUse
    {
        int connections = 0;
        int handling = 0;
    };
    WindowHandle m_handle;
    Handler m_handler;
    QLocalServer* m_server = nullptr;
    QHash<qint64, PeerUse> m_peers;   // by process id
};
} // namespace Gdi
} // namespace WinApi
} // namespace QorPlatformApi
