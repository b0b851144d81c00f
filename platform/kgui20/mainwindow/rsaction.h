#pragma once
#include <QAction>
#include <QHash>
#include <QPointer>
#include <QString>

// An action of the framework's command bars.
class rsAction : public QAction
{
    Q_OBJECT
public:
    using QAction::QAction;
    // Checks or unchecks the action even when it was not checkable yet.
    void setCheckedEnforced(bool on) { setCheckedEnforced(this, on); }
    static void setCheckedEnforced(QAction* action, bool on)
    {
        if (!action)
            return;
        action->setCheckable(true);
        action->setChecked(on);
    }
};

// Makes the actions of named commands ("planspiel", "interview") once and hands the same one
// out again.
class QorActionFactory
{
public:
    static QorActionFactory* instance();
    // The action of the named command; null for an empty name.
    rsAction* createOrGet(QObject* parent, const QString& commandName, int flags);
    rsAction* find(const QString& commandName) const { return m_actions.value(commandName); }

private:
    QHash<QString, QPointer<rsAction>> m_actions;
};
