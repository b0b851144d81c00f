// Native window messages of the main window: the autosave tick, the minimum size, the restore
// guard, and the registered messages of the other running programs (another instance, the
// client-management program, the association's connector); the printer list after a device
// change; the check for dependent programs before an update.
#include "mainapp/rsdromainwindow.h"
#include "mandverw/mvmsg.h"
#include "kcore20/program/rserrorexception.h"
#include "kgui20/rscommonapplication.h"
#include "kgui20/dataview/viewcontrollerbase.h"
#include "kgui20/dataview/formularapp.h"
#include "kimp20/rsuxbimport.h"
#include "qorplatformapi512/rslog.h"
#include "qorplatformapi512/winapigdi.h"
#include "qorplatformapi512/winapikernel.h"
#include "qorservices512/interaction.h"
#include "qorservices512/message.h"
#include "qorservices512/messagehinweis.h"
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QMessageBox>
#include <cstring>

namespace Gdi = QorPlatformApi::WinApi::Gdi;
namespace Kernel = QorPlatformApi::WinApi::Kernel;

namespace {
// Handles the window messages that reach the main window from the system and from other running
// programs. dispatch is the entry: it settles some messages itself, leaves restore queries to
// restoreGuard, answers foreground requests with activation, uxbHandOver or a refusal, and gives
// what is not finished to the base class. Answers to queries go back in the busMessage of the
// event, once isPartnerProcess has accepted the sender. Apart from this path, handleSettingChange
// renews the printer list, and checkDependentPrograms loops until no other program from the own
// folder is open or the user gives up.
int g_restoreGuardDepth = 0;

// Counts the running restoreGuard calls. The destructor lowers the count on every way out,
// including an exception, so it cannot stay raised and block later restores.
struct DepthGuard
{
    DepthGuard() { ++g_restoreGuardDepth; }
    ~DepthGuard() { --g_restoreGuardDepth; }
};

// The number belongs to the text: programs that register the same string get the same message.
// Changing a string cuts the link to programs that still use the old one.
unsigned registered(const char* name) { return Gdi::registerWindowMessage(QLatin1String(name)); }

// Only shows the text; dispatch still passes the message to the base class afterwards.
void refuseForeground()
{
    QorServices::Message::message(nullptr, QStringLiteral("Hinweis"),
                                  QStringLiteral("Bitte beenden Sie zuerst das laufende Steuerprogramm."));
}

const QString UxbFailure = QStringLiteral("Der Datenaustausch mit UXB konnte nicht durchgeführt werden auf Grund folgenden Fehlers:\n");
} // namespace

// A process is a partner if it is the client management this program is tied to, or if its
// executable lies in the own program folder.
bool rsDroMainWindow::isPartnerProcess(qint64 pid)
{
    // Rejected before the comparison below, so an unset id of 0 can never match.
    if (pid <= 0)
        return false;
    if (!mvGetWindowHandle().isEmpty() && mvGetThreadId() == pid)
        return true;
    return Kernel::isProcessInFolder(pid, QCoreApplication::applicationDirPath());
}

int rsDroMainWindow::restoreGuardDepth() { return g_restoreGuardDepth; }

// Returns 1 if a call is already running, if the user declines to quit, or after the
// client-management hint has been shown; otherwise 0.
long rsDroMainWindow::restoreGuard()
{
    DepthGuard depth;
    // The message boxes below run an event loop, so a second query can arrive while one is open.
    // It finds depth 2 and is answered with 1, without a second box.
    if (g_restoreGuardDepth > 1)
        return 1;
    if (!isUxbImportConnected())
        return 0;
    rsUxbImport* uxb = rsUxbImport::instance();
    if (uxb->isConnected() && uxb->isLocked()) {
        const bool yes = QorServices::Message::yesNoQuestion(
            isVisible() ? this : nullptr, QStringLiteral("Steuerprogramm beenden?"),
            QStringLiteral("Möchten Sie das Steuerprogramm beenden?\n(Zum reaktivieren des Programms benutzen Sie bitte\n"
                           "die entsprechende Funktion in der Plattform.)"),
            false);
        if (!yes)
            return 1;
        rs_quitApplication();
    }
    if (isMVMode() && statusFlags().isSet(WaitsForClientManagementFlag)) {
        qorMessageHinweis(this,
                          QStringLiteral("<b>Keine Datei geöffnet</b><p>$TR(Den_PROGNAMEN) ist noch mit der Mandantenverwaltung "
                                         "verbunden. Um mit $TR(dem_PROGNAMEN) weiterzuarbeiten, erstellen oder öffnen Sie "
                                         "Dateien über die Mandantenverwaltung.</p>"),
                          false, QStringLiteral("Hinweis"));
        return 1;
    }
    return 0;
}

