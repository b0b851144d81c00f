#include "kgui20/mainwindow/rssinglemenus.h"
#include "kgui20/mainwindow/rscommands.h"
#include <QAction>
#include <QCoreApplication>
#include <QMenu>

rsSingleMenus::rsSingleMenus() : QObject(QCoreApplication::instance())
{
    connect(rsCommands::getInstance(), &rsCommands::modeApplied, this, &rsSingleMenus::refresh);
}

rsSingleMenus* rsSingleMenus::getInstance()
{
    static QPointer<rsSingleMenus> instance;
    if (!instance)
        instance = new rsSingleMenus;
    return instance;
}

QMenuBar* rsSingleMenus::createMenuBar()
{
    rsCommands* commands = rsCommands::getInstance();
    if (commands->rows().isEmpty())
        return nullptr;
    auto* bar = new QMenuBar;
    bar->setObjectName(QStringLiteral("rsMenuBar"));
    for (const QString& tab : commands->tabs()) {
        QMenu* menu = bar->addMenu(tab);
        bool first = true;
        for (const QString& group : commands->groups(tab)) {
            if (!first)
                menu->addSeparator();
            first = false;
            for (int id : commands->idsOf(tab, group))
                menu->addAction(commands->action(id));
        }
    }
    m_menuBar = bar;
    refresh();
    return bar;
}

void rsSingleMenus::refresh()
{
    if (!m_menuBar)
        return;
    for (QAction* menuAction : m_menuBar->actions()) {
        QMenu* menu = menuAction->menu();
        if (!menu)
            continue;
        bool any = false;
        for (QAction* a : menu->actions())
            any = any || (!a->isSeparator() && a->isVisible());
        menuAction->setVisible(any);
    }
}
