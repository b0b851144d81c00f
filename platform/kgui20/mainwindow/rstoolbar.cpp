#include "kgui20/mainwindow/rstoolbar.h"
#include "kgui20/mainwindow/rscommands.h"
#include <QAction>

rsToolBar::rsToolBar(QWidget* parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("rsToolBar"));
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(20, 20));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

QAction* rsToolBar::addCommand(int id)
{
    rsCommands* commands = rsCommands::getInstance();
    QAction* shared = commands->action(id);
    if (!shared)
        return nullptr;
    auto* a = new QAction(shared->icon(), shared->text(), this);
    a->setData(id);
    a->setVisible(shared->isVisible());
    a->setEnabled(shared->isEnabled());
    connect(a, &QAction::triggered, this, [id] { rsCommands::post(id); });
    // The program mode decides as for the command's own action.
    connect(commands, &rsCommands::modeApplied, a, [a, id] {
        const bool on = rsCommands::getInstance()->isShown(id);
        a->setVisible(on);
        a->setEnabled(on);
    });
    addAction(a);
    return a;
}

void rsToolBar::addQuickAccessCommands()
{
    for (const rsCommandRow& r : rsCommands::getInstance()->rows())
        if (r.toolbar)
            addCommand(r.id);
}

QAction* rsToolBar::getAction(int id) const
{
    for (QAction* a : actions())
        if (!a->isSeparator() && a->data().isValid() && a->data().toInt() == id)
            return a;
    return nullptr;
}

void rsToolBar::removeActionsAndDelete()
{
    const QList<QAction*> all = actions();
    for (QAction* a : all) {
        removeAction(a);
        // An action someone else owns (a command's shared action) is only taken off.
        if (a->parent() == this)
            delete a;
    }
}
