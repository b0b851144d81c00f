#pragma once
#include "kgui20/mainwindow/rsevents.h"
#include <QList>
#include <QObject>

namespace testkit {

// Records the commands that reach an object (posted or sent), in order; it lets them pass.
class CommandSpy : public QObject
{
public:
    explicit CommandSpy(QObject* target = nullptr)
    {
        if (target)
            target->installEventFilter(this);
    }
    QList<rsCommandEvt> posted;
    QList<int> ids() const
    {
        QList<int> out;
        for (const rsCommandEvt& e : posted)
            out << e.getCommandId();
        return out;
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == rsCommandEvt::EventType)
            posted << *static_cast<rsCommandEvt*>(e);
        return false;
    }
};

} // namespace testkit
