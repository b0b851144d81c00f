#pragma once
#include <QString>
#include <QtGlobal>

// Window messages between the programs of one user. A window handle of another program is the
// name of that program's local message socket (per user, no folders in it); a message is one
// line "message wParam lParam", answered with one line holding the result.
namespace QorPlatformApi {
namespace WinApi {
namespace Gdi {
typedef QString WindowHandle;
// Sends the message and waits for the answer (synchronous, as a window message is); 0 when the
// window does not exist, refuses or does not answer in time.
long sendMessage(const WindowHandle& window, unsigned message, quintptr wParam, qintptr lParam, int timeoutMs = 3000);
// The full socket name of a window handle ("" for a name that is no plain name).
QString socketName(const WindowHandle& window);
} // namespace Gdi
} // namespace WinApi
} // namespace QorPlatformApi
