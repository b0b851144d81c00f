#include "kgui20/mainwindow/rsevents.h"
#include "kgui20/mainwindow/rscommonmainwindow.h"
#include "qorplatformapi512/rslog.h"
#include <QCoreApplication>

rsCommandEvt::rsCommandEvt(int commandId, long value)
    : rsEvent(EventType, WM_COMMAND, static_cast<quintptr>(commandId & 0xFFFF), value),
      m_commandId(static_cast<unsigned short>(commandId & 0xFFFF))
{
}

rsCommandEvt::rsCommandEvt(int commandId, const QString& value)
    : rsEvent(EventType, WM_COMMAND, static_cast<quintptr>(commandId & 0xFFFF), 0),
      m_LParamType(HAS_STRING_VALUE),
      m_commandId(static_cast<unsigned short>(commandId & 0xFFFF)),
      m_string(value)
{
}

rsCommandEvt::rsCommandEvt(QObject* target, QorCommandID commandId)
    : rsEvent(EventType, target, WM_COMMAND, static_cast<quintptr>(commandId), 0, 0),
      m_LParamType(HAS_NUMERIC_VALUE),
      m_commandId(commandId)
{
}

QString rsCommandEvt::getStringValue() const
{
    if (m_LParamType != HAS_STRING_VALUE) {
        qor_logAssert(__FILE__, __LINE__, QStringLiteral("Kein Stringwert gesetzt."));
        return QString();
    }
    return m_string;
}

namespace QOR {
namespace global {

namespace {
QObject* resolve(QObject* target)
{
    return target ? target : rs_getCommonMainWindow();
}

long sendNow(rsCommandEvt& evt, QObject* target)
{
    QObject* t = resolve(target);
    if (auto* w = qobject_cast<rsCommonMainWindow*>(t))
        return w->command(&evt);
    if (t) {
        QCoreApplication::sendEvent(t, &evt);
        return evt.isAccepted() ? 1 : 0;
    }
    return 0;
}
} // namespace

void PostQtWmCommand(int commandId, long value, QObject* target)
{
    if (QObject* t = resolve(target))
        QCoreApplication::postEvent(t, new rsCommandEvt(commandId, value));
}

void PostQtWmCommand(int commandId, const QString& value, QObject* target)
{
    if (QObject* t = resolve(target))
        QCoreApplication::postEvent(t, new rsCommandEvt(commandId, value));
}

long SendQtWmCommand(int commandId, long value, QObject* target)
{
    rsCommandEvt evt(commandId, value);
    return sendNow(evt, target);
}

long SendQtWmCommand(int commandId, const QString& value, QObject* target)
{
    rsCommandEvt evt(commandId, value);
    return sendNow(evt, target);
}

void PostQtWmCommandEvent(rsCommandEvt* evt, QObject* target)
{
    PostQtEvent(evt, target);
}

long SendQtWmCommandEvent(rsCommandEvt& evt, QObject* target) { return sendNow(evt, target); }

void PostQtEvent(QEvent* event, QObject* target)
{
    if (QObject* t = resolve(target))
        QCoreApplication::postEvent(t, event);
    else
        delete event;
}

} // namespace global
} // namespace QOR
