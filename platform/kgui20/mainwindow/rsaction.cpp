#include "kgui20/mainwindow/rsaction.h"

QorActionFactory* QorActionFactory::instance()
{
    static QorActionFactory f;
    return &f;
}

rsAction* QorActionFactory::createOrGet(QObject* parent, const QString& commandName, int)
{
    if (commandName.isEmpty())
        return nullptr;
    if (rsAction* a = m_actions.value(commandName))
        return a;
    auto* a = new rsAction(parent);
    a->setObjectName(commandName);
    m_actions.insert(commandName, a);
    return a;
}
