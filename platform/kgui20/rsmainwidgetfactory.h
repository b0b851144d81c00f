#pragma once
class DialogFrameworkSystemImpl;
class VezavePtrDlgFrameworkAdapter;
class EuroTableEditDatabaseAccess;
class EuroTableEditFkDatabaseAccess;

// Owner of the central widget; keeps the dialog-framework objects the program registered.
class rsMainWidgetFactory
{
public:
    static rsMainWidgetFactory* getMainWidgetFactory();
    void setDialogFrameworkSystem(DialogFrameworkSystemImpl* system, VezavePtrDlgFrameworkAdapter* adapter,
                                  EuroTableEditDatabaseAccess* tableEdit, EuroTableEditFkDatabaseAccess* fkTableEdit);
    DialogFrameworkSystemImpl* system() const { return m_system; }
    VezavePtrDlgFrameworkAdapter* adapter() const { return m_adapter; }
    EuroTableEditDatabaseAccess* tableEdit() const { return m_tableEdit; }
    EuroTableEditFkDatabaseAccess* fkTableEdit() const { return m_fkTableEdit; }

private:
    DialogFrameworkSystemImpl* m_system = nullptr;
    VezavePtrDlgFrameworkAdapter* m_adapter = nullptr;
    EuroTableEditDatabaseAccess* m_tableEdit = nullptr;
    EuroTableEditFkDatabaseAccess* m_fkTableEdit = nullptr;
};