// True means the data were taken over and the mode selected; dispatch then ends the message. On
// false the message goes on to the base class.
bool rsDroMainWindow::uxbHandOver()
{
    rsUxbImport* uxb = rsUxbImport::instance();
    uxb->unLock();
    rsCommonApplication::activateMainWidget();
    try {
        // Runs before the text and the mode are set: if it throws, both stay as they were, though
        // the lock is already released and the window in front.
        rsUxbImport::UpdatePersData(0, 0);
        emit signal_setMandantText(uxb->getMandantInfo(0));
        handelModiSelection(1, uxb->getUxbModus(), -1, 0);
        return true;
    } catch (const rsErrorException& e) {
        // The box comes before the quit, so the user reads the reason in both cases.
        QorServices::Message::message(nullptr, QStringLiteral("Fehler"), UxbFailure + e.text());
        // Only 64 means the platform wants the program gone; any other failure is told and
        // the program stays.
        if (e.errorCode() == 64)
            rs_quitApplication();
    } catch (const std::exception& e) {
        QorServices::Message::message(nullptr, QStringLiteral("Fehler"), UxbFailure + QString::fromUtf8(e.what()));
    }
    return false;
}

// Fills the reply for a query from a partner. The return value only says whether it was answered;
// the answer itself travels in value.
long rsDroMainWindow::answerQuery(rsEvent* evt, quint32 answer)
{
    Gdi::IncomingMessage* bus = evt->busMessage();
    // The asking process is the one the socket names; the wParam it claims must be that one.
    if (!bus || bus->senderProcessId != qint64(evt->wParam()) || !isPartnerProcess(bus->senderProcessId))
        return 0;
    // Marks the reply as given, so that an answer of 0 differs from no answer.
    bus->hasValue = true;
    bus->value = answer;
    return 1;
}

