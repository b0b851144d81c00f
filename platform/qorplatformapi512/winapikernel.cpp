#include "winapikernel.h"
#include "winapigdi.h"
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <atomic>
#include <cerrno>
#include <signal.h>
#include <unistd.h>

namespace {
std::atomic<unsigned> g_errorMode{0};
}

namespace QorPlatformApi {
namespace WinApi {
namespace Kernel {
unsigned setErrorMode(unsigned mode) { return g_errorMode.exchange(mode); }
unsigned errorMode() { return g_errorMode.load(); }
bool isProcessAlive(long long pid)
{
    if (pid <= 0 || static_cast<pid_t>(pid) != pid)
        return false;
    if (::kill(static_cast<pid_t>(pid), 0) == 0)
        return true;
    return errno == EPERM;
}

long long currentProcessId() { return ::getpid(); }

QString processExecutable(long long pid)
{
    if (pid <= 0 || static_cast<pid_t>(pid) != pid)
        return QString();
    const QFileInfo exe(QStringLiteral("/proc/%1/exe").arg(pid));
    const QString target = exe.symLinkTarget();
    // A replaced executable reads "... (deleted)": it is no longer the program it claims to be.
    if (target.isEmpty() || target.endsWith(QLatin1String(" (deleted)")))
        return QString();
    return QFileInfo(target).canonicalFilePath();
}

bool isProcessInFolder(long long pid, const QString& folder)
{
    const QString exe = processExecutable(pid);
    if (exe.isEmpty() || folder.isEmpty())
        return false;
    const QString dir = QFileInfo(exe).absolutePath();
    const QString want = QFileInfo(folder).canonicalFilePath();
    return !want.isEmpty() && QDir::cleanPath(dir).compare(QDir::cleanPath(want), Qt::CaseInsensitive) == 0;
}

QString namedEventWindow(const QString& name) { return QStringLiteral("event.") + name; }

bool setNamedEvent(const QString& name)
{
    QLocalSocket socket;
    if (!Gdi::connectToWindow(socket, namedEventWindow(name), 500))
        return false;
    socket.write("set\n");
    const bool ok = socket.waitForBytesWritten(500);
    socket.disconnectFromServer();
    return ok;
}
} // namespace Kernel
} // namespace WinApi
} // namespace QorPlatformApi
