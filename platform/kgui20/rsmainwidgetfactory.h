#pragma once
#include <QString>
class QObject;
class DialogFrameworkSystemImpl;
class VezavePtrDlgFrameworkAdapter;
class EuroTableEditDatabaseAccess;
class EuroTableEditFkDatabaseAccess;

// Owner of the central widget; keeps the dialog-framework objects the program registered.
class rsMainWidgetFactory
{
public:
    static rsMainWidgetFactory* getMainWidgetFactory();
    // The form-entry application, once the form entry was built (command 3019); null before.
    QObject* getFormularApp() const { return m_formularApp; }
    void setFormularApp(QObject* app) { m_formularApp = app; }
    void setDialogFrameworkSystem(DialogFrameworkSystemImpl* system, VezavePtrDlgFrameworkAdapter* adapter,
                                  EuroTableEditDatabaseAccess* tableEdit, EuroTableEditFkDatabaseAccess* fkTableEdit);
    DialogFrameworkSystemImpl* system() const { return m_system; }
    VezavePtrDlgFrameworkAdapter* adapter() const { return m_adapter; }
    EuroTableEditDatabaseAccess* tableEdit() const { return m_tableEdit; }
    EuroTableEditFkDatabaseAccess* fkTableEdit() const { return m_fkTableEdit; }
    // Dialog path of the dialog shown last (the flags are the framework's; any value gives it).
    QString getLastDlgPath(bool = false, bool = true) const { return m_lastDlgPath; }
    void setLastDlgPath(const QString& path) { m_lastDlgPath = path; }

private:
    DialogFrameworkSystemImpl* m_system = nullptr;
    VezavePtrDlgFrameworkAdapter* m_adapter = nullptr;
    EuroTableEditDatabaseAccess* m_tableEdit = nullptr;
    EuroTableEditFkDatabaseAccess* m_fkTableEdit = nullptr;
    QString m_lastDlgPath;
    QObject* m_formularApp = nullptr;
};
