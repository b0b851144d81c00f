#include "musterfallstart.h"
#include "kcore20/options/rsoptionsglobal.h"
#include "kgui20/mainwindow/rsevents.h"
#include <QCoreApplication>

namespace {
const QString Key = QStringLiteral("MusterfallGeneratorAktiv");
const QString Private = QStringLiteral("Private");
constexpr int OpenCommand = 1316;
} // namespace

bool MusterfallStart::isActive() { return rsOptionsGlobal::getInstance()->getOptionInt(Key, Private) != 0; }

void MusterfallStart::setActive(bool on)
{
    rsOptionsGlobal::getInstance()->updateOptionDataNotPersistent(Key, Private, on ? 1 : 0);
}

MusterfallStart::MusterfallStart(QObject* mainWindow)
    : QObject(mainWindow)
    , m_main(mainWindow)
{
    mainWindow->installEventFilter(this);
}

MusterfallStart* MusterfallStart::begin(QObject* mainWindow)
{
    setActive(true);
    return new MusterfallStart(mainWindow);
}

void MusterfallStart::requested() { QMetaObject::invokeMethod(this, "settleAfterRequest", Qt::QueuedConnection); }

bool MusterfallStart::eventFilter(QObject* watched, QEvent* event)
{
    if (m_inside || m_seen || watched != m_main || event->type() != rsCommandEvt::EventType
        || static_cast<rsCommandEvt*>(event)->getCommandId() != OpenCommand)
        return false;
    // Run the open here, so that the check is queued behind what the load queues itself
    // (the after-load step).
    m_seen = true;
    m_inside = true;
    QCoreApplication::sendEvent(watched, event);
    m_inside = false;
    QMetaObject::invokeMethod(this, "settle", Qt::QueuedConnection);
    return true;
}

void MusterfallStart::settleAfterRequest()
{
    // An open command that reached the window decides when it has run.
    if (!m_seen)
        settle();
}

void MusterfallStart::settle()
{
    // Still set: no load reached the after-load step, so no sample case is being generated.
    if (isActive())
        setActive(false);
    if (m_main)
        m_main->removeEventFilter(this);
    deleteLater();
}

