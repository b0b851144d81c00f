#pragma once
#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QListWidget;

// The developer's command window: the developer commands of the main window, each run by the
// name of its slot (no arguments) through the window's meta-object. The program registers its
// commands at start-up; the window opens when the INI section "DevCmdWin" has "visible" set.
class rsDevCmdWindow : public QWidget
{
    Q_OBJECT
public:
    struct Command
    {
        QString caption;
        QByteArray slot;
    };
    static void registerCommand(const QString& caption, const QByteArray& slot);
    static QList<Command> commands();

    rsDevCmdWindow(QObject* target, QWidget* parent);
    // Runs the command of that row; false for a row or slot that does not exist.
    bool run(int row);
    QListWidget* list() const { return m_list; }

private:
    QPointer<QObject> m_target;
    QListWidget* m_list;
};
