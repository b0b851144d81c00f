#include "fakewindow.h"
#include "qorplatformapi512/winapigdi.h"
#include <QLocalServer>
#include <QLocalSocket>
#include <QMutexLocker>

namespace testkit {

FakeWindow::FakeWindow(const QString& handle, long answer) : m_handle(handle)
{
    m_server = new QLocalServer;
    m_server->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_server, &QObject::deleteLater);
    QObject::connect(m_server, &QLocalServer::newConnection, m_server, [this, answer] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, answer] {
                while (socket->canReadLine()) {
                    const QString line = QString::fromLatin1(socket->readLine()).trimmed();
                    {
                        QMutexLocker lock(&m_mutex);
                        m_received << line;
                    }
                    socket->write(QByteArray::number(qint64(answer)) + '\n');
                    socket->flush();
                }
            });
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    m_thread.start();
    QMetaObject::invokeMethod(
        m_server, [this] { QorPlatformApi::WinApi::Gdi::listenOnWindow(*m_server, m_handle); }, Qt::BlockingQueuedConnection);
}

FakeWindow::~FakeWindow()
{
    m_thread.quit();
    m_thread.wait();
}

QStringList FakeWindow::received() const
{
    QMutexLocker lock(&m_mutex);
    return m_received;
}

} // namespace testkit
