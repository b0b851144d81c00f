/*
 * Answers the update check by looking for "*.inf" files in the local "Updates" folder, and tells
 * the user when none is there.
 */
#include "kcore20/program/rsinet.h"
#include "qorplatformapi512/folders.h"
#include "qorservices512/message.h"
#include <QDir>

int rsInet::checkUpdateProcess(unsigned long flags)
{
    checkUpdateCalls() << flags;
    // A scripted answer returns before the folder and the message box are touched; the flags are
    // recorded either way.
    if (checkAnswer() >= 0)
        return checkAnswer();
    const QDir updates(QorPlatformApi::Folders::writableHome() + QStringLiteral("/Updates"));
    const bool waiting = updates.exists() && !updates.entryList({QStringLiteral("*.inf")}, QDir::Files).isEmpty();
    if (!waiting)
        QorServices::Message::message(nullptr, QStringLiteral("Programm-Aktualisierung"),
                                      QStringLiteral("Ihr Programm ist auf dem neuesten Stand."));
    return waiting ? 1 : 0;
}
