#pragma once
#include <QToolBar>

// The main window's toolbar. Its buttons are actions of its own, one per command id, that post
// the command like the command's action; removeActionsAndDelete takes them all away.
class rsToolBar : public QToolBar
{
    Q_OBJECT
public:
    explicit rsToolBar(QWidget* parent = nullptr);

    // A button for a command of the table (caption, icon and program modes from it); null for
    // an id the table does not have.
    QAction* addCommand(int id);
    // Buttons for the table's quick-access commands.
    void addQuickAccessCommands();
    // The toolbar's action of the command id, null when it has none.
    QAction* getAction(int id) const;
    // Removes every action and deletes those the toolbar made (widgets placed on it go with them).
    void removeActionsAndDelete();
};
