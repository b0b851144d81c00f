#include "winapigdi.h"
#include "rslog.h"
#include <QLocalSocket>
#include <QRegularExpression>

namespace QorPlatformApi {
namespace WinApi {
namespace Gdi {

QString socketName(const WindowHandle& window)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.-]{1,80}$"));
    if (!plain.match(window).hasMatch())
        return QString();
    return QStringLiteral("tellumar-%1-%2").arg(QString::fromLocal8Bit(qgetenv("USER")), window);
}

long sendMessage(const WindowHandle& window, unsigned message, quintptr wParam, qintptr lParam, int timeoutMs)
{
    const QString name = socketName(window);
    if (name.isEmpty())
        return 0;
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(timeoutMs)) {
        rs_logWarning(QStringLiteral("Fenster \"%1\" nicht erreichbar: %2").arg(window, socket.errorString()));
        return 0;
    }
    const QByteArray line = QByteArray::number(message) + ' ' + QByteArray::number(quint64(wParam)) + ' '
                            + QByteArray::number(qint64(lParam)) + '\n';
    if (socket.write(line) != line.size() || !socket.waitForBytesWritten(timeoutMs))
        return 0;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs)) {
            rs_logWarning(QStringLiteral("Fenster \"%1\" hat nicht geantwortet").arg(window));
            return 0;
        }
    }
    bool ok = false;
    const long result = socket.readLine().trimmed().toLong(&ok);
    return ok ? result : 0;
}

} // namespace Gdi
} // namespace WinApi
} // namespace QorPlatformApi
