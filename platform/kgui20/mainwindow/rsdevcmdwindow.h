#pragma once
#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QListWidget;

// The developer's command window: the developer commands of the main window, each run by the
// name of its slot (with its int argument, if any) through the window's meta-object. One list
// feeds it and the "Entwickler" tab: the commands the program registers at start-up, then the
// developer rows of the command table that name a slot, grouped as the table groups them. The
// window opens (from the tab or when the INI section "DevCmdWin" has "visible" set) and runs
// commands only in developer mode.
class rsDevCmdWindow : public QWidget
{
    Q_OBJECT
public:
    struct Command
    {
        QString caption;
        QByteArray slot;
        QString group;
        bool hasArg = false;
        int arg = 0;
        // "slot()" or "slot(int)", as the meta-object names it.
        QByteArray signature() const { return slot + (hasArg ? "(int)" : "()"); }
    };
    static void registerCommand(const QString& caption, const QByteArray& slot,
                                const QString& group = QStringLiteral("Referenzdaten"));
    static QList<Command> commands();

    rsDevCmdWindow(QObject* target, QWidget* parent);
    // Runs the command of that row; false for a row or slot that does not exist.
    bool run(int row);
    QListWidget* list() const { return m_list; }

private:
    QPointer<QObject> m_target;
    QListWidget* m_list;
};