// A return inside the switch finishes the message here; a break lets it run on through the
// comparisons below to the base class.
long rsDroMainWindow::dispatch(rsEvent* evt)
{
    // Registered at the first call and kept. These numbers are known only at run time and cannot
    // be case labels, hence the if chain after the switch.
    static const unsigned rsForeground = registered("WM_RS_SETFORGROUNDWINDOW20");
    static const unsigned uxbForeground = registered("WM_UXB_SETFORGROUNDWINDOW20");
    static const unsigned mvForeground = registered("WM_MV_SETFORGROUNDWINDOW");
    static const unsigned otherInstance = registered("WM_RS_GET_OTHER_INSTANCE_HWND20");
    static const unsigned connectorMode = registered("WM_RS_ISUXBCONNECTORMVMODE_MESSAGE");
    static const unsigned mvMessage = registered("WM_RS_MV_MESSAGE");

    const unsigned msg = evt->message();
    switch (msg) {
    case WM_TIMER:
        appTimerTimeout();
        break;
    case WM_KEYDOWN:
    case WM_KEYUP:
        // The key also goes to the form view of viewer 1, if there is one, as a new event with the
        // same message and parameters. The break keeps the window's own key handling.
        if (ViewControllerBase* vc = getViewController())
            if (vc->existViewer(1))
                if (rsFormView* view = vc->getFormularView(false, 1))
                    QOR::global::PostQtEvent(new rsEvent(NativeEventType, msg, evt->wParam(), evt->lParam()), view);
        break;
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of wParam internally, so they are masked off: 0xF142
        // matches as well as 0xF140.
        if ((evt->wParam() & 0xFFF0) == 0xF140)
            return 0;
        break;
    case WM_GETMINMAXINFO: {
        QByteArray info = evt->lParamData();
        // MINMAXINFO is a row of 8-byte points, and the fourth, at bytes 24 to 31, is the smallest
        // size the user can drag to. At least 32 bytes are needed; the replacement keeps the
        // length.
        if (info.size() >= 32) {
            const qint32 minimum[2] = {200, 200};
            info.replace(24, 8, QByteArray(reinterpret_cast<const char*>(minimum), 8));
            evt->setLParamData(info);
        }
        return 0;
    }
    case WM_QUERYOPEN:
        return restoreGuard();
    // A command without a busMessage skips both checks and goes straight on to the base class.
    case rsCommandEvt::WM_COMMAND:
        // A command from another program is taken only from a partner.
        if (evt->busMessage() && !isPartnerProcess(evt->busMessage()->senderProcessId)) {
            rs_logWarning(QStringLiteral("Befehl %1 von Prozess %2 abgewiesen").arg(evt->wParam()).arg(evt->busMessage()->senderProcessId));
            return 0;
        }
        // A command from outside while a modal dialog runs would pull the case (or the dialog's
        // parent) away under it: refused, the sender asks again once no dialog is open (201).
        if (evt->busMessage() && QApplication::activeModalWidget()) {
            rs_logWarning(QStringLiteral("Befehl %1 von Prozess %2 abgewiesen: ein Dialog ist offen")
                              .arg(evt->wParam())
                              .arg(evt->busMessage()->senderProcessId));
            return 0;
        }
        break;
    default:
        break;
    }

    if (msg == rsForeground) {
        if (isUxbImportConnected())
            refuseForeground();
        else
            rsCommonApplication::activateMainWidget();
    } else if (msg == uxbForeground) {
        // Only a completed handover returns 1; a refusal or a failed exchange still reaches the
        // base class.
        if (!rsUxbImport::instance()->isConnected())
            refuseForeground();
        else if (uxbHandOver())
            return 1;
    } else if (msg == mvForeground) {
        if (isMVMode()) {
            // Cleared before the window is shown, because restoreGuard answers with its hint as
            // long as this flag is set in client-management mode.
            statusFlags().clear(WaitsForClientManagementFlag);
            if (rsCommonApplication* app = rsCommonApplication::instance())
                if (QWidget* main = app->commonMainWidget())
                    main->show();
            rsCommonApplication::activateMainWidget();
        } else {
            refuseForeground();
        }
    } else if (msg == otherInstance) {
        // While a modal dialog is open the answer is 0 instead of the window id, so the asking
        // instance gets no window to address.
        return answerQuery(evt, QApplication::activeModalWidget() ? 0u : nativeWindowId());
    } else if (msg == connectorMode) {
        return answerQuery(evt, isUxbImportConnected() ? 1u : 0u);
    } else if (msg == mvMessage) {
        MvRequest request;
        Gdi::IncomingMessage* bus = evt->busMessage();
        // Without a busMessage the request keeps its default sender and payload, and a value set
        // by the handler is not sent back.
        if (bus) {
            request.senderProcessId = bus->senderProcessId;
            request.payload = bus->payload;
        }
        const long result = mvHandleMessage(unsigned(evt->wParam()), long(evt->lParam()), request);
        if (bus && request.hasValue) {
            bus->hasValue = true;
            bus->value = request.value;
        }
        return result;
    }
    return rsVezaveMainWindow::dispatch(evt);
}

// Returns 0 on every path; the printer list is the only thing it touches.
int rsDroMainWindow::handleSettingChange(rsEvent* evt)
{
    if (!evt || evt->message() != WM_SETTINGCHANGE || !getViewController() || evt->lParam() == 0)
        return 0;
    const QByteArray data = evt->lParamData();
    QString section;
    // The section name may arrive as UTF-16 or in the local 8-bit encoding, so both are tried.
    // UTF-16 "devices" with its terminator is 16 bytes, 8 units, cut at the zero to 7 characters.
    // The 8-bit form is 8 bytes, also even: it is misread as 4 characters here and recognised
    // below.
    if (data.size() % 2 == 0 && !data.isEmpty()) {
        section = QString::fromUtf16(reinterpret_cast<const char16_t*>(data.constData()), data.size() / 2);
        section.truncate(section.indexOf(QChar(0)) >= 0 ? section.indexOf(QChar(0)) : section.size());
    }
    if (section != QLatin1String("devices")) {
        QByteArray local = data;
        const int zero = local.indexOf('\0');
        if (zero >= 0)
            local.truncate(zero);
        section = QString::fromLocal8Bit(local);
    }
    if (section == QLatin1String("devices"))
        rsPrinterList::updateInstance();
    return 0;
}

