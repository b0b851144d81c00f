#pragma once
#include <QMenuBar>
#include <QObject>
#include <QPointer>

// The framework's menus: one menu per tab of the command table, a section per group, with the
// commands' own actions. The menu bar exists only in editions that have menus (the main
// window builds it then); the window that shows it owns it.
class rsSingleMenus : public QObject
{
    Q_OBJECT
public:
    static rsSingleMenus* getInstance();

    // The menu bar, null while none is built (an edition without menus).
    QMenuBar* getMenuBar() const { return m_menuBar; }
    // A menu bar anew from the command table; the caller installs it.
    QMenuBar* createMenuBar();
    // Hides menus without a command of the current mode.
    void refresh();

private:
    rsSingleMenus();
    QPointer<QMenuBar> m_menuBar;
};
