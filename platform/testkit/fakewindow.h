#pragma once
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>

class QLocalServer;

namespace testkit {

// Another program's window on the local message bus (QorPlatformApi::WinApi::Gdi): listens on
// its own thread, records every message as "message wParam lParam" and answers `answer`.
class FakeWindow
{
public:
    explicit FakeWindow(const QString& handle, long answer = 1);
    ~FakeWindow();
    QString handle() const { return m_handle; }
    QStringList received() const;

private:
    QString m_handle;
    QThread m_thread;
    QLocalServer* m_server = nullptr;
    mutable QMutex m_mutex;
    QStringList m_received;
};

} // namespace testkit
