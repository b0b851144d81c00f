#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class QLocalServer;
class QProcess;
class QWidget;
namespace QorPlatformApi {
namespace WinApi {
namespace Gdi {
class MessageWindow;
}
} // namespace WinApi
} // namespace QorPlatformApi

// The client-management side of the conversation with the tax program: finds (or starts) the
// tax program, hands it a case through "WM_RS_MV_MESSAGE" and hears through the event
// "mv_waitfor_veno" when the user returns or the case was saved. Only a process whose
// executable is the configured tax program is talked to. The bus calls run off the GUI thread.
class MvLink : public QObject
{
    Q_OBJECT
public:
    struct Handover
    {
        int mandantNr = 0;
        int fallNr = 0;
        QString caseFile;   // where the case lies, or is saved the first time
        QString database;   // the client database
        bool existing = false;
    };

    // folder: the program's data folder (its settings file "mandantenverwaltung.ini").
    MvLink(QWidget* window, const QString& folder, QObject* parent = nullptr);
    ~MvLink() override;

    // The tax program: key "Steuerprogramm" of section "Programme" in the settings file, else
    // "tellumar" beside this program.
    QString taxProgram() const;
    bool isTrustedTaxProcess(qint64 pid) const;
    QString ownWindow() const;
    bool isBusy() const { return m_busy; }

    // Hands the case to a running tax program of the client management, or starts one first.
    void editCase(const Handover& handover);

signals:
    void progress(const QString& text);
    // The hand-over ended: ok, or the German reason.
    void handedOver(bool ok, const QString& text);
    void caseSaved(int mandantNr, int fallNr);
    void userReturned(int mandantNr, int fallNr);

private:
    template <typename R>
    void runAsync(std::function<R()> work, std::function<void(R)> then);
    void handOverTo(const QString& window);
    void waitForStarted();
    void onEvent();
    void finish(bool ok, const QString& text);

    QWidget* m_window = nullptr;
    QString m_folder;
    QorPlatformApi::WinApi::Gdi::MessageWindow* m_bus = nullptr;
    QLocalServer* m_event = nullptr;
    QPointer<QProcess> m_process;
    QString m_taxWindow;
    Handover m_current;
    bool m_busy = false;
    bool m_statusPending = false;
    // Set when the link goes: a worker still waiting gives up.
    std::shared_ptr<std::atomic<bool>> m_stop = std::make_shared<std::atomic<bool>>(false);
};