// Returns 0 when nothing stands in the way, or the number of programs still open when the user
// cancels.
int checkDependentPrograms()
{
    namespace Gdi = QorPlatformApi::WinApi::Gdi;
    for (;;) {
        // Everything is read anew in each round, since programs may have started or ended while
        // the message was open.
        const qint64 own = Kernel::currentProcessId();
        const qint64 mv = rsDroMainWindow::isMVMode() && !mvGetWindowHandle().isEmpty() ? mvGetThreadId() : 0;
        const QString folder = QCoreApplication::applicationDirPath();
        QMap<qint64, QString> recorded;
        Gdi::WindowHandle visible;
        // Each search starts behind the window found last and ends when no further one is found.
        for (Gdi::WindowHandle w = Gdi::findWindowEx(QString(), QString(), QStringLiteral("QWidget"), QString()); !w.isEmpty();
             w = Gdi::findWindowEx(QString(), w, QStringLiteral("QWidget"), QString())) {
            // Climbs from a dialog to the main window that owns it, so the title and process come
            // from there.
            const Gdi::WindowHandle root = Gdi::getAncestor(w, Gdi::GA_ROOTOWNER);
            const qint64 pid = Gdi::windowProcessId(root);
            if (pid == 0)
                continue;   // gone meanwhile
            if (pid == own) {
                rs_logInfo(QStringLiteral("Eigene Instanz: %1").arg(root));
            } else if (mv != 0 && pid == mv) {
                rs_logInfo(QStringLiteral("Instanz der MV: %1").arg(root));
            } else if (!recorded.contains(pid)) {
                rs_logInfo(QStringLiteral("Fremde Instanz: %1").arg(root));
                const QString exe = Kernel::processExecutable(pid);
                if (exe.isEmpty()) {
                    qor_logAssert("venonative", __LINE__, QStringLiteral("hProcess"));
                } else if (Kernel::isProcessInFolder(pid, folder)) {
                    const QString title = Gdi::getWindowText(root);
                    // One entry per process, named by the first window found for it, or by its
                    // path if that window has no title. The map sorts by process id, and so does
                    // the list shown.
                    recorded.insert(pid, title.isEmpty() ? QDir::toNativeSeparators(exe) : title);
                    if (visible.isEmpty() && Gdi::isWindowVisible(root))
                        visible = root;
                }
            }
            rs_logInfo(QStringLiteral("ProcessId = 0x%1 ThreadId = 0x%2")
                           .arg(QString::number(pid, 16).rightJustified(8, QLatin1Char('0')),
                                QString::number(pid, 16).rightJustified(8, QLatin1Char('0'))));
        }
        if (recorded.isEmpty())
            return 0;
        QStringList names;
        // Titles go into rich text, so a name such as A & B must be escaped to appear as written.
        for (const QString& name : recorded)
            names << name.toHtmlEscaped();
        const QString text = QStringLiteral("<p>Um den Vorgang fortzusetzen, müssen folgende abhängige Programme zuvor beendet "
                                            "werden:<ul><li><b>")
                             + names.join(QStringLiteral("</b></li><li><b>"))
                             + QStringLiteral("</b></li></ul>Bitte beenden Sie die genannten Programme und wählen dann OK, um "
                                              "fortzufahren.</p>");
        QWidget* parent = rsCommonApplication::instance() ? rsCommonApplication::instance()->commonMainWidget() : nullptr;
        // The answer is the button's position: 0 is OK and starts another round, anything else is
        // taken as cancelling.
        if (QorServices::Message::message(parent, QStringLiteral("Hinweis"), text,
                                          QStringList{QStringLiteral("OK"), QStringLiteral("Abbrechen")}, 0)
            != 0)
            return recorded.size();
        // Brings the first visible program forward so that the user can close it. The scan repeats
        // at once, so the message returns until all are gone.
        if (!visible.isEmpty())
            Gdi::bringWindowToTop(visible);
    }
}
