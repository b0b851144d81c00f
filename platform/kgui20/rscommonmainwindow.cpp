/*
 * Routes command events from Qt's event delivery to the virtual command() and ends them in a
 * fallback that only records the id. event() picks out the events of type rsCommandEvt::EventType
 * and dispatch() narrows them to WM_COMMAND. The base command() answers 0, meaning not handled, so
 * an override passes on only the ids it has no handler for.
 */
#include "rscommonmainwindow.h"
#include "rscommonapplication.h"
#include "qorplatformapi512/rslog.h"

rsCommonMainWindow::rsCommonMainWindow(QWidget* parent, Qt::WindowFlags flags)
    : QorPlatformApi::QorFramelessMainWindow(parent, flags)
{
}

rsCommonMainWindow::~rsCommonMainWindow() = default;

long rsCommonMainWindow::command(rsCommandEvt* evt)
{
    noteFrameworkCommand(evt->getCommandId());
    return 0;
}

long rsCommonMainWindow::dispatch(rsEvent* evt)
{
    // The Qt type is tested as well as the message number, because the static_cast is valid only
    // for a real rsCommandEvt.
    if (evt->message() == rsCommandEvt::WM_COMMAND && evt->type() == rsCommandEvt::EventType)
        return command(static_cast<rsCommandEvt*>(evt));
    return 0;
}

void rsCommonMainWindow::specialAction(const QString& action)
{
    rs_logWarning(QStringLiteral("specialAction ohne Behandlung: ") + action);
}

void rsCommonMainWindow::slotTitlebarSave() {}
void rsCommonMainWindow::slotUndo() {}
void rsCommonMainWindow::slotRedo() {}
void rsCommonMainWindow::slotTitlebarCalculator() {}
void rsCommonMainWindow::onBackstageShown() {}
void rsCommonMainWindow::onBackstageClosed() {}
void rsCommonMainWindow::slotUpdateSaveButton() {}
void rsCommonMainWindow::slotUndoRedoAvailable(bool, bool) {}

bool rsCommonMainWindow::event(QEvent* e)
{
    // Such an event counts as consumed whatever command() answers; a caller that needs the result
    // has to call dispatch() itself.
    if (e->type() == rsCommandEvt::EventType) {
        dispatch(static_cast<rsEvent*>(e));
        return true;
    }
    return QorPlatformApi::QorFramelessMainWindow::event(e);
}

void rsCommonMainWindow::customEvent(QEvent* e)
{
    QorPlatformApi::QorFramelessMainWindow::customEvent(e);
}

long rsVezaveMainWindow::command(rsCommandEvt* evt)
{
    return rsProjectMainWindow::command(evt);
}

rsCommonMainWindow* rs_getCommonMainWindow()
{
    if (auto* app = rsCommonApplication::instance())
        return qobject_cast<rsCommonMainWindow*>(app->commonMainWidget());
    return nullptr;
}
