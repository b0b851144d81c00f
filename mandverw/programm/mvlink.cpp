/*
 * Drives one hand-over at a time as a chain of steps. editCase looks for a running tax program and
 * starts one if it finds none, waitForStarted polls for the new program's window, and handOverTo
 * sends the case; finish ends the chain and reports the result through handedOver. The searches
 * and messages block, so they run in workers through runAsync with copies of the values they need,
 * while the members change in callbacks on the link's own thread. After a successful hand-over
 * m_taxWindow names the partner, and onEvent asks that window for its status when the named event
 * fires.
 */
#include "mvlink.h"
#include "qorplatformapi512/winapigdi.h"
#include "qorplatformapi512/winapikernel.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSettings>
#include <QThread>
#include <QWidget>
#include <QtConcurrent>

namespace Gdi = QorPlatformApi::WinApi::Gdi;
namespace Kernel = QorPlatformApi::WinApi::Kernel;

namespace {
constexpr unsigned WmCommand = 273;
// The size includes the terminating zero: a path of 259 bytes passes the check in editCase, one of
// 260 is refused.
constexpr int PathBytes = 260;
// A command may open a case or ask the user something before it answers.
constexpr int CommandTimeoutMs = 10 * 60 * 1000;
constexpr int StartTimeoutMs = 90 * 1000;
const QString EventName = QStringLiteral("mv_waitfor_veno");

// Both sides have to register the same text to get the same message number, so the string is part
// of the protocol.
unsigned mvMessage() { return Gdi::registerWindowMessage(QStringLiteral("WM_RS_MV_MESSAGE")); }

// The process runs the tax program want (a canonical path); workers ask this, never the link.
bool runsProgram(qint64 pid, const QString& want)
{
    // This program's own windows are in the searched list too, so its process is ruled out. An
    // empty want, which canonicalFilePath gives for a missing file, matches nothing.
    if (pid <= 0 || pid == QCoreApplication::applicationPid() || want.isEmpty())
        return false;
    const QString exe = Kernel::processExecutable(pid);
    return !exe.isEmpty() && exe == want;
}
} // namespace

MvLink::MvLink(QWidget* window, const QString& folder, QObject* parent) : QObject(parent), m_window(window), m_folder(folder)
{
    // The returned number is the answer the sender gets: 1 for a command that was taken, 0 for
    // everything else.
    m_bus = new Gdi::MessageWindow(
        Gdi::newWindowHandle(),
        [this](Gdi::IncomingMessage& msg) -> long {
            // The tax program tells its end (command 2018); nothing else is asked of us.
            if (msg.message == WmCommand && msg.wParam == 2018 && isTrustedTaxProcess(msg.senderProcessId)) {
                emit progress(QStringLiteral("Das Steuerprogramm wurde beendet."));
                // Without a window onEvent stays idle until the next successful hand-over sets
                // one.
                m_taxWindow.clear();
                return 1;
            }
            return 0;
        },
        window);
    m_event = new QLocalServer(this);
    // A failure here is only logged: cases can still be handed over, but saves and returns are
    // then not reported.
    QString why;
    if (!Gdi::listenOnWindow(*m_event, Kernel::namedEventWindow(EventName), &why))
        qWarning("Mandantenverwaltung: Ereignis nicht verfügbar: %s", qPrintable(why));
    connect(m_event, &QLocalServer::newConnection, this, [this] {
        // One newConnection signal can stand for several waiting connections, hence the loop.
        while (QLocalSocket* s = m_event->nextPendingConnection()) {
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                // The content does not matter, only that something arrived; what happened is asked
                // for in onEvent.
                s->readAll();
                onEvent();
            });
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        }
    });
}

// Each polling worker holds its own shared pointer to the flag, so it can still read it after the
// link is gone and leave its loop early.
MvLink::~MvLink() { *m_stop = true; }

