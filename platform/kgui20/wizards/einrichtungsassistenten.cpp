#include "kgui20/wizards/einrichtungsassistenten.h"
#include "qorservices512/message.h"

namespace {
QStringList& startedList()
{
    static QStringList l;
    return l;
}
} // namespace

void startKXAEinrichtung(QWidget* parent, int startpoint)
{
    startedList() << QStringLiteral("KXA(%1)").arg(startpoint);
    QorServices::Message::notAvailable(parent);
}

void startAbrufEinrichtung(QWidget* parent)
{
    startedList() << QStringLiteral("Abruf");
    QorServices::Message::notAvailable(parent);
}

bool qorRestoreBackupAssistent::start(QWidget* parent, int kind, QString& fallpfad)
{
    startedList() << QStringLiteral("Restore(%1,%2)").arg(kind).arg(fallpfad);
    QorServices::Message::notAvailable(parent);
    return false;
}

QStringList EinrichtungsAssistenten::started() { return startedList(); }
void EinrichtungsAssistenten::clear() { startedList().clear(); }
