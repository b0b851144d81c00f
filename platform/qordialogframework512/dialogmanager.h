#pragma once
#include <QDialog>
#include <QStringList>
#include <QWidget>
#include "qordialogframeworkcore512/elements.h"

// The newer dialog framework: a manager opens dialogs by their navigation path and reports
// to one observer, the window that shows them.
namespace Manager {

class IManagerObserver
{
public:
    virtual ~IManagerObserver() = default;
};

class DialogManager
{
public:
    // The manager of that type (the program uses 1).
    static DialogManager* instance(int type);

    bool hasObserver() const { return m_observer != nullptr; }
    IManagerObserver* observer() const { return m_observer; }
    void setObserver(IManagerObserver* observer) { m_observer = observer; }

    // Opens the dialog of a navigation path; ok is false when the path names no dialog of
    // the navigation tree. Answers the path that was opened.
    QString openDialog(const QString& naviPath, int mode, const QString& a, const QString& b, bool& ok);
    QStringList openedPaths() const { return m_opened; }
    // The controller of the dialog a service provider names (its navigation path names a node
    // of the navigation tree that has a dialog); null otherwise. The caller owns it.
    Elements::Controller::DialogController* createDialogController(const Elements::Controller::ServiceProvider& provider,
                                                                   void* parent);
    void resetForTests();

private:
    IManagerObserver* m_observer = nullptr;
    QStringList m_opened;
};

} // namespace Manager

namespace Container {

// The window in which the manager's dialogs are shown.
class DialogWindow : public QWidget, public Manager::IManagerObserver
{
    Q_OBJECT
public:
    DialogWindow(Manager::DialogManager* manager, QWidget* parent);
    ~DialogWindow() override;
    Manager::DialogManager* manager() const { return m_manager; }

private:
    Manager::DialogManager* m_manager;
};

// Modal frame around a dialog window; runs through the interaction seam.
class ModalDialogContainer : public QDialog
{
    Q_OBJECT
public:
    ModalDialogContainer(Manager::DialogManager* manager, DialogWindow* window, QWidget* parent);
    int exec() override;
    DialogWindow* dialogWindow() const { return m_window; }

private:
    Manager::DialogManager* m_manager;
    DialogWindow* m_window;
};

} // namespace Container