QString MvLink::taxProgram() const
{
    const QSettings ini(QDir(m_folder).filePath(QStringLiteral("mandantenverwaltung.ini")), QSettings::IniFormat);
    const QString configured = ini.value(QStringLiteral("Programme/Steuerprogramm")).toString();
    if (!configured.isEmpty())
        return configured;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tellumar"));
}

bool MvLink::isTrustedTaxProcess(qint64 pid) const
{
    // The canonical path has links and ".." resolved, which the plain text comparison in
    // runsProgram relies on.
    return runsProgram(pid, QFileInfo(taxProgram()).canonicalFilePath());
}

QString MvLink::ownWindow() const { return m_bus->handle(); }

// Runs work in a pool thread and then its result through then on the link's thread. The watcher is
// a child of the link: if the link is destroyed first, then is not called, so callbacks may use
// this, but work must not.
template <typename R>
void MvLink::runAsync(std::function<R()> work, std::function<void(R)> then)
{
    auto* watcher = new QFutureWatcher<R>(this);
    // Connected before setFuture, so that work which ends at once is not missed.
    connect(watcher, &QFutureWatcher<R>::finished, this, [watcher, then] {
        then(watcher->result());
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run(work));
}

void MvLink::finish(bool ok, const QString& text)
{
    // Cleared before the signal, so that a slot may call editCase again directly.
    m_busy = false;
    emit handedOver(ok, text);
}

void MvLink::editCase(const Handover& handover)
{
    // The refusal is emitted directly instead of through finish, because finish would clear m_busy
    // for the hand-over that is still running.
    if (m_busy) {
        emit handedOver(false, QStringLiteral("Es wird gerade schon ein Fall an das Steuerprogramm übergeben."));
        return;
    }
    // Bytes in the local encoding count, not characters: in UTF-8 an "ü" takes two.
    for (const QString& path : {handover.caseFile, handover.database})
        if (path.toLocal8Bit().size() >= PathBytes) {
            emit handedOver(false, QStringLiteral("Der Pfad „%1“ ist für das Steuerprogramm zu lang.").arg(path));
            return;
        }
    m_busy = true;
    m_current = handover;
    emit progress(QStringLiteral("Das Steuerprogramm wird gesucht …"));
    // 0 when the link has no running process of its own; runsProgram rejects 0, so it then matches
    // no window.
    const qint64 started = m_process && m_process->state() != QProcess::NotRunning ? m_process->processId() : 0;
    const QString own = ownWindow();
    const QString want = QFileInfo(taxProgram()).canonicalFilePath();
    // A tax program of the client management that runs already takes the case: ours first.
    runAsync<QString>(
        [want, started, own]() -> QString {
            QString other;
            // The empty handle begins the list, each handle found is passed back to get the next,
            // and an empty result ends the walk.
            for (Gdi::WindowHandle w = Gdi::findWindowEx(QString(), QString(), QString(), QString()); !w.isEmpty();
                 w = Gdi::findWindowEx(QString(), w, QString(), QString())) {
                if (w == own || w.startsWith(QLatin1String("event.")))
                    continue;
                const qint64 pid = Gdi::windowProcessId(w);
                if (!runsProgram(pid, want))
                    continue;
                // The process started by this link wins at once, others only supply the first
                // match: with windows of processes 41 and 57 and started = 57, the window of 57 is
                // returned although 41 came first.
                if (pid == started)
                    return w;
                if (other.isEmpty())
                    other = w;
            }
            return other;
        },
        [this](QString window) {
            if (!window.isEmpty()) {
                handOverTo(window);
                return;
            }
            const QString program = taxProgram();
            if (!QFileInfo(program).isExecutable()) {
                finish(false, QStringLiteral("Das Steuerprogramm „%1“ wurde nicht gefunden.").arg(program));
                return;
            }
            emit progress(QStringLiteral("Das Steuerprogramm wird gestartet …"));
            m_process = new QProcess(this);
            m_process->setProgram(program);
            m_process->setArguments({QStringLiteral("/CLIENT")});
            m_process->setProcessChannelMode(QProcess::ForwardedChannels);
            m_process->start();
            // Waits until the process exists, not until it has a window; waitForStarted does that
            // without blocking this thread.
            if (!m_process->waitForStarted(10000)) {
                finish(false, QStringLiteral("Das Steuerprogramm „%1“ konnte nicht gestartet werden: %2").arg(program, m_process->errorString()));
                m_process->deleteLater();
                return;
            }
            waitForStarted();
        });
}

void MvLink::waitForStarted()
{
    // Read here because the QProcess belongs to this thread; the worker gets only the number.
    const qint64 pid = m_process ? m_process->processId() : 0;
    const QString want = QFileInfo(taxProgram()).canonicalFilePath();
    const std::shared_ptr<std::atomic<bool>> stop = m_stop;
    runAsync<QString>(
        [want, pid, stop]() -> QString {
            QElapsedTimer t;
            t.start();
            while (!*stop && t.elapsed() < StartTimeoutMs) {
                for (Gdi::WindowHandle w = Gdi::findWindowEx(QString(), QString(), QString(), QString()); !w.isEmpty();
                     w = Gdi::findWindowEx(QString(), w, QString(), QString()))
                    if (!w.startsWith(QLatin1String("event.")) && Gdi::windowProcessId(w) == pid && runsProgram(pid, want))
                        return w;
                QThread::msleep(250);
            }
            return QString();
        },
        [this](QString window) {
            if (window.isEmpty()) {
                finish(false, QStringLiteral("Das Steuerprogramm hat sich nicht gemeldet."));
                return;
            }
            handOverTo(window);
        });
}

// Holds the whole conversation in one worker. It returns an empty string on success, else the
// German reason for the user, which the callback passes to finish.
void MvLink::handOverTo(const QString& window)
{
    emit progress(QStringLiteral("Der Fall wird an das Steuerprogramm übergeben …"));
    const Handover h = m_current;
    const qint64 pid = QCoreApplication::applicationPid();
    const qint64 own = ownWindow().toLongLong();
    runAsync<QString>(
        [self = QPointer<MvLink>(this), stop = m_stop, window, h, pid, own]() -> QString {
            const unsigned mv = mvMessage();
            auto send = [&](unsigned action, qint64 argument, const QByteArray& payload = QByteArray()) {
                return Gdi::sendMessageEx(window, mv, action, argument, payload).result == 1;
            };
            // The zero byte ends the text for the receiver. An empty path is therefore sent as a
            // single zero byte, as command 102 does for a new case.
            auto path = [](const QString& p) { return p.toLocal8Bit() + '\0'; };
            if (!send(100, pid) || !send(101, own))
                return QStringLiteral("Das Steuerprogramm hat die Mandantenverwaltung nicht als Partner angenommen.");
            const Gdi::MessageAnswer mode =
                Gdi::sendMessageEx(window, Gdi::registerWindowMessage(QStringLiteral("WM_RS_ISUXBCONNECTORMVMODE_MESSAGE")), quintptr(pid), 1,
                                   QByteArray());
            if (mode.result != 1 || !mode.hasValue || mode.value != 1) {
                send(100, 0);
                return QStringLiteral("Das laufende Steuerprogramm arbeitet nicht für die Mandantenverwaltung. Bitte beenden "
                                      "Sie es und wählen Sie „Fall bearbeiten“ noch einmal.");
            }
            // The case to open (or, for a new one, nothing to take over), where it is saved, and
            // the client database with the client's and the case's numbers.
            const bool ok = send(102, 1, path(h.existing ? h.caseFile : QString())) && send(103, 1, path(h.caseFile))
                            && send(104, 1, path(h.database)) && send(105, h.mandantNr) && send(106, 0) && send(107, h.fallNr);
            // The chain stops at the first command not answered with 1. Command 106 with 0 clears
            // the status that onEvent reads later, so that nothing left from an earlier case is
            // reported for this one.
            if (!ok)
                return QStringLiteral("Die Angaben des Falls konnten nicht an das Steuerprogramm übergeben werden.");
            Gdi::sendMessageEx(window, Gdi::registerWindowMessage(QStringLiteral("WM_MV_SETFORGROUNDWINDOW")), quintptr(pid), 1,
                               QByteArray());
            // A dialog open in the tax program (its login at the start, a question) is finished
            // first: its commands would take the case away under it.
            QElapsedTimer waited;
            waited.start();
            bool told = false;
            for (;;) {
                const Gdi::MessageAnswer modal = Gdi::sendMessageEx(window, mv, 201, 1, QByteArray());
                if (modal.result != 1)
                    return QStringLiteral("Das Steuerprogramm antwortet nicht.");
                if (modal.value == 0)
                    break;
                if (*stop || waited.elapsed() > CommandTimeoutMs)
                    return QStringLiteral("Im Steuerprogramm ist noch ein Dialog offen. Bitte schließen Sie ihn und wählen Sie "
                                          "„Fall bearbeiten“ noch einmal.");
                if (!told) {
                    told = true;
                    // The signal is emitted from the application's thread, not from this worker,
                    // and self is tested there because the link may have gone in the meantime.
                    QMetaObject::invokeMethod(qApp, [self] {
                        if (self)
                            emit self->progress(QStringLiteral("Im Steuerprogramm ist ein Dialog offen (etwa die Anmeldung). Der Fall "
                                                           "wird übergeben, sobald er geschlossen ist."));
                    });
                }
                QThread::msleep(500);
            }
            if (h.existing) {
                if (Gdi::sendMessageEx(window, WmCommand, 3061, 0, QByteArray(), CommandTimeoutMs).result == 0)
                    return QStringLiteral("Das Steuerprogramm hat den Fall „%1“ nicht geöffnet.").arg(h.caseFile);
            } else {
                // The order matters: 3060 goes first, and the answer to 1252 decides whether the
                // new case counts as created.
                Gdi::sendMessageEx(window, WmCommand, 3060, 0, QByteArray(), CommandTimeoutMs);
                if (Gdi::sendMessageEx(window, WmCommand, 1252, 0, QByteArray(), CommandTimeoutMs).result == 0)
                    return QStringLiteral("Das Steuerprogramm hat den neuen Fall nicht angelegt.");
            }
            return QString();
        },
        [this, window](QString error) {
            if (error.isEmpty()) {
                m_taxWindow = window;
                finish(true, QStringLiteral("Der Fall wird im Steuerprogramm bearbeitet."));
            } else {
                finish(false, error);
            }
        });
}

void MvLink::onEvent()
{
    // One status query runs at a time, and without a partner window there is nobody to ask.
    if (m_taxWindow.isEmpty() || m_statusPending)
        return;
    m_statusPending = true;
    const QString window = m_taxWindow;
    runAsync<quint32>(
        [window]() -> quint32 {
            const unsigned mv = mvMessage();
            const Gdi::MessageAnswer a = Gdi::sendMessageEx(window, mv, 200, 1, QByteArray());
            if (a.result != 1 || !a.hasValue)
                return 0;
            // The bits are taken: the next event reports only what happened since.
            if (a.value & 0x3)
                Gdi::sendMessageEx(window, mv, 106, qint64(a.value & ~0x3u), QByteArray());
            // The value still holds the bits just taken: for 0x7 the tax program gets 0x4 back,
            // while the callback sees 0x7 and emits both signals, caseSaved first.
            return a.value;
        },
        [this](quint32 status) {
            m_statusPending = false;
            if (status & 0x2)
                emit caseSaved(m_current.mandantNr, m_current.fallNr);
            if (status & 0x1)
                emit userReturned(m_current.mandantNr, m_current.fallNr);
        });
}
